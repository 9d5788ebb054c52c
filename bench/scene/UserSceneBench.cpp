// The user-defined dialog's speed: a listener's SOFA set (the KEMAR file, 710 directions) read
// and turned into the ring table at its own rate and resampled to 48 kHz, and the four views
// redrawn while a held button records a point at every frame.
#include <GL/gl.h>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cmath>

#include "bench/scene/ShownWindow.h"
#include "settings/ShippedSettings.h"
#include "spatial/HrirSet.h"
#include "spatial/ListenerModel.h"
#include "spatial/SofaHrirReader.h"
#include "spatial/UserScene.h"
#include "ui/scene/UserSceneView.h"

namespace velar {
namespace {

void SofaSetReady(benchmark::State& state, int rate)
{
    for (auto _ : state) {
        HrirRingTable table;
        if (!ReadSofaRingTable(VELAR_HRIR_SOFA, rate, table)) state.SkipWithError("the KEMAR file was refused");
        const CHrirSet set(std::move(table), VELAR_HRIR_SOFA);
        benchmark::DoNotOptimize(set.Entry(132)[56]);
    }
}
BENCHMARK_CAPTURE(SofaSetReady, kemar_44k, 44100)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(SofaSetReady, kemar_to_48k, 48000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The scene window at its size in the dialog, numbers, grid and the KEMAR directions shown; the
// mouse circles in the front view and every frame is one recorded point further on.
void UserSceneRedrawWhileRecording(benchmark::State& state)
{
    CUserScene scene;
    CListenerModel model;
    model.Load(DataFolder() + "/" + kListenerModelFile, kUserSceneModelMessages);
    CUserSceneView view(scene, model);
    long long now = 0;
    view.SetClock([&] { return now; });
    view.SetDirections(CHrirSet::BuiltIn().Measured());
    scene.showDirections = true;
    scene.SetMovingMode();
    view.resize(520, 420);
    if (!ShowExposed(view)) {
        state.SkipWithError("the scene window was never shown");
        return;
    }
    const QPointF centre(130, 315);
    QMouseEvent press(QEvent::MouseButtonPress, centre, view.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    double a = 0;
    for (auto _ : state) {
        now += scene.RecordPeriod();
        a += 0.1;
        const QPointF at(centre.x() + 80 * std::cos(a), centre.y() + 80 * std::sin(a));
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        const int drawn = view.FramesDrawn();
        QApplication::sendEvent(&view, &move);
        while (view.FramesDrawn() == drawn) QApplication::processEvents(QEventLoop::AllEvents);
        view.makeCurrent();
        glFinish();
        view.doneCurrent();
    }
    if (scene.Path().size() < static_cast<size_t>(state.iterations())) state.SkipWithError("points were not recorded");
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points_at_end"] = static_cast<double>(scene.Path().size());
}
BENCHMARK(UserSceneRedrawWhileRecording)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
} // namespace velar
