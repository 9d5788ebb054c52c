// WAV load and save of a 10-minute stereo 16-bit 44.1 kHz sound against a plain read and write
// of the same bytes (page cache and memory bandwidth), the peak summary build, and the load of
// the same 10 minutes as 24-bit PCM and as 32-bit float, converted into 16 bits on the way in
// (goal: within 1.5 × the 16-bit load).
// Files live in /dev/shm when it exists, so fsync costs what the page cache costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "wave/WaveBuffer.h"

using namespace velar;

namespace {

const std::string& Folder()
{
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return folder;
}

// The lambda runs once, on the first call: it writes the sound, and later calls get the stored
// path. The benchmarks that need the file ask for it before their timed loops, so whichever runs
// first pays for it outside its own figures.
const std::string& SourcePath()
{
    static const std::string path = [] {
        const std::string p = Folder() + "/velar-bench-10min.wav";
        CWaveBuffer s;
        const int frames = 44100 * 600;
        s.Create(2, 16, 44100, frames);
        // A linear congruential sequence fills both channels with repeatable noise. The unsigned
        // product wraps modulo 2^32 by definition, and the upper 16 bits are taken because the
        // lower ones repeat after short periods. From x = 1 the first step gives 1015568748, and
        // shifted right by 16 that is the sample 15496.
        uint32_t x = 1;
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < 2; ++c) s.SetSample(c, f, static_cast<int16_t>((x = x * 1664525u + 1013904223u) >> 16));
        s.Save(p);
        return p;
    }();
    return path;
}

// The 16-bit source's samples widened into another encoding, written as a WAV by hand.
std::string WidePath(int bytes, int tag)
{
    const std::string p = Folder() + "/velar-bench-10min-" + std::to_string(bytes * 8) + (tag == 3 ? "f" : "i") + ".wav";
    CWaveBuffer s;
    s.Load(SourcePath());
    const uint32_t samples = static_cast<uint32_t>(s.GetFrameCount()) * 2;
    std::vector<uint8_t> data(static_cast<size_t>(samples) * static_cast<size_t>(bytes));
    const uint8_t* in = s.GetData();
    for (uint32_t i = 0; i < samples; ++i) {
        // The cast to int16_t brings back the sign before the value widens to int: the bytes FF FF
        // are −1, not 65535.
        const int v = static_cast<int16_t>(ReadLE16(in + 2 * i));
        uint8_t* o = data.data() + static_cast<size_t>(i) * static_cast<size_t>(bytes);
        if (tag == 3) {
            const float f = static_cast<float>(v) / 32768.0f;
            std::memcpy(o, &f, 4);
        } else {
            // The sample moves up one byte and a changing value from 0 to 250 fills the low byte,
            // so the extra bits are not all zero. As it stays below 256 it never reaches the upper
            // two bytes: v = −1 at i = 5 gives −251, stored low byte first as 05 FF FF.
            const int32_t w = v * 256 + static_cast<int>(i % 251);
            o[0] = static_cast<uint8_t>(w);
            o[1] = static_cast<uint8_t>(w >> 8);
            o[2] = static_cast<uint8_t>(w >> 16);
        }
    }
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, hence 44 − 8 = 36 plus the samples. The data
    // length is even in both encodings, so no pad byte follows it.
    WriteLE32(h + 4, static_cast<uint32_t>(36 + data.size()));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    WriteLE32(h + 16, 16);
    WriteLE16(h + 20, static_cast<uint16_t>(tag));
    WriteLE16(h + 22, 2);
    WriteLE32(h + 24, 44100);
    WriteLE32(h + 28, static_cast<uint32_t>(44100 * 2 * bytes));
    WriteLE16(h + 32, static_cast<uint16_t>(2 * bytes));
    WriteLE16(h + 34, static_cast<uint16_t>(8 * bytes));
    std::memcpy(h + 36, "data", 4);
    WriteLE32(h + 40, static_cast<uint32_t>(data.size()));
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(h, 1, sizeof h, f);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return p;
}

