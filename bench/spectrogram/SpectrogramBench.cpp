// How fast the spectrogram view shows long sounds, in a 1280 × 400 view with the spectrogram
// switched on (the window size of the preferences' default, 2048):
//   - opening a 10-minute stereo WAV until the spectrogram is fully drawn (every column
//     computed on the shared workers, then painted), with the time of the first paint;
//   - a redraw of the whole view at full zoom-out of a 60-minute stereo sound whose columns
//     are all in (one pass per pixel column, a few pyramid entries each);
//   - a scroll step while zoomed in (the view's page step and a whole page) on the 60-minute
//     sound, drawn at once from what the cache holds, with the time until every column shown
//     is computed exactly;
//   - the real transform of the spectra beside FFTW's (when the build has libfftw3).
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "bench/WindowBench.h"
#include "document/SoundDoc.h"
#include "dsp/RealFft.h"
#include "dsp/SpectralWindow.h"
#include "settings/SpectrogramSettings.h"
#include "ui/view/SoundView.h"
#include "ui/view/SpectrogramView.h"
#include "wave/SpectrogramCache.h"
#include "wave/WaveBuffer.h"

#ifdef VELAR_BENCH_FFTW
#include <fftw3.h>
#endif

namespace velar {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kViewWidth = 1280, kViewHeight = 400;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// A tone that glides up and down, a fainter one an octave and a fifth above, and noise, in
// both channels: every column has something to show.
bool Synthesize(CWaveBuffer& sound, int seconds)
{
    const int64_t frames = int64_t(seconds) * kRate;
    if (!sound.Create(2, 16, kRate, static_cast<int>(frames))) return false;
    auto* p = reinterpret_cast<int16_t*>(sound.GetData());
    std::minstd_rand random(1);
    double phase = 0;
    for (int64_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        phase += 2 * M_PI * (400 + 300 * std::sin(t * 0.7)) / kRate;
        const double noise = (static_cast<double>(random()) / random.max() - 0.5) * 600;
        p[2 * f] = static_cast<int16_t>(12000 * std::sin(phase) + 3000 * std::sin(3 * phase) + noise);
        p[2 * f + 1] = static_cast<int16_t>(9000 * std::sin(phase * 1.5) + noise);
    }
    sound.Peaks().Build();
    return true;
}

std::string SoundFile(int seconds)
{
    return (std::filesystem::temp_directory_path() / ("velar-spectrogram-bench-" + std::to_string(seconds) + "s.wav")).string();
}

bool WriteSoundFile(int seconds)
{
    if (std::filesystem::exists(SoundFile(seconds))) return true;
    CWaveBuffer sound;
    return Synthesize(sound, seconds) && sound.Save(SoundFile(seconds));
}

// A document opened from its file, in a view of 1280 × 400 that shows the spectrogram.
struct ShownSpectrogram {
    explicit ShownSpectrogram(const std::string& path)
    {
        if (!doc.OnOpenDocument(path)) return;
        view = std::make_unique<CSoundView>(doc, nullptr);
        doc.AddView(view.get());
        view->resize(kViewWidth, kViewHeight);
        view->show();
        view->OnInitialUpdate();
    }
    ~ShownSpectrogram()
    {
        view.reset();
        QApplication::processEvents();
    }
    bool Ok() const { return view && view->IsSpectrogramShown(); }
    CSpectrogramCache& Cache() const { return view->Spectrogram().Cache(); }
    // The event loop runs (the columns arrive and more are handed out) until the test holds;
    // false after a minute.
    template <typename Done>
    bool RunUntil(Done done) const
    {
        const auto start = Clock::now();
        while (!done()) {
            if (MsSince(start) > 60000) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    CSoundDoc doc;
    std::unique_ptr<CSoundView> view;
};

void OpenUntilFullyDrawn(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0)) * 60;
    if (!WriteSoundFile(seconds)) {
        state.SkipWithError("cannot write the sound");
        return;
    }
    QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
    double firstPaint = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ShownSpectrogram shown(SoundFile(seconds));
        if (!shown.Ok()) {
            state.SkipWithError("the view did not open on the spectrogram");
            break;
        }
        shown.view->render(&image); // the window draws at once, with what there is
        firstPaint += MsSince(start);
        if (!shown.RunUntil([&] { return shown.Cache().IsComplete(); })) {
            state.SkipWithError("the columns were not all computed within a minute");
            break;
        }
        shown.view->render(&image);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        state.counters["columns"] = static_cast<double>(shown.Cache().ColumnCount());
        state.ResumeTiming();
    }
    state.counters["first_paint_ms"] = benchmark::Counter(firstPaint, benchmark::Counter::kAvgIterations);
}
BENCHMARK(OpenUntilFullyDrawn)->ArgName("minutes")->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The 60-minute sound with every column computed, shared by the benchmarks below; it goes
// before the application does.
std::unique_ptr<ShownSpectrogram> g_hour;

