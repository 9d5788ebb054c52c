// Rendering speed of the binaural engine over ten minutes of mono noise at 44.1 kHz, in frames
// per second and as a multiple of real time: the one-pass loops beside the loops they must
// beat, and the whole rendering on one thread and on every processor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "dsp/Fft.h"
#include "spatial/HrirSpectrum.h"
#include "spatial/HrirTable.h"
#include "spatial/ParallelRender.h"
#include "spatial/RenderProgressFactory.h"
#include "spatial/SourceDirection.h"
#include "spatial/SourcePath.h"
#include "wave/WaveBuffer.h"

#if VELAR_BENCH_FFTW
#include <fftw3.h>
#endif

namespace velar {
namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 600 * kRate;

// Ten minutes of 16-bit white noise, made once; quiet enough that no result is lowered to full
// scale, so the whole renderings below are rendered once.
const CWaveBuffer& Noise()
{
    static const std::unique_ptr<CWaveBuffer> sound = [] {
        auto s = std::make_unique<CWaveBuffer>();
        s->Create(1, 16, kRate, kFrames);
        std::mt19937 random(1);
        std::uniform_int_distribution<int> pick(-4000, 4000);
        for (int f = 0; f < kFrames; ++f) s->SetSample(0, f, pick(random));
        return s;
    }();
    return *sound;
}

std::vector<float> NoiseFloats()
{
    const CWaveBuffer& s = Noise();
    std::vector<float> x(kFrames);
    for (int f = 0; f < kFrames; ++f) x[static_cast<size_t>(f)] = static_cast<float>(s.GetSample(0, f));
    return x;
}

// Ten turns round the head at ear level, distance 1…2: a response exchange every ~100 blocks.
SourcePath Circling()
{
    std::vector<SourcePosition> points;
    for (int i = 0; i <= 10 * 36; ++i) {
        const double a = i * 10.0 * M_PI / 180.0;
        const double d = 1.5 + 0.5 * std::sin(i * 0.1);
        points.push_back({static_cast<float>(d * std::sin(a)), static_cast<float>(d * std::cos(a)), 0.0f});
    }
    return SourcePath(std::move(points));
}

void Report(benchmark::State& state)
{
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["x_realtime"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
}

void BM_FixedSourceLoop(benchmark::State& state)
{
    const CWaveBuffer& sound = Noise();
    std::vector<float> result(2 * static_cast<size_t>(kFrames));
    NullProgressReporter progress;
    for (auto _ : state) {
        RenderFixedBlocks(sound, {0, kFrames}, {1, 0, 0}, result.data(), progress);
        benchmark::DoNotOptimize(result.data());
    }
    Report(state);
}

// A source racing round the head, 9 degrees per block: responses exchanged every second block.
SourcePath Racing()
{
    std::vector<SourcePosition> points;
    const int blocks = kFrames / 768;
    for (int i = 0; i <= blocks; ++i) {
        const double a = i * 9.0 * M_PI / 180.0;
        points.push_back({static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0.0f});
    }
    return SourcePath(std::move(points));
}

void BM_MovingSourceLoop(benchmark::State& state)
{
    const CWaveBuffer& sound = Noise();
    const SourcePath path = state.range(0) ? Racing() : Circling();
    std::vector<float> result(2 * static_cast<size_t>(kFrames));
    NullProgressReporter progress;
    for (auto _ : state) {
        RenderMovingBlocks(sound, {0, kFrames}, path, result.data(), progress);
        benchmark::DoNotOptimize(result.data());
    }
    Report(state);
}

class NoProgress final : public IRenderProgressFactory {
public:
    std::unique_ptr<IProgressReporter> Open(const std::string&) override { return std::make_unique<NullProgressReporter>(); }
};

// Everything the editor's rendering does: the new stereo sound, the pieces on every core, the
// peak limit, the store.
void BM_RenderFixedSource(benchmark::State& state)
{
    CWaveBuffer sound(Noise());
    NoProgress progress;
    for (auto _ : state) {
        CBufferSpatialDocument document(sound);
        RenderFixedSource(document, {1, 0, 0}, "bench", true, false, progress);
        benchmark::DoNotOptimize(document.Preview().GetData());
    }
    Report(state);
}

// The rendering into samples in memory on a given number of threads (0: every processor).
void BM_RenderInMemory(benchmark::State& state)
{
    const CWaveBuffer& sound = Noise();
    const RenderJob job{CSourceMotion::Fixed({1, 0, 0}, kFrames), {1, 16}, 16, static_cast<int>(state.range(0))};
    std::vector<uint8_t> out(size_t(kFrames) * 4, 1);
    NullProgressReporter progress;
    for (auto _ : state) {
        RenderInMemory(job, sound.GetData(), out.data(), progress);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}

// The same convolution as the engine's, done the plain way: three 1024-point complex transforms
// of the cached radix-2 routine per block (the input, then each ear's inverse by swapping the
// real and imaginary parts), over the full spectrum. What the split transforms are measured
// against.
void BM_PlainFftLoop(benchmark::State& state)
{
    const std::vector<float> x = NoiseFloats();
    HrirSpectrum left, right;
    LoadHrirSpectrum(141, left);
    LoadHrirSpectrum(159, right);
    std::vector<float> in(2048), yl(2048), yr(2048), history(256, 0.0f);
    std::vector<float> out(2 * static_cast<size_t>(kFrames));
    for (auto _ : state) {
        std::fill(history.begin(), history.end(), 0.0f);
        for (size_t f0 = 0; f0 < static_cast<size_t>(kFrames); f0 += 768) {
            const size_t available = std::min<size_t>(768, kFrames - f0);
            std::fill(in.begin(), in.end(), 0.0f);
            for (size_t i = 0; i < 256; ++i) in[2 * i] = history[i];
            for (size_t i = 0; i < available; ++i) in[2 * (256 + i)] = x[f0 + i];
            for (size_t i = 0; i < 256; ++i) history[i] = in[2 * (768 + i)];
            Fft(in.data(), 10);
            for (int k = 0; k < 1024; ++k) {
                const float a = in[2 * k], b = in[2 * k + 1];
                const float lr = left.Real(k), li = left.Imag(k), rr = right.Real(k), ri = right.Imag(k);
                yl[2 * k + 1] = (a * lr - b * li) * (1.0f / 1024); // swapped: real part into the imaginary slot
                yl[2 * k] = (a * li + b * lr) * (1.0f / 1024);
                yr[2 * k + 1] = (a * rr - b * ri) * (1.0f / 1024);
                yr[2 * k] = (a * ri + b * rr) * (1.0f / 1024);
            }
            Fft(yl.data(), 10);
            Fft(yr.data(), 10);
            for (size_t j = 0; j < available; ++j) {
                out[2 * (f0 + j)] = 0.6f * yl[2 * (256 + j) + 1];
                out[2 * (f0 + j) + 1] = 0.6f * yr[2 * (256 + j) + 1];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}

// Direct form, tap by tap over blocks of frames so that the inner loop runs on vectors.
void BM_DirectConvolutionLoop(benchmark::State& state)
{
    const std::vector<float> x = NoiseFloats();
    std::vector<float> hl(kHrirTaps), hr(kHrirTaps);
    for (int t = 0; t < kHrirTaps; ++t) {
        hl[static_cast<size_t>(t)] = 0.6f * static_cast<float>(HrirTable::Entry(141)[static_cast<size_t>(t)]);
        hr[static_cast<size_t>(t)] = 0.6f * static_cast<float>(HrirTable::Entry(159)[static_cast<size_t>(t)]);
    }
    std::vector<float> padded(kHrirTaps - 1, 0.0f); // the silence before the first frame
    padded.insert(padded.end(), x.begin(), x.end());
    constexpr size_t kBlock = 1024;
    std::vector<float> out(2 * static_cast<size_t>(kFrames));
    std::vector<float> l(kBlock), r(kBlock);
    for (auto _ : state) {
        for (size_t f0 = 0; f0 < static_cast<size_t>(kFrames); f0 += kBlock) {
            const size_t n = std::min(kBlock, static_cast<size_t>(kFrames) - f0);
            std::fill(l.begin(), l.end(), 0.0f);
            std::fill(r.begin(), r.end(), 0.0f);
            for (int t = 0; t < kHrirTaps; ++t) {
                const float* __restrict in = padded.data() + f0 + (kHrirTaps - 1) - t;
                const float a = hl[static_cast<size_t>(t)], b = hr[static_cast<size_t>(t)];
                float* __restrict pl = l.data();
                float* __restrict pr = r.data();
                for (size_t i = 0; i < n; ++i) {
                    pl[i] += a * in[i];
                    pr[i] += b * in[i];
                }
            }
            for (size_t i = 0; i < n; ++i) {
                out[2 * (f0 + i)] = l[i];
                out[2 * (f0 + i) + 1] = r[i];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}

#if VELAR_BENCH_FFTW
// The same overlap-save with FFTW: 1024-point real transforms, 768 new frames per block.
void BM_FftwOverlapSaveLoop(benchmark::State& state)
{
    const std::vector<float> x = NoiseFloats();
    constexpr int n = 1024, kept = 256, fresh = 768, bins = n / 2 + 1;
    float* in = fftwf_alloc_real(n);
    float* outL = fftwf_alloc_real(n);
    float* outR = fftwf_alloc_real(n);
    fftwf_complex* spectrum = fftwf_alloc_complex(bins);
    fftwf_complex* yl = fftwf_alloc_complex(bins);
    fftwf_complex* yr = fftwf_alloc_complex(bins);
    fftwf_complex* hl = fftwf_alloc_complex(bins);
    fftwf_complex* hr = fftwf_alloc_complex(bins);
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, in, spectrum, FFTW_MEASURE);
    fftwf_plan inverseL = fftwf_plan_dft_c2r_1d(n, yl, outL, FFTW_MEASURE);
    fftwf_plan inverseR = fftwf_plan_dft_c2r_1d(n, yr, outR, FFTW_MEASURE);
    for (int ear = 0; ear < 2; ++ear) {
        std::fill(in, in + n, 0.0f);
        for (int t = 0; t < kHrirTaps; ++t) in[t] = static_cast<float>(HrirTable::Entry(ear ? 159 : 141)[static_cast<size_t>(t)]);
        fftwf_execute(forward);
        std::copy(&spectrum[0][0], &spectrum[0][0] + 2 * bins, ear ? &hr[0][0] : &hl[0][0]);
    }
    std::vector<float> out(2 * static_cast<size_t>(kFrames));
    const float scale = 0.6f / n;
    for (auto _ : state) {
        std::fill(in, in + n, 0.0f);
        for (size_t f0 = 0; f0 < static_cast<size_t>(kFrames); f0 += fresh) {
            std::copy(in + fresh, in + n, in);
            const size_t available = std::min<size_t>(fresh, kFrames - f0);
            std::copy(x.begin() + static_cast<long>(f0), x.begin() + static_cast<long>(f0 + available), in + kept);
            std::fill(in + kept + available, in + n, 0.0f);
            fftwf_execute(forward);
            for (int k = 0; k < bins; ++k) {
                const float a = spectrum[k][0], b = spectrum[k][1];
                yl[k][0] = (a * hl[k][0] - b * hl[k][1]) * scale;
                yl[k][1] = (a * hl[k][1] + b * hl[k][0]) * scale;
                yr[k][0] = (a * hr[k][0] - b * hr[k][1]) * scale;
                yr[k][1] = (a * hr[k][1] + b * hr[k][0]) * scale;
            }
            fftwf_execute(inverseL);
            fftwf_execute(inverseR);
            for (size_t j = 0; j < available; ++j) {
                out[2 * (f0 + j)] = outL[kept + j];
                out[2 * (f0 + j) + 1] = outR[kept + j];
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverseL);
    fftwf_destroy_plan(inverseR);
    for (void* p : {static_cast<void*>(in), static_cast<void*>(outL), static_cast<void*>(outR), static_cast<void*>(spectrum),
                    static_cast<void*>(yl), static_cast<void*>(yr), static_cast<void*>(hl), static_cast<void*>(hr)})
        fftwf_free(p);
}
BENCHMARK(BM_FftwOverlapSaveLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif

BENCHMARK(BM_FixedSourceLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_MovingSourceLoop)->ArgName("racing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderFixedSource)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderInMemory)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainFftLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DirectConvolutionLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace velar

BENCHMARK_MAIN();
