// The rendering cut into pieces on many threads, in memory and streamed, against one pass on
// one thread: the same samples, for lengths that do not divide the pieces or the blocks, fixed
// and moving, quiet and loud; cancel and stream failures part-way; the memory of a long
// streamed rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "spatial/BinauralRender.h"
#include "spatial/ParallelRender.h"
#include "spatial/SystemBalls.h"
#include "tests/spatial/SpatialTestSupport.h"
#include "wave/FloatStore.h"

namespace velar {
namespace {

constexpr int kSegmentBlocks = 3; // pieces of 2304 frames
constexpr int kSegment = kSegmentBlocks * 768;

// What one pass on one thread gives, finished the way every rendering is: raised from 8 to 16
// bits, lowered by full scale ÷ peak when louder, stored.
std::vector<uint8_t> OnePass(const CWaveBuffer& sound, const CSourceMotion& motion, const SourcePath* path, int outputBits)
{
    const int count = sound.GetFrameCount();
    std::vector<float> values(2 * size_t(count));
    NullProgressReporter progress;
    if (path)
        RenderMovingBlocks(sound, {0, count}, *path, values.data(), progress);
    else
        RenderFixedBlocks(sound, {0, count}, motion.Position(), values.data(), progress);
    if (sound.GetBitsPerSample() == 8 && outputBits == 16)
        for (float& v : values) v *= 258.00787f;
    float peak = 0.0f;
    for (float v : values) peak = std::max(peak, std::fabs(v));
    const float limit = outputBits == 8 ? 127.0f : 32767.0f;
    if (peak > limit)
        for (float& v : values) v *= limit / peak;
    std::vector<uint8_t> bytes(values.size() * size_t(outputBits / 8));
    StoreFloatSamples(bytes.data(), outputBits, values.data(), values.size());
    return bytes;
}

// A stream over memory that also checks the rendering writes in order, from the start.
class MemoryStream final : public IRenderStream {
public:
    MemoryStream(const CWaveBuffer& sound, int outputBits)
        : m_in(sound.GetData()), m_inAlign(sound.GetBlockAlign()), m_outAlign(2 * outputBits / 8),
          out(size_t(sound.GetFrameCount()) * size_t(m_outAlign))
    {
    }
    bool ReadFrames(int64_t first, uint8_t* frames, size_t count) override
    {
        if (failReadAt >= 0 && first + int64_t(count) > failReadAt) return false;
        std::memcpy(frames, m_in + first * m_inAlign, count * size_t(m_inAlign));
        return true;
    }
    bool WriteFrames(int64_t first, const uint8_t* frames, size_t count) override
    {
        if (first != m_next && first != 0) inOrder = false;
        m_next = first + int64_t(count);
        if (failWriteAt >= 0 && m_next > failWriteAt) return false;
        std::memcpy(out.data() + first * m_outAlign, frames, count * size_t(m_outAlign));
        return true;
    }

    int64_t failReadAt = -1, failWriteAt = -1;
    bool inOrder = true;

private:
    const uint8_t* m_in;
    int m_inAlign, m_outAlign;
    int64_t m_next = 0;

public:
    std::vector<uint8_t> out;
};

// Ten turns round the head, distance 1…2: exchanges every few blocks and a gliding gain.
SourcePath Circling()
{
    std::vector<SourcePosition> points;
    for (int i = 0; i <= 360; ++i) {
        const double a = i * 10.0 * M_PI / 180.0, d = 1.5 + 0.5 * std::sin(i * 0.1);
        points.push_back({float(d * std::sin(a)), float(d * std::cos(a)), 0.0f});
    }
    return SourcePath(std::move(points));
}

struct LengthCase {
    int frames;
    int channels, bits;
    int amplitude; ///< full scale makes the result too loud: lowered, so rendered twice
};

class Pieces : public testing::TestWithParam<LengthCase> {};

TEST_P(Pieces, GiveWhatOnePassGives)
{
    const LengthCase c = GetParam();
#ifndef NDEBUG
    if (c.frames > 1000000) GTEST_SKIP() << "ten minutes are rendered in optimised builds only";
#endif
    std::mt19937 random(unsigned(c.frames));
    std::uniform_int_distribution<int> pick(-c.amplitude, c.amplitude);
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Create(c.channels, c.bits, 44100, c.frames));
    for (int f = 0; f < c.frames; ++f)
        for (int ch = 0; ch < c.channels; ++ch) sound.SetSample(ch, f, pick(random));
    const FrameLayout layout{c.channels, c.bits};
    const SourcePath path = Circling();
    SourcePosition ball;
    ASSERT_TRUE(SystemBallPosition(14, ball));

