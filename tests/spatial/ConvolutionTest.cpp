// The fast convolution against the direct one: one block, and whole selections of a fixed
// source, where the output must be aligned with the input and exactly as long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "spatial/BinauralRender.h"
#include "spatial/BlockConvolver.h"
#include "spatial/HrirSpectrum.h"
#include "spatial/HrirTable.h"
#include "spatial/SystemBalls.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace velar {
namespace {

using test::Channel;
using test::DirectConvolution;
using test::MaxDifference;

// The largest magnitude a convolution with an entry can reach for input within ±amplitude.
double Bound(double amplitude, int entry)
{
    // The worst input has full amplitude at each sample with the sign of the tap it meets, so the
    // absolute taps add up: taps 0.5 and −0.25 with amplitude 100 reach 75.
    double sum = 0.0;
    for (double h : HrirTable::Entry(entry)) sum += std::fabs(h);
    return amplitude * sum;
}

// Single-precision rounding of a 1024-point convolution stays within a few parts in 10^7 of
// that bound; a response off by one tap, or a block off by one frame, is nowhere near.
void ExpectClose(const std::vector<double>& got, const std::vector<double>& expected, double bound)
{
    // On a length mismatch the fatal assertion leaves this helper before values are compared; the
    // calling test itself goes on.
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_LE(MaxDifference(got, expected), 1e-6 * bound);
}

TEST(ConvolveBlock, EqualsTheDirectConvolutionOfTheBlock)
{
    const auto samples = test::RandomSamples(1024, 30000, 11);
    std::vector<float> input(samples.begin(), samples.end());
    // Two different entries, so that exchanged ears fail the test. They are the pair for a source
    // straight to the right.
    const int left = 141, right = 159;
    HrirSpectrum l, r;
    ASSERT_TRUE(LoadHrirSpectrum(left, l));
    ASSERT_TRUE(LoadHrirSpectrum(right, r));
    // 1024 input frames yield 768 output frames per ear. The first 256 results are left out
    // because they can depend on samples before the block, in whose place a circular convolution
    // would use the block's own end.
    std::vector<float> output(2 * 768);
    ConvolveBlock(input.data(), l, r, output.data());

    const std::vector<double> x(input.begin(), input.end());
    for (int ear = 0; ear < 2; ++ear) {
        const auto full = DirectConvolution(x, ear == 0 ? left : right);
        // Frames 256 … 1023 of the direct result line up with output frames 0 … 767.
        const std::vector<double> expected(full.begin() + 256, full.end());
        ExpectClose(Channel(output, ear), expected, Bound(30000, ear == 0 ? left : right));
    }
}

// The input is transformed once and rendered twice. The second result must equal a fresh
// ConvolveBlock bit for bit, so the first Render may not alter the kept transform. Entry 0 serves
// the left ear in one pair and the right ear in the other.
TEST(ConvolveBlock, OneTransformServesSeveralPairs)
{
    const auto samples = test::RandomSamples(1024, 1000, 12);
    std::vector<float> input(samples.begin(), samples.end());
    HrirSpectrum a, b, c;
    LoadHrirSpectrum(0, a);
    LoadHrirSpectrum(200, b);
    LoadHrirSpectrum(360, c);
    EarSpectra ab, ca;
    ab.Load(a, b);
    ca.Load(c, a);
    CBlockConvolver convolver;
    convolver.TransformInput(input.data());
    std::vector<float> first(1536), second(1536), alone(1536);
    convolver.Render(ab, first.data());
    convolver.Render(ca, second.data());
    ConvolveBlock(input.data(), c, a, alone.data());
    EXPECT_EQ(second, alone);
    // Guards against a Render that ignores the spectra it is given, which the equality above could
    // miss.
    EXPECT_NE(first, second);
}

// One selection to render: its length in frames, the system ball the source sits at, and the
// sound's bit depth.
struct FixedCase {
    int count;
    int ball;
    int bits = 16;
};

class FixedSource : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedSource, EachFrameIsTheDirectConvolutionTimesTheGain)
{
    const auto [count, ball, bits] = GetParam();
    const int before = 300, after = 500; // samples outside the selection must not leak in
    const int amplitude = bits == 8 ? 127 : 20000;
    const auto left = test::RandomSamples(before + count + after, amplitude, unsigned(count));
    const auto right = test::RandomSamples(before + count + after, amplitude, unsigned(count) + 1);
    auto sound = test::MakeSound(2, bits, before + count + after, [&](int c, int f) { return c == 0 ? left[size_t(f)] : right[size_t(f)]; });
    ASSERT_TRUE(sound);

