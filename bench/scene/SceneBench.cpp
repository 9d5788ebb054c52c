// The 3D dialog as a user meets it: how many frames a second the system scene draws while the
// mouse turns it (Mesa's software OpenGL under Xvfb), and the time from OK to the rendered
// result for a selection of 60 seconds, mono (a new stereo sound) and stereo (in place).
#include <GL/gl.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <QWindow>

#include "bench/scene/ShownWindow.h"
#include "document/DocumentSwitches.h"
#include "document/SoundDoc.h"
#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "spatial/RenderProgressFactory.h"
#include "spatial/SystemBalls.h"
#include "spatial/ListenerModel.h"
#include "spatial/SystemScene.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/SoundApp.h"
#include "ui/scene/SceneSurfaceFormat.h"
#include "ui/scene/SystemSceneView.h"
#include "ui/scene/SystemSoundDialog.h"
#include "ui/view/SoundView.h"

namespace velar {
namespace {

class NoProgress final : public IRenderProgressFactory {
public:
    std::unique_ptr<IProgressReporter> Open(const std::string&) override { return std::make_unique<NullProgressReporter>(); }
};

// The dialog's scene window at its size in the dialog, turned by mouse drags of 3 pixels.
void SceneRedrawWhileTurning(benchmark::State& state)
{
    CSystemScene scene;
    CListenerModel model;
    model.Load(CSystemSoundDlg::DefaultModelPath().toStdString());
    CSystemSceneView view(scene, model);
    view.resize(440, 380);
    if (!ShowExposed(view)) {
        state.SkipWithError("the scene window was never shown");
        return;
    }
    const QPointF start(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, start, view.mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    double x = start.x();
    for (auto _ : state) {
        x += 3;
        const QPointF at(x, 10 + std::fmod(x, 40.0));
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        const int drawn = view.FramesDrawn();
        QApplication::sendEvent(&view, &move);
        // The frame counts once it is drawn, composed into the window and OpenGL has finished.
        while (view.FramesDrawn() == drawn) QApplication::processEvents(QEventLoop::AllEvents);
        view.makeCurrent();
        glFinish();
        view.doneCurrent();
    }
    if (view.FramesDrawn() < state.iterations()) state.SkipWithError("frames were not drawn");
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SceneRedrawWhileTurning)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// OK on the dialog for the file named by $VELAR_BENCH_<MONO|STEREO>: the undo step, the
// progress window, the rendering and its hand-over, until the dialog has closed.
void OkToResult(benchmark::State& state, const char* variable)
{
    const char* path = std::getenv(variable);
    if (!path) {
        state.SkipWithError("set VELAR_BENCH_MONO and VELAR_BENCH_STEREO (bench/scene/run.sh does)");
        return;
    }
    CSoundApp app;
    StartOptions options;
    options.showLogo = false;
    app.InitInstance({}, options);
    CSoundDoc* doc = app.OpenDocumentFile(QString::fromLocal8Bit(path));
    if (!doc) {
        state.SkipWithError("the sound did not open");
        return;
    }
    CWaveBuffer original;
    original.CopyFrom(doc->Sound());
    for (auto _ : state) {
        state.PauseTiming();
        doc->Sound().CopyFrom(original);
        doc->Undo().Clear();
        CSystemSoundDlg dialog(*doc, app.FrameOf(doc)->GetView());
        dialog.show();
        QApplication::processEvents();
        dialog.Scene().Pick(13);
        state.ResumeTiming();
        dialog.findChild<QPushButton*>(QStringLiteral("button1"))->click();
        if (!dialog.Applied()) state.SkipWithError("OK did not render");
    }
    app.ExitInstance();
}
// The same rendering without the editor around it: the engine on the sound in memory, no
// progress window, no undo step, no window to update; what OK adds is the difference.
void EngineAlone(benchmark::State& state, const char* variable)
{
    const char* path = std::getenv(variable);
    CWaveBuffer sound;
    if (!path || !sound.Load(path)) {
        state.SkipWithError("set VELAR_BENCH_MONO and VELAR_BENCH_STEREO (bench/scene/run.sh does)");
        return;
    }
    CWaveBuffer original;
    original.CopyFrom(sound);
    SourcePosition ball;
    SystemBallPosition(13, ball);
    for (auto _ : state) {
        state.PauseTiming();
        sound.CopyFrom(original);
        CBufferSpatialDocument doc(sound);
        NoProgress none;
        state.ResumeTiming();
        RenderFixedSource(doc, ball, "", true, false, none);
    }
}
BENCHMARK_CAPTURE(EngineAlone, mono_60s, "VELAR_BENCH_MONO")->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK_CAPTURE(EngineAlone, stereo_60s, "VELAR_BENCH_STEREO")->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

BENCHMARK_CAPTURE(OkToResult, mono_60s, "VELAR_BENCH_MONO")->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK_CAPTURE(OkToResult, stereo_60s, "VELAR_BENCH_STEREO")->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

} // namespace
} // namespace velar

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    const std::string home = (std::filesystem::temp_directory_path() / "velar-scene-bench-home").string();
    std::filesystem::create_directories(home);
    setenv("VELAR_STUDIO_HOME", home.c_str(), 1);
    velar::kKeepUndoSteps.Write(1);
    velar::UseSceneSurfaceFormat();
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
