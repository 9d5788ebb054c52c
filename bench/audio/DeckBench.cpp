// CPU cost of the deck: a second of playback and of recording at 44.1 kHz stereo 16-bit on
// the virtual device (the engine's own work), the same through the sound server when one
// answers, and the time from a play command to the first buffer queued.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "audio/DeviceEventLoop.h"
#include "audio/DeviceEvents.h"
#include "audio/PulseDeviceSystem.h"
#include "audio/VirtualDeviceSystem.h"
#include "audio/WaveDeck.h"
#include "wave/OwnerView.h"

namespace velar {
namespace {

constexpr int kRate = 44100;

/// A view that takes every report, as the editor's does, so their cost is counted.
class CountingView final : public IOwnerView {
public:
    int PlayScrolling() const override { return 1; }
    void UpdatePlayCursor(int bytePos, int, bool) override { sum += bytePos; }
    void SetLeftLevel(int peak) override { sum += peak; }
    void SetRightLevel(int peak) override { sum += peak; }
    void ShowPlayStatus(const std::string&, int bytePos, int, int, int) override { sum += bytePos; }
    void ShowStatusText(const std::string& text) override { sum += static_cast<long>(text.size()); }
    long sum = 0;
};

void MakeNoise(CWaveDeck& deck, int seconds)
{
    deck.Create(2, 16, kRate, seconds * kRate);
    uint32_t x = 1;
    for (int f = 0; f < deck.GetFrameCount(); ++f)
        for (int c = 0; c < 2; ++c) {
            x = x * 1664525u + 1013904223u;
            deck.SetSample(c, f, static_cast<int16_t>(x >> 16));
        }
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// One iteration = one second of sound played through the ring.
void BM_PlaybackSecondVirtual(benchmark::State& state)
{
    CVirtualDeviceSystem devices;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    SetRoutingFlag(true);
    CountingView view;
    CWaveDeck deck;
    deck.SetDeviceSystem(&devices);
    deck.SetOwnerView(&view);
    MakeNoise(deck, 4);
    deck.SetLoop(true);
    deck.Play(0);
    const double before = CpuSeconds();
    for (auto _ : state) {
        for (int played = 0; played < kRate; played += 1024) {
            devices.AdvanceOutput(1024);
            loop.DispatchPending();
        }
        // The virtual device keeps every byte; forget them so memory stays flat.
        devices.ClearRecord();
    }
    // One iteration is one second of sound, so CPU time per iteration is the share of a core.
    state.counters["cpu_share_of_a_core"] = (CpuSeconds() - before) / static_cast<double>(state.iterations());
    deck.Stop(false);
    benchmark::DoNotOptimize(view.sum);
}
BENCHMARK(BM_PlaybackSecondVirtual)->Unit(benchmark::kMicrosecond);

// One iteration = one second of sound recorded, then merged into the sound once.
void BM_RecordingSecondVirtual(benchmark::State& state)
{
    CVirtualDeviceSystem devices;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    CountingView view;
    devices.SetInputSignal([](int64_t offset, uint8_t* data, int bytes) {
        for (int i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>((offset + i) * 31);
    });
    const double before = CpuSeconds();
    for (auto _ : state) {
        CWaveDeck deck;
        deck.SetDeviceSystem(&devices);
        deck.SetOwnerView(&view);
        deck.Create(2, 16, kRate, 0);
        deck.StartRecording();
        for (int captured = 0; captured < kRate; captured += 1024) {
            devices.AdvanceInput(1024);
            loop.DispatchPending();
        }
        deck.StopRecording();
        benchmark::DoNotOptimize(deck.GetData());
    }
    state.counters["cpu_share_of_a_core"] = (CpuSeconds() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecordingSecondVirtual)->Unit(benchmark::kMicrosecond);

// "&Playback" to the first buffer queued: open, pause, fill and queue ten buffers.
void BM_PlayToFirstBufferVirtual(benchmark::State& state)
{
    CVirtualDeviceSystem devices;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    CWaveDeck deck;
    deck.SetDeviceSystem(&devices);
    MakeNoise(deck, 2);
    for (auto _ : state) {
        deck.Play(0);
        state.PauseTiming();
        deck.Stop(false);
        loop.DispatchPending();
        devices.ClearRecord();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayToFirstBufferVirtual)->Unit(benchmark::kMicrosecond);

/// The sound server's devices, or a skip when none answers.
CPulseDeviceSystem* Pulse(benchmark::State& state)
{
    static CPulseDeviceSystem system;
    if (const DeviceStatus s = system.Connect(); !s) {
        state.SkipWithError(s.text.c_str());
        return nullptr;
    }
    return &system;
}

// Through the sound server: open the stream and queue the first buffers.
void BM_PlayToFirstBufferPulse(benchmark::State& state)
{
    CPulseDeviceSystem* pulse = Pulse(state);
    if (!pulse) return;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    CWaveDeck deck;
    deck.SetDeviceSystem(pulse);
    MakeNoise(deck, 2);
    for (auto _ : state) {
        deck.Play(0);
        state.PauseTiming();
        deck.Stop(false);
        loop.DispatchPending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayToFirstBufferPulse)->Unit(benchmark::kMillisecond)->Iterations(20);

// Two seconds of real-time playback through the sound server; the counter is the process's
// CPU time (our thread and the client library's) per second of sound.
void BM_PlaybackCpuPulse(benchmark::State& state)
{
    CPulseDeviceSystem* pulse = Pulse(state);
    if (!pulse) return;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    SetRoutingFlag(true);
    CountingView view;
    CWaveDeck deck;
    deck.SetDeviceSystem(pulse);
    deck.SetOwnerView(&view);
    MakeNoise(deck, 2);
    double cpu = 0, sound = 0;
    for (auto _ : state) {
        const double before = CpuSeconds();
        deck.Play(0);
        while (!deck.IsStopped()) loop.WaitAndDispatch(100);
        cpu += CpuSeconds() - before;
        sound += deck.GetDuration();
    }
    state.counters["cpu_share_of_a_core"] = cpu / sound;
}
BENCHMARK(BM_PlaybackCpuPulse)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RecordingCpuPulse(benchmark::State& state)
{
    CPulseDeviceSystem* pulse = Pulse(state);
    if (!pulse) return;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    CountingView view;
    double cpu = 0, sound = 0;
    for (auto _ : state) {
        CWaveDeck deck;
        deck.SetDeviceSystem(pulse);
        deck.SetOwnerView(&view);
        deck.Create(2, 16, kRate, 0);
        const double before = CpuSeconds();
        if (!deck.StartRecording()) {
            state.SkipWithError("recording did not start");
            return;
        }
        while (deck.GetRecordedFrames() < 2 * kRate) loop.WaitAndDispatch(100);
        deck.StopRecording();
        cpu += CpuSeconds() - before;
        sound += deck.GetDuration();
    }
    state.counters["cpu_share_of_a_core"] = cpu / sound;
}
BENCHMARK(BM_RecordingCpuPulse)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
} // namespace velar

BENCHMARK_MAIN();
