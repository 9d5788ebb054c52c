// Speed of the seven effects over ten minutes of stereo noise at 44.1 kHz, one thread: the run
// over a range as applying does it (in memory, without the files), and the preview's refills
// as the playback engine asks for them, in processor time per second of sound.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "audio/WaveDeck.h"
#include "base/ProgressReporter.h"
#include "effects/EffectPreview.h"
#include "effects/EffectTable.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 600 * kRate;

const CWaveBuffer& Noise()
{
    static const std::unique_ptr<CWaveBuffer> sound = [] {
        auto s = std::make_unique<CWaveBuffer>();
        s->Create(2, 16, kRate, kFrames);
        std::mt19937 random(1);
        std::uniform_int_distribution<int> pick(-12000, 12000);
        for (int f = 0; f < kFrames; ++f)
            for (int c = 0; c < 2; ++c) s->SetSample(c, f, pick(random));
        return s;
    }();
    return *sound;
}

// Settings close to the peers' in the comparison script (bench/effects/run.sh).
EffectFactory Settings(EffectKind kind)
{
    CModulatorParams ring;
    ring.oscillators[0] = {200, 0, 100};
    CPanpotParams fade;
    fade.mode = CPanpotParams::Crossfade;
    fade.from = -1000;
    fade.to = 1000;
    switch (kind) {
    case EffectKind::Volume: return FactoryOf(CVolumeParams{50});
    case EffectKind::Panpot: return FactoryOf(fade);
    case EffectKind::Reverb: return FactoryOf(CReverbParams{100, 2500, 500, 500, 6});
    case EffectKind::Flanger: return FactoryOf(CFlangerParams{50, 5});
    case EffectKind::Modulator: return FactoryOf(ring);
    case EffectKind::Dynamics: return FactoryOf(CDynamicsParams{0.3f, 0.5f, 1.0f});
    case EffectKind::Equalizer: return FactoryOf(CEqualizerParams{{-30, -30, -30, -30, -30, -30, -30}});
    }
    return {};
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Report(benchmark::State& state, double frames)
{
    state.SetItemsProcessed(static_cast<int64_t>(frames * static_cast<double>(state.iterations())));
    state.counters["x_realtime"] = benchmark::Counter(frames * static_cast<double>(state.iterations()) / kRate, benchmark::Counter::kIsRate);
}

void BM_Apply(benchmark::State& state)
{
    const auto kind = static_cast<EffectKind>(state.range(0));
    state.SetLabel(Effect(kind).name);
    const CWaveBuffer& sound = Noise();
    std::string why;
    auto processor = Settings(kind)(EffectFormatOf(sound, kFrames), why);
    NullProgressReporter progress;
    std::vector<float> out;
    for (auto _ : state) {
        RunEffect(sound, 0, kFrames, *processor, progress, true, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, kFrames);
}
BENCHMARK(BM_Apply)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The preview's share of a processor: each refill of ten milliseconds' buffer, as the deck hands
// it over. The counter cpu_percent is the processor time per second of sound heard, in percent.
void BM_PreviewRefills(benchmark::State& state)
{
    const auto kind = static_cast<EffectKind>(state.range(0));
    state.SetLabel(Effect(kind).name);
    CWaveDeck deck;
    deck.Create(2, 16, kRate, 30 * kRate);
    std::memcpy(deck.GetData(), Noise().GetData(), static_cast<size_t>(deck.GetDataSize()));
    CEffectPreview preview(deck, 0, 0);
    std::string why;
    preview.SetEffect(Settings(kind), why);
    const int frames = CEffectPreview::BufferFrames(kRate), bytes = frames * deck.GetBlockAlign();
    std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
    int pos = 0;
    int64_t heard = 0;
    const double before = ThreadSeconds();
    for (auto _ : state) {
        std::memcpy(buffer.data(), deck.GetData() + pos, static_cast<size_t>(bytes));
        preview.ProcessRefill(buffer.data(), bytes, pos);
        pos = pos + 2 * bytes > deck.GetDataSize() ? 0 : pos + bytes;
        heard += frames;
        benchmark::DoNotOptimize(buffer.data());
    }
    const double spent = ThreadSeconds() - before;
    Report(state, static_cast<double>(heard) / static_cast<double>(state.iterations()));
    state.counters["cpu_percent"] = spent / (static_cast<double>(heard) / kRate) * 100.0;
}
BENCHMARK(BM_PreviewRefills)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velar

BENCHMARK_MAIN();
