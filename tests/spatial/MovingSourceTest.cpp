// Moving sources: the path rules, when the responses are exchanged, the cross-fade and the
// gliding gain, against a model built from direct convolutions; and cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "spatial/SourcePath.h"
#include "spatial/SystemBalls.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace velar {
namespace {

using test::Channel;
using test::MaxDifference;

// The argument p counts output values, two per frame, so it runs from 0 to 2 * count - 1.
struct PathCase {
    const char* what;
    std::vector<SourcePosition> points;
    int64_t count, p;
    SourcePosition expected;
};

TEST(SourcePath, PositionRules)
{
    const SourcePosition a{0, 0, 0}, b{2, 4, 6}, c{-2, 0, 2}, d{10, 10, 10};
    // 1000 frames are 2000 values. Three points give two segments of 1000 values, so p = 1536 lies
    // in the second at t = 0.536. Four points give three segments of 666, and 1998 = 3 * 666 is
    // past the last one. With one frame, 2 / 3 would round down to 0, so each segment gets one
    // value and p = 1 is the second point. The end of a line is not quite reached: 1999 / 2000 of
    // the way to x = 2 is 1.999.
    const PathCase cases[] = {
        {"line, start", {a, b}, 1000, 0, a},
        {"line, a quarter: t = p / (2 count)", {a, b}, 1000, 500, {0.5f, 1, 1.5f}},
        {"line, the last value", {a, b}, 1000, 1999, {1.999f, 3.998f, 5.997f}},
        {"three points: 500 frames per segment", {a, b, c}, 1000, 1000, b},
        {"three points, second block: q = 1, t = 0.536", {a, b, c}, 1000, 1536, {2 - 4 * 0.536f, 4 - 4 * 0.536f, 6 - 4 * 0.536f}},
        {"four points: the remainder past the last segment takes the last point", {a, b, c, d}, 1000, 1998, d},
        {"more segments than values: one value each", {a, b, c, d}, 1, 1, b},
        {"empty rendering", {a, b}, 0, 0, a},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        const SourcePosition got = SourcePath(t.points).PositionAt(t.p, t.count);
        EXPECT_NEAR(got.x, t.expected.x, 1e-5);
        EXPECT_NEAR(got.y, t.expected.y, 1e-5);
        EXPECT_NEAR(got.z, t.expected.z, 1e-5);
    }
    EXPECT_FALSE(SourcePath({a}).IsValid());
    EXPECT_TRUE(SourcePath::Line(a, b).IsValid());
}

// What the output of one block is made of, as the rules say it should be.
struct BlockPlan {
    int left, right;                ///< responses in use
    int newLeft = -1, newRight = -1; ///< responses faded in, when they change
    // Gains at the two ends of the block; the level runs from the first to the second.
    double oldGain, newGain;
};

// The model: direct convolutions of the whole input, cross-faded and scaled block by block.
std::vector<double> Model(const std::vector<double>& x, const std::vector<BlockPlan>& plan, int ear)
{
    // Each response is convolved with the whole input once and kept. A response that is faded in
    // therefore already carries the tail of the samples before its block, instead of starting from
    // silence.
    std::map<int, std::vector<double>> convolved;
    auto y = [&](int entry) -> const std::vector<double>& {
        auto it = convolved.find(entry);
        if (it == convolved.end()) it = convolved.emplace(entry, test::DirectConvolution(x, entry)).first;
        return it->second;
    };
    std::vector<double> out(x.size());
    for (size_t f = 0; f < x.size(); ++f) {
        // The plan needs an entry for a partial last block too: 5000 frames reach index 4999 / 768
        // = 6, so seven entries.
        const BlockPlan& b = plan[f / 768];
        // The weight rises from 0 at the first frame to 767 / 768 at the last; at frame 384 both
        // weights are 0.5. The full new gain is reached at the first frame of the next block.
        const double in = double(f % 768) / 768.0, fade = 1.0 - in;
        const double now = y(ear == 0 ? b.left : b.right)[f];
        // Without an exchange one response glides between the gains. With one, the old response
        // fades out at the old gain while the new one fades in at the new gain. Testing newLeft is
        // enough, because both ears are exchanged together.
        if (b.newLeft < 0)
            out[f] = now * (in * b.newGain + fade * b.oldGain);
        else
            out[f] = y(ear == 0 ? b.newLeft : b.newRight)[f] * in * b.newGain + now * fade * b.oldGain;
    }
    return out;
}

// The largest absolute value, used to make the tolerances relative to the level of the expected
// output.
double PeakOf(const std::vector<double>& v)
{
    double peak = 0.0;
    for (double s : v) peak = std::max(peak, std::fabs(s));
    return peak;
}

std::vector<float> RenderMoving(const CWaveBuffer& sound, const SourcePath& path)
{
    std::vector<float> result(2 * size_t(sound.GetFrameCount()), 0.0f);
    NullProgressReporter progress;
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which this function
    // cannot do.
    EXPECT_TRUE(RenderMovingBlocks(sound, {0, sound.GetFrameCount()}, path, result.data(), progress));
    return result;
}

// Azimuth 0 is along +y and 90 along +x, hence the sine for x and the cosine for y. The distance
// from the origin is 1.
SourcePosition OnCircle(double azimuthDegrees)
{
    const double a = azimuthDegrees * M_PI / 180.0;
    return {float(std::sin(a)), float(std::cos(a)), 0.0f};
}

TEST(MovingSource, TurningNineDegreesPerBlockExchangesEverySecondBlock)
{
    // Eleven points 9 degrees apart at distance 1, one block per segment: block b starts at point b.
    std::vector<SourcePosition> points;
    for (int i = 0; i <= 10; ++i) points.push_back(OnCircle(9.0 * i));
    const int count = 768 * 10;
    const auto samples = test::RandomSamples(count, 20000, 21);
    auto sound = test::MakeSound(1, 16, count, [&](int, int f) { return samples[size_t(f)]; });
    const auto result = RenderMoving(*sound, SourcePath(points));

    std::vector<BlockPlan> plan;
    int left = HrirIndex(0, 0), right = HrirIndex(0, 0);
    for (int b = 0; b < 10; ++b) {
        // The distance stays 1, so both gains are the same and the test isolates the exchange of
        // responses.
        BlockPlan block{left, right, -1, -1, 0.6, 0.6};
        // Block 1 starts at 9 degrees and keeps the responses for 0; block 2 starts at 18 and
        // exchanges them. The left ear then gets azimuth 18 and the right ear the mirrored 342.
        if (b > 0 && b % 2 == 0) {
            block.newLeft = HrirIndex(0, float(9 * b));
            block.newRight = HrirIndex(0, float(360 - 9 * b));
            // Updated after the block has stored the outgoing pair; the new pair becomes the one
            // in use from the next block on.
            left = block.newLeft;
            right = block.newRight;
        }
        plan.push_back(block);
    }
    const auto x = test::FirstChannel(*sound, 0, count);
    for (int ear = 0; ear < 2; ++ear) {
        const auto expected = Model(x, plan, ear);
        EXPECT_LE(MaxDifference(Channel(result, ear), expected), 2e-5 * PeakOf(expected)) << "ear " << ear;
    }
}

TEST(MovingSource, GainGlidesFromBlockToBlock)
{
    // Straight ahead from distance 1 to distance 3: the responses stay, the level falls.
    const int count = 5000;
    const SourcePath path = SourcePath::Line({0, 1, 0}, {0, 3, 0});
    const auto samples = test::RandomSamples(count, 20000, 22);
    auto sound = test::MakeSound(1, 16, count, [&](int, int f) { return samples[size_t(f)]; });
    const auto result = RenderMoving(*sound, path);

    std::vector<BlockPlan> plan;
    // Starts with the gain at value 0, which is also the new gain of block 0, so the first block
    // has a constant level.
    double oldGain = DistanceGain(path.PositionAt(0, count));
    for (int b = 0; b * 768 < count; ++b) {
        // A block of 768 frames is 1536 values. Block 6 starts at 9216 of 10000, where the
        // distance is 1 + 2 * 0.9216, about 2.84. The gain for a block's start is the target of
        // its glide, so the level trails the position by one block.
        const double newGain = DistanceGain(path.PositionAt(int64_t(b) * 1536, count));
        plan.push_back({132, 132, -1, -1, oldGain, newGain});
        oldGain = newGain;
    }
    // Makes sure that the level really falls far enough for a rendering with a constant gain to
    // fail.
    EXPECT_LT(plan.back().newGain, 0.25);
    const auto x = test::FirstChannel(*sound, 0, count);
    const auto expected = Model(x, plan, 0);
    EXPECT_LE(MaxDifference(Channel(result, 0), expected), 2e-5 * PeakOf(expected));
}

TEST(MovingSource, StartEqualToEndRendersLikeAFixedSource)
{
    for (int ball : {9, 11, 14}) {
        SCOPED_TRACE(testing::Message() << "ball " << ball);
        SourcePosition p;
        ASSERT_TRUE(SystemBallPosition(ball, p));
        const int count = 4000;
        const auto samples = test::RandomSamples(count, 20000, 23);
        auto sound = test::MakeSound(1, 16, count, [&](int, int f) { return samples[size_t(f)]; });
        // A path without length goes through the moving renderer, yet no response or gain may
        // change on the way.
        const auto moving = RenderMoving(*sound, SourcePath::Line(p, p));
        std::vector<float> fixed(2 * count, 0.0f);
        NullProgressReporter progress;
        RenderFixedBlocks(*sound, {0, count}, p, fixed.data(), progress);
        // Both ears are compared at once in their interleaved order. The limit is tighter than
        // against the model, since two float renderings of the same input are compared.
        const std::vector<double> a(moving.begin(), moving.end()), b(fixed.begin(), fixed.end());
        EXPECT_LE(MaxDifference(a, b), 1e-6 * PeakOf(b));
    }
}

// A cancelled rendering hands nothing over: the sound keeps every sample, the preview is
// empty, and the caller learns that nothing was rendered.
TEST(Cancel, WritesNothingIntoTheSound)
{
    const int count = 5000;
    const auto samples = test::RandomSamples(count, 3000, 24);
    const SourcePath path = SourcePath::Line({-1, 1, 0}, {1, 1, 0});
    for (int channels : {1, 2}) {
        for (bool moving : {false, true}) {
            for (bool applyToSound : {false, true}) {
                SCOPED_TRACE(testing::Message() << channels << " channels, " << (moving ? "moving" : "fixed")
                                                << (applyToSound ? ", applied" : ", preview"));
                auto sound = test::MakeSound(channels, 16, count, [&](int c, int f) { return samples[size_t(f)] >> c; });
                const CWaveBuffer original(*sound);
                CBufferSpatialDocument doc(*sound);
                // This factory cancels at the first check, so the test also covers a rendering
                // that has no finished result at all.
                test::RecordingProgressFactory cancelled(0);
                const bool ok = moving ? RenderMovingSource(doc, path, "title", applyToSound, false, cancelled)
                                       : RenderFixedSource(doc, {-1, 1, 0}, "title", applyToSound, true, cancelled);
                EXPECT_FALSE(ok);
                // One check and no more: the rendering stops when told to, instead of going on to
                // the next block.
                EXPECT_EQ(cancelled.checks, 1);
                // The progress display must be closed on the cancelled way out too.
                EXPECT_EQ(cancelled.open, 0);
                // The fixed source was asked to play, so this shows that cancelling also drops the
                // playing.
                EXPECT_EQ(doc.PlayRequests(), 0);
                EXPECT_EQ(doc.Preview().GetFrameCount(), 0);
                EXPECT_FALSE(sound->IsModified());
                for (int c = 0; c < channels; ++c) EXPECT_EQ(Channel(*sound, c), Channel(original, c));
            }
        }
    }
}

TEST(Progress, PercentAfterEveryBlockThenComplete)
{
    auto sound = test::MakeSound(1, 16, 2000, [](int, int f) { return f % 100; });
    CBufferSpatialDocument doc(*sound);
    test::RecordingProgressFactory progress;
    ASSERT_TRUE(RenderFixedSource(doc, {0, 1, 0}, " System Positional Sound", true, false, progress));
    EXPECT_EQ(progress.titles, std::vector<std::string>{" System Positional Sound"});
    // 2000 frames end their blocks at 768, 1536 and 2000. That is 38.4, 76.8 and 100 percent, cut
    // to whole numbers, with a 0 before the first block and a final 100 on completion.
    EXPECT_EQ(progress.percents, (std::vector<int>{0, 38, 76, 100, 100}));
    // One check for each of the three blocks, the partial last one included.
    EXPECT_EQ(progress.checks, 3);
    EXPECT_EQ(progress.open, 0);
}

} // namespace
} // namespace velar