    for (bool moving : {false, true}) {
        const CSourceMotion motion = moving ? CSourceMotion::Moving(path, c.frames) : CSourceMotion::Fixed(ball, c.frames);
        // A stereo sound receives its result on its own scale, a mono one as a 16-bit preview.
        const int outputBits = c.channels == 2 ? c.bits : 16;
        const auto expected = OnePass(sound, motion, moving ? &path : nullptr, outputBits);
        struct Way {
            const char* what;
            int threads, segmentBlocks;
            bool streamed;
        };
        const bool long_ = c.frames > 1000000;
        for (const Way& way : {Way{"in memory, 4 threads", 4, long_ ? 0 : kSegmentBlocks, false},
                               Way{"streamed, 3 threads", 3, long_ ? 0 : kSegmentBlocks, true},
                               Way{"streamed, this thread", 1, kSegmentBlocks, true},
                               Way{"in memory, every processor", 0, 0, false}}) {
            SCOPED_TRACE(testing::Message() << (moving ? "moving, " : "fixed, ") << way.what);
            RenderJob job{motion, layout, outputBits, way.threads, way.segmentBlocks};
            NullProgressReporter progress;
            std::vector<uint8_t> got(expected.size());
            if (way.streamed) {
                MemoryStream stream(sound, outputBits);
                ASSERT_EQ(RenderStreamed(job, stream, progress), RenderOutcome::Done);
                EXPECT_TRUE(stream.inOrder);
                got = stream.out;
            } else {
                ASSERT_EQ(RenderInMemory(job, sound.GetData(), got.data(), progress), RenderOutcome::Done);
            }
            ASSERT_TRUE(got == expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, Pieces,
                         testing::Values(LengthCase{1, 1, 16, 20000}, LengthCase{767, 1, 16, 20000}, LengthCase{768, 2, 16, 20000},
                                         LengthCase{769, 1, 8, 100}, LengthCase{kSegment - 1, 1, 16, 20000},
                                         LengthCase{kSegment, 2, 8, 127}, LengthCase{kSegment + 1, 1, 16, 32767},
                                         LengthCase{50 * kSegment + 77, 2, 16, 32767}, LengthCase{50 * kSegment + 77, 1, 8, 128},
                                         LengthCase{600 * 44100, 1, 16, 30000}),
                         [](const auto& info) {
                             const LengthCase& c = info.param;
                             return std::to_string(c.frames) + "frames_" + std::to_string(c.channels) + "ch_" + std::to_string(c.bits) +
                                    "bit_amplitude" + std::to_string(c.amplitude);
                         });

// Cancels at the n-th check and keeps every percent it was shown.
class CancelAt final : public IProgressReporter {
public:
    explicit CancelAt(int n) : m_n(n) {}
    void SetPercent(int percent) override { percents.push_back(percent); }
    bool CheckCancel() override { return ++checks >= m_n; }
    std::vector<int> percents;
    int checks = 0;

private:
    int m_n;
};

CWaveBuffer Noise(int channels, int frames, int amplitude)
{
    CWaveBuffer sound;
    sound.Create(channels, 16, 44100, frames);
    const auto samples = test::RandomSamples(frames * channels, amplitude, 7);
    for (int f = 0; f < frames; ++f)
        for (int ch = 0; ch < channels; ++ch) sound.SetSample(ch, f, samples[size_t(f * channels + ch)]);
    return sound;
}

TEST(PiecesCancel, PartWayOnManyThreadsStopsEveryPiece)
{
    const int frames = 2000 * 768; // long enough that the first check comes well before the end
    const CWaveBuffer sound = Noise(1, frames, 8000);
    for (bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "in memory");
        RenderJob job{CSourceMotion::Moving(Circling(), frames), {1, 16}, 16, 4, 8};
        CancelAt cancel(1);
        std::vector<uint8_t> out(size_t(frames) * 4);
        MemoryStream stream(sound, 16);
        const RenderOutcome outcome =
            streamed ? RenderStreamed(job, stream, cancel) : RenderInMemory(job, sound.GetData(), out.data(), cancel);
        EXPECT_EQ(outcome, RenderOutcome::Cancelled);
        EXPECT_EQ(cancel.checks, 1);
        ASSERT_FALSE(cancel.percents.empty());
        EXPECT_LT(cancel.percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(cancel.percents.begin(), cancel.percents.end()));
    }
}

TEST(PiecesProgress, RisesToTheEndOnManyThreads)
{
    const int frames = 3000 * 768;
    const CWaveBuffer sound = Noise(2, frames, 8000);
    RenderJob job{CSourceMotion::Fixed({1, 0, 0}, frames), {2, 16}, 16, 4, 16};
    CancelAt never(1 << 30);
    std::vector<uint8_t> out(size_t(frames) * 4);
    ASSERT_EQ(RenderInMemory(job, sound.GetData(), out.data(), never), RenderOutcome::Done);
    EXPECT_TRUE(std::is_sorted(never.percents.begin(), never.percents.end()));
    for (int p : never.percents) EXPECT_LE(p, 100);
}

// The editor's progress runs the event loop, from which another rendering may start: it
// must find threads to run on while the first one waits, and both come out whole.
class NestedRendering final : public IProgressReporter {
public:
    explicit NestedRendering(std::function<void()> inner) : m_inner(std::move(inner)) {}
    void SetPercent(int) override {}
    bool CheckCancel() override
    {
        if (m_inner) std::exchange(m_inner, nullptr)();
        return false;
    }

private:
    std::function<void()> m_inner;
};

TEST(PiecesNested, ARenderingStartedFromAnothersProgressRunsAndBothFinish)
{
    const int frames = 3000 * 768;
    const CWaveBuffer sound = Noise(1, frames, 8000);
    const RenderJob job{CSourceMotion::Fixed({-1, 1, 0}, frames), {1, 16}, 16, 0, 16};
    const auto expected = OnePass(sound, job.motion, nullptr, 16);
    std::vector<uint8_t> outer(expected.size()), inner(expected.size());
    RenderOutcome innerOutcome = RenderOutcome::Failed;
    NestedRendering progress([&] {
        NullProgressReporter none;
        innerOutcome = RenderInMemory(job, sound.GetData(), inner.data(), none);
    });
    ASSERT_EQ(RenderInMemory(job, sound.GetData(), outer.data(), progress), RenderOutcome::Done);
    ASSERT_EQ(innerOutcome, RenderOutcome::Done);
    EXPECT_TRUE(outer == expected);
    EXPECT_TRUE(inner == expected);
}

TEST(PiecesStream, AFailedReadOrWriteFailsTheRendering)
{
    const int frames = 40 * kSegment;
    const CWaveBuffer sound = Noise(1, frames, 8000);
    for (int threads : {1, 4}) {
        for (bool reading : {true, false}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << (reading ? "read" : "write"));
            RenderJob job{CSourceMotion::Fixed({0, 1, 0}, frames), {1, 16}, 16, threads, kSegmentBlocks};
            MemoryStream stream(sound, 16);
            (reading ? stream.failReadAt : stream.failWriteAt) = frames / 2;
            NullProgressReporter progress;
            EXPECT_EQ(RenderStreamed(job, stream, progress), RenderOutcome::Failed);
        }
    }
}

// A stream that makes an hour of noise as it is read and keeps nothing it is given.
class HourStream final : public IRenderStream {
public:
    bool ReadFrames(int64_t first, uint8_t* frames, size_t count) override
    {
        for (size_t i = 0; i < count; ++i) {
            const auto v = static_cast<int16_t>((uint64_t(first) + i) * 2654435761u >> 19); // the same frame, the same sample
            std::memcpy(frames + 2 * i, &v, 2);
        }
        return true;
    }
    bool WriteFrames(int64_t, const uint8_t* frames, size_t count) override
    {
        for (size_t i = 0; i < 4 * count; i += 4096) checksum += frames[i];
        written += int64_t(count);
        return true;
    }
    uint64_t checksum = 0;
    int64_t written = 0;
};

// kB from a line of /proc/self/status.
long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return -1;
}

TEST(PiecesMemory, AnHourStreamedHoldsOnlyTheWorkUnderWay)
{
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an hour is rendered, and memory measured, in optimised builds without sanitizers only";
#endif
    const int64_t frames = 3600LL * 44100;
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from what is held now
    const long before = StatusKb("VmRSS:");
    const long resetPeak = StatusKb("VmHWM:");
    ASSERT_GT(before, 0);
    HourStream stream;
    RenderJob job{CSourceMotion::Moving(Circling(), frames), {1, 16}, 16};
    NullProgressReporter progress;
    ASSERT_EQ(RenderStreamed(job, stream, progress), RenderOutcome::Done);
    // All of it once; a loud result again, after what had gone out before the peak showed.
    EXPECT_GE(stream.written, frames);
    EXPECT_LE(stream.written, 2 * frames);
    const long peak = StatusKb("VmHWM:");
    ASSERT_LE(resetPeak, before + 1024) << "the peak could not be reset";
    // The hour's result alone would be 635 MB.
    EXPECT_LT(peak - before, 48 * 1024) << "peak " << peak << " kB, before " << before << " kB";
}

} // namespace
} // namespace velar