// The wide file is made before the timed loop and removed after it. The test for 16 bits makes
// sure the conversion took place, as a load that kept the wide samples would measure something
// else.
void LoadConverted(benchmark::State& state, int bytes, int tag)
{
    const std::string path = WidePath(bytes, tag);
    for (auto _ : state) {
        CWaveBuffer s;
        if (!s.Load(path) || s.GetBitsPerSample() != 16) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(s.GetData());
    }
    unlink(path.c_str());
    // Counts the 16-bit result, 105,840,000 bytes a pass, and not the larger file, so the rate
    // compares directly with BM_Load.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 44100LL * 600 * 4);
}

void BM_Load24BitConverted(benchmark::State& state) { LoadConverted(state, 3, 1); }
void BM_LoadFloatConverted(benchmark::State& state) { LoadConverted(state, 4, 3); }

void BM_PlainRead(benchmark::State& state)
{
    const std::string& path = SourcePath();
    // One buffer serves all passes and the vector has already written zeros to it, so page faults
    // on new memory stay out of this figure, unlike in BM_PlainReadFresh.
    std::vector<char> buf(static_cast<size_t>(44100) * 600 * 4 + 44);
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        size_t got = 0;
        // read may return fewer bytes than asked, so the loop goes on from got. A full buffer asks
        // for 0 bytes and gets 0, which ends it just as the end of the file does.
        ssize_t n;
        while ((n = read(fd, buf.data() + got, buf.size() - got)) > 0) got += static_cast<size_t>(n);
        close(fd);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buf.size()));
}

// What any program must do to have the bytes: new memory, then the read. The memory is taken
// as the loader takes a sound's block (2 MiB aligned, huge pages asked for), so that the ratio
// of the two says what the loading itself adds.
void BM_PlainReadFresh(benchmark::State& state)
{
    const std::string& path = SourcePath();
    const size_t size = static_cast<size_t>(44100) * 600 * 4 + 44;
    constexpr size_t kHugePage = size_t{2} << 20;
    for (auto _ : state) {
        void* block = nullptr;
        if (posix_memalign(&block, kHugePage, size) != 0) state.SkipWithError("no memory");
        // Only a hint, so its result is ignored: without huge pages the read works the same on
        // ordinary ones.
        madvise(block, size, MADV_HUGEPAGE);
        auto* buf = static_cast<char*>(block);
        const int fd = open(path.c_str(), O_RDONLY);
        size_t got = 0;
        ssize_t n;
        while ((n = read(fd, buf + got, size - got)) > 0) got += static_cast<size_t>(n);
        close(fd);
        benchmark::DoNotOptimize(buf);
        std::free(buf);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_Load(benchmark::State& state)
{
    const std::string& path = SourcePath();
    for (auto _ : state) {
        CWaveBuffer s;
        if (!s.Load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 44100LL * 600 * 4);
}

void BM_PlainWriteFsync(benchmark::State& state)
{
    std::vector<char> buf(static_cast<size_t>(44100) * 600 * 4 + 44, 1);
    const std::string path = Folder() + "/velar-bench-plain.raw";
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        size_t put = 0;
        ssize_t n;
        while (put < buf.size() && (n = write(fd, buf.data() + put, buf.size() - put)) > 0) put += static_cast<size_t>(n);
        // Part of the timed work: without it the figure would stop at handing the bytes to the
        // page cache.
        fsync(fd);
        close(fd);
    }
    unlink(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buf.size()));
}

void BM_Save(benchmark::State& state)
{
    CWaveBuffer s;
    s.Load(SourcePath());
    const std::string path = Folder() + "/velar-bench-save.wav";
    for (auto _ : state) {
        if (!s.Save(path)) state.SkipWithError("save failed");
    }
    unlink(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.GetDataSize());
}

void BM_PeakBuild(benchmark::State& state)
{
    CWaveBuffer s;
    s.Load(SourcePath());
    for (auto _ : state) s.Peaks().Build();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.GetDataSize());
}

// Runs follow the order of registration, so the plain reads come before the loads they are
// compared with. MinTime repeats each one for at least a second.
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainReadFresh)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Load24BitConverted)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadFloatConverted)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainWriteFsync)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PeakBuild)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(SourcePath().c_str());
    return 0;
}
