// WAV load and save of a 10-minute stereo 16-bit 44.1 kHz sound against a plain read and write
// of the same bytes (page cache and memory bandwidth), and the peak summary build.
// Files live in /dev/shm when it exists, so fsync costs what the page cache costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

const std::string& SourcePath()
{
    static const std::string path = [] {
        const std::string p = Folder() + "/velar-bench-10min.wav";
        CWaveBuffer s;
        const int frames = 44100 * 600;
        s.Create(2, 16, 44100, frames);
        uint32_t x = 1;
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < 2; ++c) s.SetSample(c, f, static_cast<int16_t>((x = x * 1664525u + 1013904223u) >> 16));
        s.Save(p);
        return p;
    }();
    return path;
}

void BM_PlainRead(benchmark::State& state)
{
    const std::string& path = SourcePath();
    std::vector<char> buf(static_cast<size_t>(44100) * 600 * 4 + 44);
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        size_t got = 0;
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

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainReadFresh)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(1.0);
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
