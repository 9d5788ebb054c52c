// Cut, paste and mix on a 60-minute stereo 16-bit 44.1 kHz sound (635 MB), each beside the
// plain memory moves of the same bytes: the edit and its peer start from the same sound, and
// what an iteration changed is undone outside the timing. Every edit also brings the summary
// up to date from its first changed frame, which is part of what is timed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "document/ClipPaste.h"
#include "document/ClipWave.h"
#include "document/ClipboardImage.h"
#include "wave/WaveBuffer.h"

using namespace velar;

namespace {

constexpr int kRate = 44100;
constexpr int kMinute = kRate * 60;
constexpr int kFrames = 60 * kMinute;
constexpr int kAlign = 4;
// The edits work at minute 10: 50 minutes of sound follow and must move.
constexpr int kAt = 10 * kMinute;

CWaveBuffer& Sound()
{
    static CWaveBuffer* sound = [] {
        auto* s = new CWaveBuffer;
        s->Create(2, 16, kRate, kFrames);
        uint32_t x = 1;
        auto* p = reinterpret_cast<int16_t*>(s->GetData());
        for (int64_t i = 0; i < int64_t{kFrames} * 2; ++i) p[i] = static_cast<int16_t>((x = x * 1664525u + 1013904223u) >> 16);
        s->Peaks().Build();
        return s;
    }();
    return *sound;
}

const ClipWave& Clip(int frames)
{
    static ClipWave store;
    if (store.GetFrameCount() != frames) {
        const CWaveBuffer& s = Sound();
        WaveFormat f = s.GetWaveFormat();
        store.Take(f, static_cast<uint32_t>(frames) * kAlign, s.GetData() + int64_t{kAt} * kAlign);
    }
    return store;
}

int64_t TailBytes(int fromFrame) { return (int64_t{kFrames} - fromFrame) * kAlign; }

// --- cut: the clipboard image of one minute, then the delete ---------------------------------

void BM_Cut(benchmark::State& state)
{
    CWaveBuffer& s = Sound();
    const int length = static_cast<int>(state.range(0));
    std::vector<uint8_t> image, saved(static_cast<size_t>(length) * kAlign);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(saved.data(), s.GetData() + int64_t{kAt} * kAlign, saved.size());
        state.ResumeTiming();
        MakeClipboardImage(s, int64_t{kAt} * kAlign, int64_t{kAt + length} * kAlign, image);
        s.DeleteRange(kAt, kAt + length);
        benchmark::DoNotOptimize(s.GetData());
        state.PauseTiming();
        s.InsertFrames(kAt, saved.data(), length);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{length} * kAlign + TailBytes(kAt + length)));
}

void BM_CutPeer(benchmark::State& state)
{
    CWaveBuffer& s = Sound();
    const int length = static_cast<int>(state.range(0));
    std::vector<uint8_t> image(static_cast<size_t>(length) * kAlign + 44);
    uint8_t* p = s.GetData();
    for (auto _ : state) {
        std::memcpy(image.data() + 44, p + int64_t{kAt} * kAlign, static_cast<size_t>(length) * kAlign);
        std::memmove(p + int64_t{kAt} * kAlign, p + int64_t{kAt + length} * kAlign, static_cast<size_t>(TailBytes(kAt + length)));
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        std::memmove(p + int64_t{kAt + length} * kAlign, p + int64_t{kAt} * kAlign, static_cast<size_t>(TailBytes(kAt + length)));
        std::memcpy(p + int64_t{kAt} * kAlign, image.data() + 44, static_cast<size_t>(length) * kAlign);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{length} * kAlign + TailBytes(kAt + length)));
}

// --- paste: one minute inserted -----------------------------------------------------------------

void BM_Paste(benchmark::State& state)
{
    CWaveBuffer& s = Sound();
    const int length = static_cast<int>(state.range(0));
    const ClipWave& clip = Clip(length);
    for (auto _ : state) {
        if (InsertClipboard(s, clip, kAt, 0) < 0) state.SkipWithError("insert refused");
        benchmark::DoNotOptimize(s.GetData());
        state.PauseTiming();
        s.DeleteRange(kAt, kAt + length);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{length} * kAlign + TailBytes(kAt)));
}

// The peer has the room already: a plain move cannot grow a block.
void BM_PastePeer(benchmark::State& state)
{
    CWaveBuffer& s = Sound();
    const int length = static_cast<int>(state.range(0));
    const ClipWave& clip = Clip(length);
    std::vector<uint8_t> room(static_cast<size_t>(kFrames + length) * kAlign);
    std::memcpy(room.data(), s.GetData(), static_cast<size_t>(s.GetDataSize()));
    uint8_t* p = room.data();
    for (auto _ : state) {
        std::memmove(p + int64_t{kAt + length} * kAlign, p + int64_t{kAt} * kAlign, static_cast<size_t>(TailBytes(kAt)));
        std::memcpy(p + int64_t{kAt} * kAlign, clip.GetData(), clip.GetDataSize());
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        std::memmove(p + int64_t{kAt} * kAlign, p + int64_t{kAt + length} * kAlign, static_cast<size_t>(TailBytes(kAt)));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{length} * kAlign + TailBytes(kAt)));
}

// --- mix and crossfade: a wave of the given length mixed in at minute 10 --------------------------

void BM_Mix(benchmark::State& state)
{
    CWaveBuffer& s = Sound();
    const int length = static_cast<int>(state.range(0));
    const ClipWave& clip = Clip(length);
    std::vector<uint8_t> saved(static_cast<size_t>(length) * kAlign);
    const bool ramps = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(saved.data(), s.GetData() + int64_t{kAt} * kAlign, saved.size());
        state.ResumeTiming();
        const bool ok = ramps ? CrossfadeClipboard(s, clip, 0, 1, 1, 0, kAt, length) : MixClipboard(s, clip, 0.5, 0.5, kAt, length);
        if (!ok) state.SkipWithError("mix refused");
        benchmark::DoNotOptimize(s.GetData());
        state.PauseTiming();
        s.OverwriteFrames(kAt, saved.data(), length);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{length} * kAlign);
}

// What a mix must touch at least: the clipboard wave read and the region rewritten.
void BM_MixPeer(benchmark::State& state)
{
    CWaveBuffer& s = Sound();
    const int length = static_cast<int>(state.range(0));
    const ClipWave& clip = Clip(length);
    for (auto _ : state) {
        std::memcpy(s.GetData() + int64_t{kAt} * kAlign, clip.GetData(), static_cast<size_t>(length) * kAlign);
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{length} * kAlign);
}

} // namespace

BENCHMARK(BM_Cut)->Arg(kMinute)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CutPeer)->Arg(kMinute)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Paste)->Arg(kMinute)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PastePeer)->Arg(kMinute)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mix)->Args({10 * kMinute, 0})->Args({10 * kMinute, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixPeer)->Arg(10 * kMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
