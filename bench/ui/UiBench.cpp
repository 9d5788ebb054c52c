// How fast the editor shows a sound: opening a 10-minute stereo WAV until its first complete
// paint; opening and saving a 60-minute one with the main window on the screen, against the
// reader alone; repainting the whole view (wave area, grid, markers, both rulers, the marker strip
// and the bars) at full zoom-out, at 1 and at 100 frames per pixel, for 1 and 60 minutes of
// sound; and zoom in + zoom out round trips. The paint makes one pass per pixel column, from
// the peak summary or from the samples, so at the same zoom both lengths should take about
// the same time.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <memory>

#include "bench/WindowBench.h"
#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/SoundApp.h"
#include "ui/view/SoundView.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "settings/ViewSettings.h"
#include "ui/view/WavePainter.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int kRate = 44100;
constexpr int kViewWidth = 1200;
constexpr int kViewHeight = 600;
constexpr int kMarkers = 24;

// Two detuned tones under a swell that rises and falls seven times over the sound, so that
// the whole of a short and of a long sound look alike, into a stereo 16-bit sound.
bool Synthesize(CWaveBuffer& sound, int seconds)
{
    const int frames = seconds * kRate;
    if (!sound.Create(2, 16, kRate, frames)) return false;
    auto* p = reinterpret_cast<int16_t*>(sound.GetData());
    const double swellRate = 7 * 2 * M_PI / seconds;
    for (int f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        const double swell = 0.5 + 0.5 * std::sin(t * swellRate);
        p[2 * f] = static_cast<int16_t>(20000 * swell * std::sin(2 * M_PI * 220 * t));
        p[2 * f + 1] = static_cast<int16_t>(20000 * (1 - swell) * std::sin(2 * M_PI * 331 * t));
    }
    return true;
}

// The samples are made once per length; every benchmark run copies them.
bool FillSound(CWaveBuffer& sound, int seconds)
{
    static std::map<int, std::unique_ptr<CWaveBuffer>> made;
    auto& source = made[seconds];
    if (!source) {
        source = std::make_unique<CWaveBuffer>();
        if (!Synthesize(*source, seconds)) {
            source.reset();
            return false;
        }
    }
    if (!sound.Create(2, 16, kRate, source->GetFrameCount())) return false;
    std::memcpy(sound.GetData(), source->GetData(), static_cast<size_t>(source->GetDataSize()));
    sound.Peaks().Build();
    return true;
}

// The grid with its labels on, as the preferences would write it.
void WriteGridSettings()
{
    kWidthGrid.Write(1);
    kHeightGrid.Write(1);
    kPresentLocation.Write(1);
    kGridWidthSpacing.Write(1000);
    kGridHeightSpacing.Write(25);
    kStatusFormat.Write(1);
}

// A document with a sound of that length and markers along it, in a view of 1200 × 600.
struct ShownSound {
    explicit ShownSound(int seconds)
    {
        WriteGridSettings();
        if (!FillSound(doc.Sound(), seconds)) return;
        const int frames = doc.Sound().GetFrameCount();
        for (int i = 0; i < kMarkers; ++i) doc.Sound().AddMarker(static_cast<int>(static_cast<int64_t>(frames) * i / kMarkers), "", 0);
        view = std::make_unique<CSoundView>(doc, nullptr);
        view->resize(kViewWidth, kViewHeight);
        view->OnInitialUpdate();
    }
    bool Ok() const { return view != nullptr; }
    CSoundDoc doc;
    std::unique_ptr<CSoundView> view;
};

// zoom 0: the whole sound in the window; otherwise that many frames per pixel, in the middle.
void SetZoom(CSoundView& view, int framesPerPixel)
{
    view.ZoomDefault();
    if (framesPerPixel == 0) return;
    const int frames = view.GetDocument().Sound().GetFrameCount();
    const int span = framesPerPixel * view.WaveWidth();
    view.ZoomTimeToRange(frames / 2, frames / 2 + span);
}

