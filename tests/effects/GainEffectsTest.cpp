// Volume, Panpot/Crossfade and Dynamics against the formulas worked in double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/effects/EffectTestSupport.h"

namespace velar::test {
namespace {

// Gives a repeatable test pattern from −30000 to 30000 for frames and channels from 0 up: channel
// 0 starts at −30000 and climbs 997 a frame, channel 1 starts at −24997, so swapped channels would
// show.
int Ramp(int c, int f) { return (f * 997 + c * 5003) % 60001 - 30000; }

TEST(Volume, ScalesEveryValueAndHoldsOvershootsAtFullScale)
{
    auto stereo = MakeSound(2, 16, 44100, 3000, Ramp);
    // 256 frames of f − 128 cover the whole 8-bit range, −128 to 127, once each.
    auto mono8 = MakeSound(1, 8, 8000, 256, [](int, int f) { return f - 128; });
    // 37 leaves fractions to cut off, 100 must change nothing, and 150 and 300 push the louder
    // values past full scale: 30000 × 1.5 is 45000, held at 32767.
    for (int volume : {0, 37, 100, 150, 300}) {
        SCOPED_TRACE(volume);
        for (const CWaveBuffer* sound : {stereo.get(), mono8.get()}) {
            auto result = Applied(*sound, FactoryOf(CVolumeParams{volume}));
            const bool wide = sound->GetBitsPerSample() == 16;
            for (int c = 0; c < sound->GetChannels(); ++c)
                for (int f = 0; f < sound->GetFrameCount(); ++f) {
                    const double expected = sound->GetSample(c, f) * (volume * 0.01);
                    ASSERT_EQ(result->GetSample(c, f), TruncatedStore(expected, wide ? -32768 : -128, wide ? 32767 : 127)) << c << " " << f;
                }
        }
    }
    // 20000 at 200 % is 40000: held at 32767, not wrapped round to −25536.
    auto loud = MakeSound(1, 16, 8000, 1, [](int, int) { return 20000; });
    EXPECT_EQ(Applied(*loud, FactoryOf(CVolumeParams{200}))->GetSample(0, 0), 32767);
    // Silence of an 8-bit sound is the byte 128.
    EXPECT_EQ(Applied(*mono8, FactoryOf(CVolumeParams{0}))->GetData()[17], 0x80);
}

// The gains of a pan position p, worked out on their own.
void PanReference(double p, bool nonlinear, double& left, double& right)
{
    // The centre keeps both gains at 1, and each side lowers only the opposite channel. Linear, p
    // = 50 gives a left gain of 0.5 and p = 100 gives 0. Nonlinear, p = 100 still leaves 0.01 ×
    // exp(0) = 0.01, and just beside the centre the gain is about 0.982, so the curve does not run
    // smoothly into 1.
    left = right = 1;
    if (p > 0) left = nonlinear ? 0.01 * std::exp((100 - p) * 5.0 / 109.0) : (100 - p) * 0.01;
    if (p < 0) right = nonlinear ? 0.01 * std::exp((100 + p) * 5.0 / 109.0) : (100 + p) * 0.01;
}

// Positions are tenths of a percent, cut toward zero before use: 505 gives 50 and −15 gives −1,
// while anything from −9 to 9 leaves both channels untouched. The expected percents are written
// out by hand, so the reference does not lean on the same truncation.
TEST(Panpot, PanAttenuatesOneChannelByWholePercents)
{
    auto sound = MakeSound(2, 16, 44100, 500, Ramp);
    struct Case {
        int position;
        double p; // the whole percent the position stands for
    };
    for (const Case& c : {Case{-9, 0}, Case{-5, 0}, Case{9, 0}, Case{10, 1}, Case{-15, -1}, Case{505, 50}, Case{-999, -99}, Case{1000, 100}}) {
        SCOPED_TRACE(c.position);
        CPanpotParams params;
        params.pan = c.position;
        params.from = 1000; // ignored in Pan mode
        auto result = Applied(*sound, FactoryOf(params));
        double gl, gr;
        PanReference(c.p, false, gl, gr);
        for (int f = 0; f < 500; ++f) {
            ASSERT_EQ(result->GetSample(0, f), RoundedStore(sound->GetSample(0, f) * gl, -32768, 32767)) << f;
            ASSERT_EQ(result->GetSample(1, f), RoundedStore(sound->GetSample(1, f) * gr, -32768, 32767)) << f;
        }
    }
}

// The input is a constant 30000, so the output of each channel is a direct picture of its gain at
// each frame.
TEST(Panpot, CrossfadeMovesThePositionAcrossTheRange)
{
    const int n = 2000;
    auto sound = MakeSound(2, 16, 44100, n, [](int, int) { return 30000; });
    struct Case {
        int from, to;
        bool nonlinear;
    };
    // The pairs run both ways through the centre or stand still. With from equal to to the step is
    // 0: 1000 → 1000 nonlinear holds the left at 30000 × 0.01 = 300 throughout, and 0 → 0 leaves
    // both channels alone.
    for (const Case& c : {Case{-1000, 1000, false}, Case{1000, -1000, true}, Case{1000, 1000, true}, Case{0, 0, true}, Case{-300, 700, false}}) {
        SCOPED_TRACE(testing::Message() << c.from << " → " << c.to << (c.nonlinear ? " nonlinear" : ""));
        CPanpotParams params;
        params.mode = CPanpotParams::Crossfade;
        params.from = c.from;
        params.to = c.to;
        params.nonlinear = c.nonlinear;
        params.pan = -1000; // ignored in Crossfade mode
        auto result = Applied(*sound, FactoryOf(params));
        // The integer division cuts the ends to whole percents, as in Pan mode. The step is from
        // minus to, so it is subtracted below: −100 to 100 over 2000 frames gives a step of −0.1.
        const double from = c.from / 10, to = c.to / 10, step = (from - to) / n;
        for (int f = 0; f < n; ++f) {
            double gl, gr;
            // Counting from f + 1 puts the first frame one step past the start and the last frame
            // exactly on the end position.
            PanReference(from - (f + 1) * step, c.nonlinear, gl, gr);
            ASSERT_NEAR(result->GetSample(0, f), RoundedStore(30000 * gl, -32768, 32767), 1) << f;
            ASSERT_NEAR(result->GetSample(1, f), RoundedStore(30000 * gr, -32768, 32767), 1) << f;
        }
        // On the full linear sweep these three frames have exact answers, so no tolerance is
        // given. The first frame stands at −99.9, a right gain of 0.001 and a value of 30; frame
        // 999 stands at 0; frame 1999 stands at 100, where the left gain is 0.
        if (c.from == -1000 && !c.nonlinear) {
            EXPECT_EQ(result->GetSample(1, 0), RoundedStore(30000 * 2.0 / n, -32768, 32767)) << "gain 2 ÷ frames at the first frame";
            EXPECT_EQ(result->GetSample(0, n / 2 - 1), 30000) << "the left untouched up to the middle";
            EXPECT_EQ(result->GetSample(0, n - 1), 0) << "silence at the last frame";
        }
    }
}

TEST(Dynamics, TheCurveLimitsGatesAndClipsOnTheSoundsOwnScale)
{
    struct Case {
        const char* what;
        CDynamicsParams params;
    };
    // The three numbers are threshold, slope above it and slope below it. A slope of 0 above holds
    // everything past the threshold at one level; a slope of 0 below silences what stays under it.
    const Case cases[] = {
        {"identity", {0.5f, 1, 1}},  {"limiter", {0.5f, 0, 1}},   {"gate", {0.5f, 1, 0}},
        {"expander", {0.25f, 2, 3}}, {"compressor", {0.1f, 0.25f, 1.5f}},
    };
    for (int bits : {16, 8}) {
        // The threshold is a share of the sound's own full scale: 0.5 means 16384 in a 16-bit
        // sound and 64 in an 8-bit one.
        const double scale = bits == 16 ? 32768 : 128;
        const int hi = bits == 16 ? 32767 : 127, lo = -hi - 1;
        // Values over the whole scale, both signs.
        auto sound = MakeSound(2, bits, 8000, 512, [&](int c, int f) { return static_cast<int>((f - 256) / 256.0 * scale * (c ? -1 : 1)); });
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << bits << " bits");
            auto result = Applied(*sound, FactoryOf(c.params));
            // With both slopes at 1 the offset vanishes, so the sound has to come back unchanged,
            // without the tolerance of the general check.
            if (std::string(c.what) == "identity") {
                EXPECT_EQ(ChannelValues(*result, 0), ChannelValues(*sound, 0));
            }
            const double t = c.params.threshold, a = c.params.above, b = c.params.below;
            for (int ch = 0; ch < 2; ++ch)
                for (int f = 0; f < 512; ++f) {
                    const double x = sound->GetSample(ch, f), s = x < 0 ? -1 : 1;
                    // The added (b − a) × T term makes the two lines meet at the threshold. For
                    // the expander at 16 bits the knee is 8192: below it 3 × 8192 = 24576, above
                    // it 2 × 8192 + 8192 = 24576 as well.
                    double y = std::abs(x) / scale > t ? a * x + (b - a) * s * t * scale : b * x;
                    y = std::clamp(y, double(lo), double(hi));
                    // Single and double precision may fall either side of a half.
                    ASSERT_NEAR(result->GetSample(ch, f), RoundedStore(y, lo, hi), 1) << ch << " " << f;
                }
        }
    }
    // 30000 with T = 0.5, b = 1, a = 2 comes to 43616 and is clipped.
    auto loud = MakeSound(1, 16, 8000, 1, [](int, int) { return 30000; });
    // 2 × 30000 + (1 − 2) × 0.5 × 32768 = 60000 − 16384.
    EXPECT_EQ(Applied(*loud, FactoryOf(CDynamicsParams{0.5f, 2, 1}))->GetSample(0, 0), 32767);
}

