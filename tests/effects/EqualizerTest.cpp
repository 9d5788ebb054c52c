// The graphic equalizer: band gains, labels at every rate, the transfer function, and the
// processing against the same filters worked in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/effects/EffectTestSupport.h"

namespace velar::test {
namespace {

// One column per band: kC0 scales the input, while kA1 and kA2 weight the band's last two states,
// which are fed back.
const double kC0[] = {0.002557974, 0.0063700872, 0.016800761, 0.040857822, 0.09140073, 0.18456729, 0.3760778};
const double kA1[] = {-1.9948112, -1.986806, -1.963206, -1.8988473, -1.7119923, -1.0703824, 0.66952884};
const double kA2[] = {0.99488407, 0.9872598, 0.9663985, 0.91828436, 0.8171985, 0.63086545, 0.24784437};

// Each channel: x plus the seven band outputs times their gains, filters from rest; then
// scaled to the input's peak (a silent result leaves the channel as it was).
std::vector<double> EqualizerReference(const std::vector<int>& x, const CEqualizerParams& p)
{
    // The two previous states of each band, zero at the start because the filters begin at rest.
    double w1[7] = {}, w2[7] = {};
    std::vector<double> y;
    double inPeak = 0, outPeak = 0;
    for (int v : x) {
        double out = v;
        for (int k = 0; k < 7; ++k) {
            // The coefficients are rounded to float first, so the reference differs from
            // single-precision processing in its arithmetic and not in its filters.
            const double w = double(float(kC0[k])) * v - double(float(kA1[k])) * w1[k] - double(float(kA2[k])) * w2[k];
            // The gain is 10 to the power of -position / 200: -400 gives 100, 0 gives 1 and 400
            // gives 0.01. A band at 0 is therefore still added to the input, not left out. Taking
            // w - w2 cancels a constant input once the filter has settled.
            out += std::pow(10.0, -p.positions[static_cast<size_t>(k)] * 0.005) * (w - w2[k]);
            // The older state must take over w1 before w1 is overwritten, and both only after the
            // output has used w2.
            w2[k] = w1[k];
            w1[k] = w;
        }
        y.push_back(out);
        inPeak = std::max(inPeak, std::abs(double(v)));
        outPeak = std::max(outPeak, std::abs(out));
    }
    // Levelling needs both peaks and so waits until the whole channel is filtered: with an input
    // peak of 16000 and an output peak of 32000 each value is halved. An output peak of zero would
    // mean dividing by zero.
    for (size_t i = 0; i < y.size(); ++i) y[i] = outPeak > 0 ? y[i] / outPeak * inPeak : x[i];
    return y;
}

TEST(Equalizer, FiltersEachChannelFromRestAndLevelsItToItsInputPeak)
{
    const std::array<int, 7> settings[] = {{0, 0, 0, 0, 0, 0, 0}, {-400, 0, 120, 400, -55, 7, 300}, {400, 400, 400, 400, 400, 400, 400}};
    for (const auto& positions : settings) {
        CEqualizerParams p;
        p.positions = positions;
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << positions[0] << "," << positions[1] << "… " << channels << " channels");
            // Equal channels: a filter state shared between them would make them differ.
            auto sound = MakeSound(channels, 16, 44100, 8000, [](int, int f) {
                // The three parts add up to at most 9000 + 6000 + 1000 = 16000, well inside 16
                // bits.
                return static_cast<int>(9000 * std::sin(f * 0.031) + 6000 * std::sin(f * 0.0021) + ((f * 7919) % 2001) - 1000);
            });
            auto result = Applied(*sound, FactoryOf(p));
            for (int ch = 0; ch < channels; ++ch) {
                const auto expected = EqualizerReference(ChannelValues(*sound, ch), p);
                // One step of tolerance is needed because truncation turns a tiny difference
                // between float and double into a whole step when the value lies near an integer.
                for (int f = 0; f < 8000; ++f)
                    ASSERT_NEAR(result->GetSample(ch, f), TruncatedStore(expected[static_cast<size_t>(f)], -32768, 32767), 1) << ch << " " << f;
            }
            if (channels == 2) {
                EXPECT_EQ(ChannelValues(*result, 0), ChannelValues(*result, 1));
            }
        }
    }
    // A silent channel stays as it is; the other is filtered.
    auto half = MakeSound(2, 16, 44100, 2000, [](int c, int f) { return c ? 0 : (f % 50) * 300 - 7500; });
    // Only the first band is set, to a gain of about 31.6; the other six stay at 0, a gain of 1.
    auto result = Applied(*half, FactoryOf(CEqualizerParams{{-300}}));
    EXPECT_EQ(ChannelValues(*result, 1), ChannelValues(*half, 1));
    EXPECT_NE(ChannelValues(*result, 0), ChannelValues(*half, 0));
}