// The wave area alone, drawn from the peak summary's own arrays.
void PaintFullZoomOut(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    CWaveBuffer sound;
    if (!FillSound(sound, seconds)) {
        state.SkipWithError("not enough memory for the sound");
        return;
    }
    CViewLayout layout;
    layout.Compute(kViewWidth, kViewHeight, true, true, 2);
    CViewSettings settings;
    settings.centreLine = true;
    CViewGeometry geometry;
    geometry.SetSound(sound.GetFrameCount(), 65536);
    geometry.RefitTimeAxis(layout.wave.width());
    geometry.RefitLevelAxis(layout.wave.height(), 2);
    const CWavePainter painter(sound, geometry, layout, settings);
    QImage image;
    for (auto _ : state) {
        painter.Paint(image, {sound.GetFrameCount() / 4, sound.GetFrameCount() / 2, 0});
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["columns"] = layout.wave.width();
    state.counters["frames_per_column"] = geometry.FramesPerPixel();
}
BENCHMARK(PaintFullZoomOut)->Arg(60)->Arg(3600)->ArgName("seconds")->Unit(benchmark::kMillisecond);

void PaintView(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    const int framesPerPixel = static_cast<int>(state.range(1));
    ShownSound shown(seconds);
    if (!shown.Ok()) {
        state.SkipWithError("not enough memory for the sound");
        return;
    }
    CSoundView& view = *shown.view;
    SetZoom(view, framesPerPixel);
    view.SetSelection(view.FrameOfColumn(100), view.FrameOfColumn(400));
    RedrawEveryIteration(state, view);
    state.counters["frames_per_column"] = view.Geometry().FramesPerPixel();
    state.counters["markers_shown"] = static_cast<double>(view.MarkerTags().size());
}
BENCHMARK(PaintView)
    ->ArgNames({"seconds", "frames_per_pixel"})
    ->Args({60, 0})
    ->Args({3600, 0})
    ->Args({60, 1})
    ->Args({3600, 1})
    ->Args({60, 100})
    ->Args({3600, 100})
    ->Unit(benchmark::kMillisecond);

void ZoomRoundTrip(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    ShownSound shown(seconds);
    if (!shown.Ok()) {
        state.SkipWithError("not enough memory for the sound");
        return;
    }
    CSoundView& view = *shown.view;
    view.ZoomTimeIn();
    QImage image(view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view.ZoomTimeIn();
        view.render(&image);
        view.ZoomTimeOut();
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ZoomRoundTrip)->ArgName("seconds")->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);

// The editor without its logo; false (the run skipped) without a main window.
bool StartEditor(CSoundApp& app, benchmark::State& state)
{
    StartOptions options;
    options.showLogo = false;
    if (app.InitInstance({}, options)) return true;
    state.SkipWithError("no main window");
    return false;
}

void OpenUntilPainted(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "velar-bench-10min.wav").string();
    {
        CWaveBuffer sound;
        if (!FillSound(sound, 600) || !sound.Save(path)) {
            state.SkipWithError("cannot write the 10-minute sound");
            return;
        }
    }
    CSoundApp app;
    if (!StartEditor(app, state)) return;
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

// A 60-minute stereo file, written once for the benchmarks below.
std::string HourPath() { return (std::filesystem::temp_directory_path() / "velar-bench-60min.wav").string(); }

const std::string& HourFile()
{
    static std::string path;
    if (path.empty()) {
        CWaveBuffer sound;
        if (FillSound(sound, 3600) && sound.Save(HourPath())) path = HourPath();
    }
    return path;
}

// Counts what the status-bar progress paints.
struct ProgressPaints : QObject {
    ProgressPaints() { qApp->installEventFilter(this); }
    ~ProgressPaints() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == "StatusProgress") ++paints;
        return false;
    }
    int paints = 0;
};

// The reader alone, into a sound of its own: what the windows should come close to.
void LoadHourPlain(benchmark::State& state)
{
    if (HourFile().empty()) {
        state.SkipWithError("cannot write the 60-minute sound");
        return;
    }
    for (auto _ : state) {
        CWaveBuffer sound;
        if (!sound.Load(HourFile())) state.SkipWithError("load failed");
    }
}
BENCHMARK(LoadHourPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

// The writer alone.
void SaveHourPlain(benchmark::State& state)
{
    CWaveBuffer sound;
    if (HourFile().empty() || !sound.Load(HourFile())) {
        state.SkipWithError("cannot write the 60-minute sound");
        return;
    }
    for (auto _ : state)
        if (!sound.Save(HourFile())) state.SkipWithError("save failed");
}
BENCHMARK(SaveHourPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening and saving with the main window on the screen, as File > Open and File > Save do
// it: the status-bar progress shows, and paints only when its percentage moves.
void OpenAndSaveHourOnScreen(benchmark::State& state)
{
    if (HourFile().empty()) {
        state.SkipWithError("cannot write the 60-minute sound");
        return;
    }
    const bool save = state.range(0) != 0;
    CSoundApp app;
    if (!StartEditor(app, state)) return;
    for (int i = 0; i < 5; ++i) QApplication::processEvents(); // on the screen now
    ProgressPaints paints;
    int timedPaints = 0;
    for (auto _ : state) {
        if (save) state.PauseTiming();
        int before = paints.paints;
        CSoundDoc* doc = app.OpenDocumentFile(QString::fromStdString(HourFile()));
        if (!doc) {
            state.SkipWithError("open failed");
            break;
        }
        if (save) {
            state.ResumeTiming();
            before = paints.paints;
            if (!doc->OnSaveDocument(HourFile())) state.SkipWithError("save failed");
        }
        timedPaints += paints.paints - before;
        state.PauseTiming();
        CChildFrame* frame = app.FrameOf(doc);
        frame->CloseWithoutPrompt();
        delete frame;
        state.ResumeTiming();
    }
    state.counters["progress_paints"] = benchmark::Counter(timedPaints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(OpenAndSaveHourOnScreen)->ArgName("save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace velar

int main(int argc, char** argv)
{
    return velar::RunWindowBenchmarks(argc, argv, "velar-bench-home", {}, [] { std::filesystem::remove(velar::HourPath()); });
}
