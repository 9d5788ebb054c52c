// What the windows add to a sound that plays or records: the time from "&Playback" to the first
// buffer on the device, and the processor time per second of 44.1 kHz stereo sound when every
// buffer that comes back goes through the main window's event queue, the refill, the status
// line and the two level meters. The virtual device stands in for the sound card, so the
// figures are the program's own work.
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "audio/VirtualDeviceSystem.h"
#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/transport/LevelMeter.h"
#include "ui/app/MainFrame.h"
#include "ui/app/SoundApp.h"
#include "ui/view/SoundView.h"
#include "ui/transport/ViewTransport.h"

namespace velar {
namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 10;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void Settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The editor on the virtual device with one stereo 16-bit sound of kSeconds in a window.
struct Editor {
    CVirtualDeviceSystem devices;
    std::unique_ptr<CSoundApp> app;
    CSoundDoc* doc = nullptr;

    Editor()
    {
        SetWaveDeviceSystem(&devices);
        app = std::make_unique<CSoundApp>();
        StartOptions options;
        options.showLogo = false;
        if (!app->InitInstance({}, options)) return;
        NewSoundFormat format{2, 16, kRate};
        doc = app->OpenEmptyDocument("bench", &format);
        if (!doc || !doc->Sound().Create(2, 16, kRate, kSeconds * kRate)) {
            doc = nullptr;
            return;
        }
        auto* p = reinterpret_cast<int16_t*>(doc->Sound().GetData());
        for (int f = 0; f < kSeconds * kRate; ++f) {
            p[2 * f] = static_cast<int16_t>(20000 * std::sin(2 * M_PI * 440.0 * f / kRate));
            p[2 * f + 1] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 660.0 * f / kRate));
        }
        doc->Sound().Peaks().Build();
        app->FrameOf(doc)->GetView()->RefitTimeAxis();
        app->MainFrame()->show();
        Settle();
    }
    ~Editor()
    {
        app.reset();
        SetWaveDeviceSystem(nullptr);
    }
    void Run(int command) { app->MainFrame()->Commands().Execute(command); }
};

void PlaybackToFirstBuffer(benchmark::State& state)
{
    Editor editor;
    if (!editor.doc) {
        state.SkipWithError("no editor");
        return;
    }
    for (auto _ : state) {
        editor.devices.ClearRecord();
        editor.Run(ID_REMOCON_PLAY);
        if (editor.devices.Written().empty()) state.SkipWithError("nothing was queued");
        state.PauseTiming();
        editor.Run(ID_REMOCON_STOP);
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(PlaybackToFirstBuffer)->Unit(benchmark::kMicrosecond);

// Processor time of the whole program per second of sound.
void PlaybackCpuPerSecond(benchmark::State& state)
{
    Editor editor;
    if (!editor.doc) {
        state.SkipWithError("no editor");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        editor.Run(ID_REMOCON_PLAY);
        while (!editor.doc->Sound().IsStopped()) {
            editor.devices.AdvanceOutput(1024);
            Settle();
        }
        cpu += CpuSeconds() - start;
    }
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / (static_cast<double>(state.iterations()) * kSeconds);
}
BENCHMARK(PlaybackCpuPerSecond)->Unit(benchmark::kMillisecond)->Iterations(3);

void RecordingCpuPerSecond(benchmark::State& state)
{
    Editor editor;
    if (!editor.doc) {
        state.SkipWithError("no editor");
        return;
    }
    editor.devices.SetInputSignal([](int64_t offset, uint8_t* data, int bytes) {
        for (int i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>((offset + i) * 31);
    });
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.doc->Sound().Create(2, 16, kRate, 0);
        state.ResumeTiming();
        const double start = CpuSeconds();
        editor.doc->StartRecording();
        for (int captured = 0; captured < kSeconds * kRate; captured += 1024) {
            editor.devices.AdvanceInput(1024);
            Settle();
        }
        editor.app->FrameOf(editor.doc)->Transport()->StopRecording();
        cpu += CpuSeconds() - start;
        if (editor.doc->Sound().GetFrameCount() < kSeconds * kRate) state.SkipWithError("the recording lost frames");
    }
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / (static_cast<double>(state.iterations()) * kSeconds);
}
BENCHMARK(RecordingCpuPerSecond)->Unit(benchmark::kMillisecond)->Iterations(3);

// One level report for both meters with the paint of the strips it changed, as every
// returned buffer brings.
void MeterLevelRepaint(benchmark::State& state)
{
    CLevelMeter left(16385, "left", nullptr), right(16386, "right", nullptr);
    for (CLevelMeter* m : {&left, &right}) {
        m->resize(24, 600);
        m->SetType(0);
        m->SetReference(65536);
        m->ShowLabels(-1);
    }
    QImage image(24, 600, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        const int peak = 4000 + (i++ % 64) * 400;
        left.SetLevel(peak);
        right.SetLevel(32768 - peak);
        left.render(&image, left.LastInvalidated().topLeft(), QRegion(left.LastInvalidated()));
        right.render(&image, right.LastInvalidated().topLeft(), QRegion(right.LastInvalidated()));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(MeterLevelRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velar

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The settings of the machine stay out of the figures.
    const std::string home = (std::filesystem::temp_directory_path() / "velar-audioui-bench-home").string();
    setenv("VELAR_STUDIO_HOME", home.c_str(), 1);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