TEST(Equalizer, GainsAndLabelsFollowTheSlidersAndTheRate)
{
    CEqualizerParams p;
    p.positions[3] = -400;
    // Both ends of the slider are checked: -400 is the strongest boost and 400 the deepest cut.
    // Band 0 was not touched and must have a gain of exactly 1.
    EXPECT_NEAR(p.Gain(3), 100.0f, 1e-3);
    p.positions[3] = 400;
    EXPECT_NEAR(p.Gain(3), 0.01f, 1e-7);
    EXPECT_EQ(p.Gain(0), 1.0f);

    struct Labels {
        int rate;
        std::array<const char*, 7> texts;
    };
    // The filter coefficients are fixed, so the frequency a band acts on moves with the sample
    // rate: 60Hz at 44100 becomes 30Hz at 22050 and 15Hz at 11025.
    for (const Labels& l : {Labels{44100, {"60Hz", "150Hz", "400Hz", "1kHz", "2.4kHz", "6kHz", "15kHz"}},
                            Labels{32000, {"44Hz", "109Hz", "290Hz", "726Hz", "1.7kHz", "4.4kHz", "10kHz"}},
                            Labels{22050, {"30Hz", "75Hz", "200Hz", "500Hz", "1.2kHz", "3kHz", "7.5kHz"}},
                            Labels{48000, {"65Hz", "163Hz", "435Hz", "1.1kHz", "2.6kHz", "6.5kHz", "16kHz"}},
                            Labels{11025, {"15Hz", "38Hz", "100Hz", "250Hz", "600Hz", "1.5kHz", "3.8kHz"}},
                            Labels{96000, {"131Hz", "327Hz", "871Hz", "2.2kHz", "5.2kHz", "13kHz", "33kHz"}}})
        for (int k = 0; k < 7; ++k) EXPECT_EQ(EqualizerBandLabel(k, l.rate), l.texts[static_cast<size_t>(k)]) << l.rate << " band " << k;
}

TEST(Equalizer, TheResponseIsWhatTheFiltersDoToASteadySine)
{
    CEqualizerParams p;
    p.positions = {-200, 150, 0, -400, 300, -100, 250};
    const EffectFormat format{44100, 16, 1, 1 << 16};
    for (double hz : {60.0, 150.0, 1000.0, 3100.0, 15000.0}) {
        std::string why;
        auto eq = FactoryOf(p)(format, why);
        CFloatBlock block;
        ASSERT_TRUE(block.Allocate(44100, 16, 1, 1 << 16));
        for (int i = 0; i < block.Frames(); ++i) block.Left()[i] = static_cast<float>(1000 * std::sin(2 * std::numbers::pi * hz * i / 44100));
        // The block is filtered in place by calling Process directly. Levelling to the input's
        // peak would bring every sine back to an amplitude of 1000 and hide the gain being
        // measured.
        eq->Process(block);
        // The steady second half: its amplitude over the input's.
        float amplitude = 0;
        // The slowest band has a kA2 of about 0.995, so its start-up shrinks by about 0.9974 a
        // sample and is long gone after 32768 samples.
        for (int i = block.Frames() / 2; i < block.Frames(); ++i) amplitude = std::max(amplitude, std::abs(block.Left()[i]));
        // The response is complex, so its magnitude is compared, and the tolerance is one percent
        // of it because gains differ widely between frequencies.
        EXPECT_NEAR(amplitude / 1000.0, std::abs(EqualizerResponse(p.Gains(), hz, 44100)), 0.01 * std::abs(EqualizerResponse(p.Gains(), hz, 44100)))
            << hz << " Hz";
    }
}

} // namespace
} // namespace velar::test
