// What editing costs with crash recovery on: the core's peak memory through the six undo
// steps of a 10-minute stereo sound (goal: the sound × 7 + 64 MB), an edit's time with the
// recovery copy written beside it or not (goal: no slower; the paired measure is the one to
// read, the unpaired one shows how noisy a shared machine is), and the recovery copy of a
// 60-minute sound: how long it takes, and the longest the documents' thread spends on it in
// one Pump (the only time the interface gives it).
// Recovery files go to $VELAR_BENCH_FOLDER, else $TMPDIR, with the fsync a real copy does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/EditScope.h"
#include "document/RecoveryStore.h"
#include "document/SoundDoc.h"

using namespace velar;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;

std::string Folder()
{
    const char* folder = std::getenv("VELAR_BENCH_FOLDER");
    const std::string base = folder && *folder ? folder : std::filesystem::temp_directory_path().string();
    const std::string dir = base + "/velar-recovery-bench";
    std::filesystem::create_directories(dir);
    // The documents read Options.ini from the settings folder: keep the user's out of it.
    setenv("VELAR_STUDIO_HOME", dir.c_str(), 1);
    return dir;
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

std::unique_ptr<CSoundDoc> StereoDocument(int seconds)
{
    auto doc = std::make_unique<CSoundDoc>();
    doc->Switches().keepUndoSteps = 1;
    const int frames = kRate * seconds;
    doc->Sound().Create(2, 16, kRate, frames);
    auto* p = reinterpret_cast<int16_t*>(doc->Sound().GetData());
    uint32_t x = 1;
    for (int i = 0; i < frames * 2; ++i) p[i] = static_cast<int16_t>((x = x * 1664525u + 1013904223u) >> 16);
    doc->Sound().Peaks().Build();
    doc->SetSoundModified(true);
    return doc;
}

// An effect over frames from … to: an undo step, samples written in place, the summary after.
void Edit(CSoundDoc& doc, int from, int to)
{
    CEditScope scope(doc, kCopySampleLabel, from, to);
    auto* p = reinterpret_cast<int16_t*>(scope.Sound().GetData());
    for (int i = from * 2; i < to * 2; ++i) p[i] = static_cast<int16_t>(-p[i] / 2);
    scope.SamplesWritten(from);
}

// Pumps as the editor's timer does until the copy is in place; the longest single Pump.
double Settle(CRecoveryStore& store, CSoundDoc& doc)
{
    double longest = 0;
    do {
        const auto start = Clock::now();
        store.Pump({&doc});
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    } while (store.Busy());
    return longest;
}

// First of all, while the process's peak is still its own.
void BM_PeakMemoryThroughTheUndoSteps(benchmark::State& state)
{
    const std::string folder = Folder();
    const double before = PeakMegabytes();
    for (auto _ : state) {
        CRecoveryStore store(folder);
        store.Open();
        store.SetQuietTime(std::chrono::milliseconds(0));
        auto doc = StereoDocument(600);
        const double sound = doc->Sound().GetDataSize() / 1048576.0;
        // Two more edits than the store keeps: the oldest steps make way.
        for (int step = 0; step < CUndoManager::kDocumentDepth + 2; ++step) {
            Edit(*doc, 0, doc->Sound().GetFrameCount());
            Settle(store, *doc);
        }
        const double peak = PeakMegabytes() - before;
        state.counters["sound_MB"] = sound;
        state.counters["peak_MB"] = peak;
        state.counters["limit_MB"] = sound * (1 + CUndoManager::kDocumentDepth) + 64;
        state.counters["within"] = peak <= sound * (1 + CUndoManager::kDocumentDepth) + 64 ? 1 : 0;
        store.CloseSession();
    }
}
BENCHMARK(BM_PeakMemoryThroughTheUndoSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 10-second effect on a 10-minute sound; with recovery on, the copy that each edit makes
// stale is being written while the next edit runs.
void BM_EditOfTenSeconds(benchmark::State& state)
{
    const bool recovery = state.range(0) != 0;
    CRecoveryStore store(Folder());
    if (recovery) store.Open();
    store.SetQuietTime(std::chrono::milliseconds(0));
    auto doc = StereoDocument(600);
    int at = 0;
    for (auto _ : state) {
        Edit(*doc, at, at + 10 * kRate);
        state.PauseTiming();
        at = (at + 10 * kRate) % (590 * kRate);
        for (int i = 0; i < 8; ++i) store.Pump({doc.get()});
        state.ResumeTiming();
    }
    store.CloseSession();
}
// A shared machine is noisy: the medians of a few runs say it.
BENCHMARK(BM_EditOfTenSeconds)->ArgName("recovery")->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The same edit in pairs on one sound: once with the store's worker idle, once while it writes
// the copy the previous edit made stale. A shared machine's noise strikes both halves of a
// pair alike, so the medians of the two halves and of each pair's ratio say what recovery costs.
double Millis(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_EditPairedWithAndWithoutTheCopy(benchmark::State& state)
{
    CRecoveryStore store(Folder());
    store.Open();
    store.SetQuietTime(std::chrono::milliseconds(0));
    auto doc = StereoDocument(600);
    std::vector<double> idle, copying, ratio;
    int at = 0;
    for (auto _ : state) {
        Settle(store, *doc); // nothing left for the worker
        auto start = Clock::now();
        Edit(*doc, at, at + 10 * kRate);
        const double quiet = Millis(start);
        at = (at + 10 * kRate) % (590 * kRate);
        for (int i = 0; i < 8; ++i) store.Pump({doc.get()}); // the worker has pieces to write
        start = Clock::now();
        Edit(*doc, at, at + 10 * kRate);
        const double beside = Millis(start);
        at = (at + 10 * kRate) % (590 * kRate);
        idle.push_back(quiet);
        copying.push_back(beside);
        ratio.push_back(beside / quiet);
    }
    state.counters["idle_ms"] = Median(idle);
    state.counters["copying_ms"] = Median(copying);
    state.counters["ratio"] = Median(ratio);
    store.CloseSession();
}
BENCHMARK(BM_EditPairedWithAndWithoutTheCopy)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecoveryCopyOfSixtyMinutes(benchmark::State& state)
{
    CRecoveryStore store(Folder());
    store.Open();
    store.SetQuietTime(std::chrono::milliseconds(0));
    auto doc = StereoDocument(3600);
    double longest = 0;
    for (auto _ : state) {
        doc->SetSoundModified(true); // a change the copy must catch up with
        longest = std::max(longest, Settle(store, *doc));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * doc->Sound().GetDataSize());
    state.counters["longest_pump_ms"] = longest;
    store.CloseSession();
}
BENCHMARK(BM_RecoveryCopyOfSixtyMinutes)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
