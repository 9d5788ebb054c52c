// How fast the editor shows a sound: opening a 10-minute stereo WAV until its first complete
// paint, and painting the wave area at full zoom-out for 1 and 60 minutes of sound. The paint
// makes one pass per pixel column from the peak summary, so both lengths should take about
// the same time.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "document/SoundDoc.h"
#include "ui/ChildFrame.h"
#include "ui/SoundApp.h"
#include "ui/SoundView.h"
#include "ui/PeakMirror.h"
#include "ui/ViewGeometry.h"
#include "ui/ViewLayout.h"
#include "ui/ViewSettings.h"
#include "ui/WavePainter.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int kRate = 44100;

// A stereo 16-bit sound of the given length: two detuned tones under a slow swell.
std::unique_ptr<CWaveBuffer> MakeSound(int seconds)
{
    auto sound = std::make_unique<CWaveBuffer>();
    const int frames = seconds * kRate;
    if (!sound->Create(2, 16, kRate, frames)) return nullptr;
    auto* p = reinterpret_cast<int16_t*>(sound->GetData());
    for (int f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        const double swell = 0.5 + 0.5 * std::sin(t * 0.7);
        p[2 * f] = static_cast<int16_t>(20000 * swell * std::sin(2 * M_PI * 220 * t));
        p[2 * f + 1] = static_cast<int16_t>(20000 * (1 - swell) * std::sin(2 * M_PI * 331 * t));
    }
    sound->Peaks().Build();
    return sound;
}

void PaintFullZoomOut(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    const auto sound = MakeSound(seconds);
    if (!sound) {
        state.SkipWithError("not enough memory for the sound");
        return;
    }
    CViewLayout layout;
    layout.Compute(1200, 600, true, true, 2);
    CViewSettings settings;
    settings.centreLine = true;
    CViewGeometry geometry;
    geometry.SetSound(sound->GetFrameCount(), 65536);
    geometry.RefitTimeAxis(layout.wave.width());
    geometry.RefitLevelAxis(layout.wave.height(), 2);
    CPeakMirror mirror;
    mirror.Sync(*sound);
    const CWavePainter painter(*sound, geometry, layout, settings, &mirror);
    QImage image;
    for (auto _ : state) {
        painter.Paint(image, {sound->GetFrameCount() / 4, sound->GetFrameCount() / 2, 0});
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["columns"] = layout.wave.width();
    state.counters["frames_per_column"] = geometry.FramesPerPixel();
}
BENCHMARK(PaintFullZoomOut)->Arg(60)->Arg(3600)->ArgName("seconds")->Unit(benchmark::kMillisecond);

void OpenUntilPainted(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "velar-bench-10min.wav").string();
    {
        const auto sound = MakeSound(600);
        if (!sound || !sound->Save(path)) {
            state.SkipWithError("cannot write the 10-minute sound");
            return;
        }
    }
    CSoundApp app;
    StartOptions options;
    options.showLogo = false;
    if (!app.InitInstance({}, options)) {
        state.SkipWithError("no main window");
        return;
    }
    for (auto _ : state) {
        CSoundDoc* doc = app.OpenDocumentFile(QString::fromStdString(path));
        if (!doc) {
            state.SkipWithError("open failed");
            break;
        }
        CChildFrame* frame = app.FrameOf(doc);
        frame->GetView()->repaint();
        state.PauseTiming();
        frame->CloseWithoutPrompt();
        delete frame;
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(OpenUntilPainted)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace velar

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The settings of the machine stay out of the figures.
    const std::string home = (std::filesystem::temp_directory_path() / "velar-bench-home").string();
    setenv("VELAR_STUDIO_HOME", home.c_str(), 1);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