    SourcePosition position;
    ASSERT_TRUE(SystemBallPosition(ball, position));
    // Direction and gain are taken as given here; what is judged is the convolution, its alignment
    // and the limits of the selection.
    const SourceDirection d = ComputeSourceDirection(position);
    const double gain = DistanceGain(position);

    std::vector<float> result(2 * size_t(count), 0.0f);
    NullProgressReporter progress;
    ASSERT_TRUE(RenderFixedBlocks(*sound, {before, count}, position, result.data(), progress));

    // The reference starts at the selection with silence before it, so its first frame is x[0]
    // times the first tap alone. Reading any of the 300 frames before would show there.
    const auto x = test::FirstChannel(*sound, before, count);
    for (int ear = 0; ear < 2; ++ear) {
        SCOPED_TRACE(ear == 0 ? "left ear" : "right ear");
        const int entry = ear == 0 ? d.leftEntry : d.rightEntry;
        auto expected = DirectConvolution(x, entry);
        // The gain scales the expected samples, and the bound below shrinks with it, so distant
        // balls are held to the same relative precision.
        for (double& v : expected) v *= gain;
        ExpectClose(Channel(result, ear), expected, Bound(amplitude * gain, entry));
    }
}

// The lengths lie around one block of 768 output frames: a single frame, one short, exact and one
// over. 10000 = 13 × 768 + 16 and 2000 = 2 × 768 + 464 end in a partial block.
INSTANTIATE_TEST_SUITE_P(Counts, FixedSource,
                         testing::Values(FixedCase{1, 13}, FixedCase{767, 14}, FixedCase{768, 5}, FixedCase{769, 9},
                                         FixedCase{10000, 20}, FixedCase{10000, 11}, FixedCase{2000, 7, 8}),
                         [](const auto& info) {
                             // Test names must be unique and free of punctuation; the ball number
                             // tells the two cases of 10000 frames apart, as in
                             // frames10000_ball20_16bit.
                             return "frames" + std::to_string(info.param.count) + "_ball" + std::to_string(info.param.ball) + "_" +
                                    std::to_string(info.param.bits) + "bit";
                         });

TEST(FixedSourceImpulse, GivesTheResponsesThemselves)
{
    // 100 frames cut the response short, while 2000 leave room after it that must stay silent.
    for (int count : {100, 256, 2000}) {
        SCOPED_TRACE(testing::Message() << count << " frames");
        auto sound = test::MakeSound(1, 16, count, [](int, int f) { return f == 0 ? 10000 : 0; });
        const SourcePosition position{1, 0, 0}; // right, gain 0.6
        std::vector<float> result(2 * size_t(count), 0.0f);
        NullProgressReporter progress;
        RenderFixedBlocks(*sound, {0, count}, position, result.data(), progress);
        for (int ear = 0; ear < 2; ++ear) {
            const auto taps = HrirTable::Entry(ear == 0 ? 141 : 159);
            std::vector<double> expected(size_t(count), 0.0);
            // The impulse of 10000 times the gain 0.6 gives 6000 times each tap, with tap 0 on
            // frame 0: the render may add no delay.
            for (int t = 0; t < std::min(count, kHrirTaps); ++t) expected[size_t(t)] = 6000.0 * taps[size_t(t)];
            ExpectClose(Channel(result, ear), expected, Bound(6000, ear == 0 ? 141 : 159));
        }
    }
}

TEST(FixedSourceStereo, OnlyTheLeftChannelIsHeard)
{
    const int count = 3000;
    const auto left = test::RandomSamples(count, 15000, 5);
    const auto noise = test::RandomSamples(count, 15000, 6);
    auto quietRight = test::MakeSound(2, 16, count, [&](int c, int f) { return c == 0 ? left[size_t(f)] : 0; });
    auto noisyRight = test::MakeSound(2, 16, count, [&](int c, int f) { return c == 0 ? left[size_t(f)] : noise[size_t(f)]; });
    std::vector<float> a(2 * count), b(2 * count);
    NullProgressReporter progress;
    RenderFixedBlocks(*quietRight, {0, count}, {0.5f, 0.5f, 0}, a.data(), progress);
    RenderFixedBlocks(*noisyRight, {0, count}, {0.5f, 0.5f, 0}, b.data(), progress);
    // Exact equality is right here: both runs do the same arithmetic on the same left channel, so
    // any difference comes from the right one.
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace velar