// The plot runs from 5 to 245 on both axes with y growing downward, so the threshold is (x − 5) ÷
// 240 and the untouched knee at (125, 125) gives 0.5. The steps build on each other: the handle
// chosen by one Track call stays chosen for the next.
TEST(DynamicsCurve, HandlesMoveByTheirRulesAndGiveThresholdAndSlopes)
{
    CDynamicsCurve curve;
    CDynamicsParams p = curve.Params();
    EXPECT_EQ(p.threshold, 0.5f);
    EXPECT_EQ(p.above, 1.0f);
    EXPECT_EQ(p.below, 1.0f);

    // The knee to x = 65 (T = 0.25), S and E where they are.
    EXPECT_FALSE(curve.Track(125, 125)) << "a press on the knee chooses it";
    EXPECT_EQ(curve.Selected(), CDynamicsCurve::Knee);
    EXPECT_TRUE(curve.Track(65, 100));
    p = curve.Params();
    EXPECT_FLOAT_EQ(p.threshold, 0.25f);
    // 60 is the knee's distance from S at x = 5, and 180 its distance from E at x = 245.
    EXPECT_FLOAT_EQ(p.below, std::abs((100.0f - 245.0f) / 60.0f));
    EXPECT_FLOAT_EQ(p.above, std::abs((5.0f - 100.0f) / 180.0f));

    // A click beside every handle moves the last one chosen; outside the plot nothing moves.
    EXPECT_TRUE(curve.Track(200, 150));
    EXPECT_EQ(curve.At(CDynamicsCurve::Knee), (CDynamicsCurve::Point{200, 150}));
    EXPECT_FALSE(curve.Track(245, 150)) << "the right edge is outside";
    EXPECT_FALSE(curve.Track(100, 260));

    // The knee never reaches the left edge, so the slope below always exists.
    EXPECT_TRUE(curve.Track(5, 150));
    EXPECT_GT(curve.Params().threshold, 0.0f);
    EXPECT_TRUE(std::isfinite(curve.Params().below));

    // E moves up and down only: down to the knee's height it makes a limiter.
    EXPECT_TRUE(curve.Track(241, 6)) << "E's hit box reaches into the plot";
    EXPECT_EQ(curve.Selected(), CDynamicsCurve::End);
    // This press chose E and also moved it from y = 5 to 6, hence the true from Track; its x stays
    // at 245.
    EXPECT_EQ(curve.At(CDynamicsCurve::End), (CDynamicsCurve::Point{245, 6}));
    EXPECT_TRUE(curve.Track(30, 150));
    EXPECT_EQ(curve.At(CDynamicsCurve::End), (CDynamicsCurve::Point{245, 150}));
    EXPECT_EQ(curve.Params().above, 0.0f);

    curve.Reset();
    EXPECT_EQ(curve.At(CDynamicsCurve::Start), (CDynamicsCurve::Point{5, 245}));
    EXPECT_EQ(curve.Selected(), CDynamicsCurve::None);
}

} // namespace
} // namespace velar::test