ShownSpectrogram* Hour(benchmark::State& state)
{
    std::unique_ptr<ShownSpectrogram>& shown = g_hour;
    if (!shown) {
        if (!WriteSoundFile(3600)) {
            state.SkipWithError("cannot write the 60-minute sound");
            return nullptr;
        }
        shown = std::make_unique<ShownSpectrogram>(SoundFile(3600));
        if (!shown->Ok()) {
            shown.reset();
            state.SkipWithError("the view did not open on the spectrogram");
            return nullptr;
        }
        shown->view->RenderWaveArea();
        if (!shown->RunUntil([&] { return shown->Cache().IsComplete(); })) {
            state.SkipWithError("the columns were not all computed within a minute");
            return nullptr;
        }
    }
    shown->view->ZoomDefault();
    return shown.get();
}

void RedrawFullZoomOut(benchmark::State& state)
{
    ShownSpectrogram* shown = Hour(state);
    if (!shown) return;
    CSoundView& view = *shown->view;
    RedrawEveryIteration(state, view);
    state.counters["frames_per_column"] = view.Geometry().FramesPerPixel();
    state.counters["wave_width"] = view.WaveWidth();
    state.counters["kept_MB"] = static_cast<double>(shown->Cache().KeptColumnBytes()) / (1 << 20);
}
BENCHMARK(RedrawFullZoomOut)->Unit(benchmark::kMillisecond)->UseRealTime();

// Zoomed to that many frames per pixel in the middle of the hour, each iteration scrolls on by
// the step (pixels; 0: a whole page) and draws the view: what the user waits for. Then, out of
// the timing, until every column shown is computed exactly.
void ScrollStep(benchmark::State& state)
{
    ShownSpectrogram* shown = Hour(state);
    if (!shown) return;
    CSoundView& view = *shown->view;
    const int framesPerPixel = static_cast<int>(state.range(0));
    const int frames = view.GetDocument().Sound().GetFrameCount();
    view.ZoomTimeToRange(frames / 2, frames / 2 + framesPerPixel * view.WaveWidth());
    const int step = state.range(1) > 0 ? static_cast<int>(state.range(1)) : view.WaveWidth();
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    shown->RunUntil([&] { return shown->Cache().HasWanted(); });
    double exact = 0;
    for (auto _ : state) {
        view.ScrollTimeBy(step);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        const auto start = Clock::now();
        shown->RunUntil([&] {
            view.render(&image);
            return shown->Cache().HasWanted();
        });
        exact += MsSince(start);
        if (view.Geometry().time.pos + 2 * view.WaveWidth() > view.Geometry().time.range) view.ScrollToFrame(frames / 4);
        state.ResumeTiming();
    }
    state.counters["until_exact_ms"] = benchmark::Counter(exact, benchmark::Counter::kAvgIterations);
    state.counters["frames_per_column"] = view.Geometry().FramesPerPixel();
}
BENCHMARK(ScrollStep)
    ->ArgNames({"frames_per_pixel", "step"})
    ->Args({64, 10})
    ->Args({64, 0})
    ->Args({2048, 10})
    ->Args({2048, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- the transform alone, beside FFTW ------------------------------------------------------------

void RealFftPower(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const CRealFft fft(std::countr_zero(static_cast<unsigned>(n)));
    const std::vector<float> window = MakeWindow(WindowShape::Hann, n);
    std::vector<float> x(static_cast<size_t>(n)), power(static_cast<size_t>(n / 2 + 1));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = std::sin(i * 0.37f);
    CRealFft::Scratch scratch;
    for (auto _ : state) {
        fft.WindowedPower(x.data(), window.data(), power.data(), scratch);
        benchmark::DoNotOptimize(power.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RealFftPower)->RangeMultiplier(2)->Range(256, 8192);

#ifdef VELAR_BENCH_FFTW
void FftwPower(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> window = MakeWindow(WindowShape::Hann, n);
    float* in = fftwf_alloc_real(static_cast<size_t>(n));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    std::vector<float> x(static_cast<size_t>(n)), power(static_cast<size_t>(n / 2 + 1));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = std::sin(i * 0.37f);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) in[i] = x[static_cast<size_t>(i)] * window[static_cast<size_t>(i)];
        fftwf_execute(plan);
        for (int k = 0; k <= n / 2; ++k) power[static_cast<size_t>(k)] = out[k][0] * out[k][0] + out[k][1] * out[k][1];
        benchmark::DoNotOptimize(power.data());
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}
BENCHMARK(FftwPower)->RangeMultiplier(2)->Range(256, 8192);
#endif

} // namespace
} // namespace velar

int main(int argc, char** argv)
{
    // The views open on the spectrogram.
    return velar::RunWindowBenchmarks(
        argc, argv, "velar-spectrogram-bench-home", [] { velar::SpectrogramSettings::WriteShow(true); },
        [] {
            velar::g_hour.reset();
            for (int seconds : {600, 3600}) std::filesystem::remove(velar::SoundFile(seconds));
        });
}
