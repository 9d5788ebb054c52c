// Reverberation: its tap table and filters, and the whole processing against the block
// algorithm it comes from, worked in double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/effects/EffectTestSupport.h"

namespace velar::test {
namespace {

// Checks the numbers the tuning derives from the parameters, apart from any sound. With early =
// 120 at 44100 Hz the first tap is 120 ÷ 10 = 12 ms, 529.2 frames cut to 529, and the seventh is
// half of that, 264.
TEST(ReverbTuning, TapsOfTheEdgeCasesAndTheSwitchesOfTheLateReverberation)
{
    CReverbParams p;
    p.early = 120;
    p.reflections = 6;
    CReverbTuning t = CReverbTuning::Of(p, 44100);
    const int delays[] = {529, 661, 1323, 1764, 3528, 4410, 264};
    for (int j = 0; j < 7; ++j) EXPECT_EQ(t.taps[static_cast<size_t>(j)].delay, delays[j]) << j;
    EXPECT_EQ(t.maxDelay, 4410);
    // The longest tap less 50 ms: 4410 − 2205.
    EXPECT_EQ(t.lateOffset, 2205);
    // Between each two delays in order, the mean; the earliest gets the two largest gains.
    const int between[] = {(264 + 529) / 2, (529 + 661) / 2, (661 + 1323) / 2, (1323 + 1764) / 2, (1764 + 3528) / 2, (3528 + 4410) / 2};
    // Gains are ranked apart from the delays, largest first: 1.0, 0.95, 0.9, 0.8, 0.75, 0.6, 0.56.
    // Each new tap takes the mean of two neighbours in that ranking, so the shortest gap gets
    // 0.975.
    const float gains[] = {(1.0f + 0.95f) * 0.5f, (0.95f + 0.9f) * 0.5f, (0.9f + 0.8f) * 0.5f, (0.8f + 0.75f) * 0.5f, (0.75f + 0.6f) * 0.5f, (0.6f + 0.56f) * 0.5f};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(t.taps[static_cast<size_t>(7 + k)].delay, between[k]) << k;
        EXPECT_FLOAT_EQ(t.taps[static_cast<size_t>(7 + k)].gain, gains[k]) << k;
    }

    // The defaults: delay 0 with 0.95, 0.975 and 0.475, delay 1 with 1.0; the late part one
    // frame after the combs.
    t = CReverbTuning::Of(CReverbParams{}, 44100);
    std::vector<std::pair<int, float>> taps;
    for (const auto& tap : t.taps)
        if (tap.gain != 0) taps.emplace_back(tap.delay, tap.gain);
    // Sorting by delay and then gain makes the comparison independent of where in the table the
    // sounding taps sit.
    std::sort(taps.begin(), taps.end());
    const std::vector<std::pair<int, float>> expected = {{0, 0.475f}, {0, 0.95f}, {0, 0.975f}, {1, 1.0f}};
    EXPECT_EQ(taps, expected);
    // The longest tap is 1 frame, so taking off 2205 would go below zero; the offset is held at 1.
    EXPECT_EQ(t.lateOffset, 1);
    EXPECT_EQ(t.combDelay, (std::array<int, 6>{2205, 2866, 3307, 3748, 4189, 5292}));
    for (double g : t.combGain) EXPECT_EQ(g, 0.0) << "no reverberation time, no feedback";

    struct Switch {
        int late;
        bool allpass;
        int lowpass;
    };
    // Each limit is tried on both sides: the allpasses come on at 1700, the low-pass changes class
    // at 2000 and again at 4000.
    for (const Switch& s : {Switch{1699, false, 0}, Switch{1700, true, 0}, Switch{1999, true, 0}, Switch{2000, true, 1},
                            Switch{3999, true, 1}, Switch{4000, true, 2}}) {
        p = {};
        p.late = s.late;
        t = CReverbTuning::Of(p, 44100);
        EXPECT_EQ(t.allpass, s.allpass) << s.late;
        EXPECT_EQ(t.lowpassClass, s.lowpass) << s.late;
        EXPECT_DOUBLE_EQ(t.combGain[0], std::pow(0.001, 0.07 / double(float(s.late) * 0.001f))) << s.late;
    }
    // A sound at 10 Hz still has a frame in every delay line.
    t = CReverbTuning::Of(CReverbParams{}, 10);
    // At 10 Hz the shortest comb, 0.05 s, is half a frame and would be cut to 0, leaving a ring
    // with nothing to read.
    for (int d : t.combDelay) EXPECT_GE(d, 1);
    for (int d : t.allpassDelay) EXPECT_GE(d, 1);
}

// The block algorithm: blocks of 32768 frames, early reflections carried into the next block
// with factor +1, six combs with their low-pass history, four allpasses, the late part carried
// S frames; mixed, then levelled to the ceiling.
std::vector<std::vector<double>> ReverbReference(const std::vector<std::vector<int>>& input, const CReverbParams& p, int rate, double ceiling)
{
    const double divisors[] = {10, 8, 4, 3, 1.5, 1.2}, reflectionGains[] = {0.95, 0.9, 0.75, 0.8, 0.6, 0.56};
    const double combDelays[] = {0.05, 0.065, 0.075, 0.085, 0.095, 0.12}, decays[] = {0.07, 0.065, 0.6, 0.055, 0.05, 0.045};
    // One row for each low-pass class. Every row adds up to 1 or very nearly so, which leaves the
    // strength of the comb feedback to G.
    const double lowpass[3][8] = {{0.0014, -0.0319, 0.0481, 0.4824, 0.4824, 0.0481, -0.0319, 0.0014},
                                  {0.006, 0.0429, 0.1627, 0.2884, 0.2884, 0.1627, 0.0429, 0.006},
                                  {0.0083, 0.0472, 0.1638, 0.2806, 0.2806, 0.1638, 0.0472, 0.0083}};
    const double allpassDelays[] = {0.006, 0.0091, 0.0099, 0.0107}, allpassGains[] = {0.7, 0.683, 0.678, 0.671};

    // Slots 0 to 5 are the reflections, 6 the extra early tap, 7 to 12 the taps between.
    // Reflections not asked for keep delay 0 and gain 0, and still take part in the sorting below.
    int t[13] = {};
    double g[13] = {};
    for (int j = 0; j < p.reflections; ++j) {
        // The single-precision constants matter because the product is truncated: 120 ÷ 1.2 at
        // 44100 Hz falls almost exactly on 4410, where the last bits decide between 4410 and 4409.
        t[j] = static_cast<int>(p.early / double(float(divisors[j])) * rate * double(0.001f));
        g[j] = float(reflectionGains[j]);
    }
    t[6] = t[0] ? t[0] / 2 : 1;
    g[6] = 1;
    std::vector<int> s(t, t + 7);
    std::vector<double> h(g, g + 7);
    std::sort(s.begin(), s.end());
    std::sort(h.begin(), h.end());
    // s and h are both ascending, so h[6 − k] walks down from the largest gain while s[k] walks up
    // from the shortest delay.
    for (int k = 0; k < 6; ++k) {
        t[7 + k] = (s[k] + s[k + 1]) / 2;
        g[7 + k] = float((h[6 - k] + h[5 - k]) * 0.5);
    }
    const int maxT = s[6];
    // The shortest comb first speaks after 50 ms, so this offset brings the late part in at about
    // the longest early tap: 2205 + 2205 = 4410 in the tuning test.
    int S = maxT - static_cast<int>(rate * 0.05);
    if (S <= 0) S = 1;
    const int cls = p.late < 2000 ? 0 : p.late < 4000 ? 1 : 2;
    const double rs = float(p.late) * 0.001f;
    int D[6], A[4];
    double G[6];
    for (int k = 0; k < 6; ++k) {
        D[k] = std::max(1, static_cast<int>(rate * combDelays[k]));
        // With no reverberation time rs is 0, the exponent is infinite and the power comes to 0,
        // so the combs give a single echo without feedback.
        G[k] = std::pow(0.001, decays[k] / rs);
    }
    for (int j = 0; j < 4; ++j) A[j] = std::max(1, static_cast<int>(rate * allpassDelays[j]));

    const size_t channels = input.size(), frames = input[0].size();
    std::vector<std::vector<double>> out(channels, std::vector<double>(frames));
    // Carries, rings and filter history belong to one channel and outlive the block loop; the
    // channels meet only in the final levelling.
    for (size_t c = 0; c < channels; ++c) {
        std::vector<double> earlyCarry(static_cast<size_t>(maxT) + 1), lateCarry(static_cast<size_t>(S));
        std::vector<std::vector<double>> ring(6), history(6, std::vector<double>(8)), allpass(4);
        std::vector<size_t> pos(6), apos(4);
        for (int k = 0; k < 6; ++k) ring[static_cast<size_t>(k)].assign(static_cast<size_t>(D[k]), 0);
        for (int j = 0; j < 4; ++j) allpass[static_cast<size_t>(j)].assign(static_cast<size_t>(A[j]), 0);
        for (size_t start = 0; start < frames; start += 32768) {
            const int b = static_cast<int>(std::min<size_t>(32768, frames - start));
            std::vector<double> x(static_cast<size_t>(b)), er(static_cast<size_t>(b)), sum(static_cast<size_t>(b));
            for (int i = 0; i < b; ++i) x[static_cast<size_t>(i)] = input[c][start + static_cast<size_t>(i)];
            // Takes over what the previous block's taps left past its end, and clears each slot
            // because the taps of this block add into the same array.
            for (int i = 0; i < std::min(maxT, b); ++i) {
                er[static_cast<size_t>(i)] = earlyCarry[static_cast<size_t>(i)];
                earlyCarry[static_cast<size_t>(i)] = 0;
            }
            for (int k = 0; k < 13; ++k) {
                // Each tap is split at the block's end. A tap of 800 frames in a full block writes
                // frames 800 to 32767 here, and the next line puts the remaining 800 into the
                // carry.
                for (int n = t[k]; n < b; ++n) er[static_cast<size_t>(n)] += x[static_cast<size_t>(n - t[k])] * g[k] / 5;
                for (int n = std::max(t[k], b); n < b + t[k]; ++n) earlyCarry[static_cast<size_t>(n - b)] += x[static_cast<size_t>(n - t[k])] * g[k] / 5;
            }
            for (int k = 0; k < 6; ++k) {
                auto& r = ring[static_cast<size_t>(k)];
                auto& hist = history[static_cast<size_t>(k)];
                for (int n = 0; n < b; ++n) {
                    const double y = r[pos[k]];
                    // Shifts the history one place; the oldest value lands in front and is
                    // overwritten by the newest.
                    std::rotate(hist.rbegin(), hist.rbegin() + 1, hist.rend());
                    hist[0] = y;
                    double acc = 0;
                    for (int m = 0; m < 8; ++m) acc += lowpass[cls][m] * hist[static_cast<size_t>(m)];
                    // The low-pass sits only in the feedback. What goes into the sum is y as read,
                    // before filtering, and reading before writing makes the delay exactly D[k]
                    // frames.
                    r[pos[k]] = G[k] * acc + x[static_cast<size_t>(n)];
                    pos[k] = (pos[k] + 1) % r.size();
                    sum[static_cast<size_t>(n)] += y;
                }
            }
            // rs holds a single-precision product, which for 1700 lies just above 1.7, so this
            // test lets 1700 in and keeps 1699 out, as the tuning's switch does.
            if (rs > 1.7) {
                for (int j = 0; j < 4; ++j) {
                    auto& r = allpass[static_cast<size_t>(j)];
                    for (int n = 0; n < b; ++n) {
                        const double v = sum[static_cast<size_t>(n)];
                        const double y = -allpassGains[j] * v + r[apos[j]];
                        r[apos[j]] = allpassGains[j] * y + v;
                        apos[j] = (apos[j] + 1) % r.size();
                        // The allpasses run in series: each one replaces the sum that the next one
                        // reads.
                        sum[static_cast<size_t>(n)] = y;
                    }
                }
            }
            for (int i = 0; i < b; ++i) {
                if (i < S) er[static_cast<size_t>(i)] += lateCarry[static_cast<size_t>(i)];
                else er[static_cast<size_t>(i)] += sum[static_cast<size_t>(i - S)] / 5;
            }
            // Has to follow the loop above, which still reads the old carry. It also needs S to be
            // no longer than the block, or i − S would start before the sum; here the shortest
            // block is 40000 − 32768 = 7232 frames and S is at most 933.
            for (int i = b; i < b + S; ++i) lateCarry[static_cast<size_t>(i - b)] = sum[static_cast<size_t>(i - S)] / 5;
            for (int i = 0; i < b; ++i)
                out[c][start + static_cast<size_t>(i)] = (p.wet * er[static_cast<size_t>(i)] + p.dry * x[static_cast<size_t>(i)]) * 0.01;
        }
    }
    // One peak for all channels keeps their balance, and a sound already under the ceiling is not
    // raised.
    double peak = 0;
    for (const auto& ch : out)
        for (double v : ch) peak = std::max(peak, std::abs(v));
    if (peak > ceiling)
        for (auto& ch : out)
            for (double& v : ch) v *= ceiling / peak;
    return out;
}

TEST(Reverb, FollowsTheBlockAlgorithmAcrossBlocksAndLevelsToTheCeiling)
{
    struct Case {
        CReverbParams params;
        int rate, bits, channels;
    };
    // Over 32768 frames, so the carries between blocks count; loud enough to be levelled.
    const Case cases[] = {
        {{120, 2500, 300, 700, 6}, 8000, 16, 2},
        {{45, 900, 500, 500, 3}, 11025, 16, 1},
        {{0, 0, 500, 500, 1}, 8000, 16, 1},   // the defaults: dry and wet times 5, levelled
        {{200, 4500, 1000, 0, 6}, 8000, 16, 1}, // dry only: times 10
        {{80, 1800, 400, 600, 4}, 8000, 8, 2},  // an 8-bit sound is held to its own range
    };
    for (const Case& c : cases) {
        const CReverbParams& p = c.params;
        SCOPED_TRACE(testing::Message() << p.early << "/" << p.late << "/" << p.dry << "/" << p.wet << "/" << p.reflections << " at "
                                        << c.rate << ", " << c.bits << " bits");
        const int frames = 40000, scale = c.bits == 16 ? 20000 : 80;
        // Bursts of noise with silence between, so the tails show.
        auto sound = MakeSound(c.channels, c.bits, c.rate, frames, [&](int ch, int f) {
            // Noise for 3000 frames, then 9000 of silence: the bursts start at 0, 12000, 24000 and
            // 36000.
            const bool burst = (f / 3000) % 4 == 0;
            // The subtraction wraps in unsigned arithmetic and the cast to int brings back the
            // negative numbers, giving −1000 to 1000 before scaling.
            return burst ? static_cast<int>((static_cast<unsigned>(f * 7919 + ch * 104729) % 2001) - 1000) * scale / 1000 : 0;
        });
        std::vector<std::vector<int>> input;
        for (int ch = 0; ch < c.channels; ++ch) input.push_back(ChannelValues(*sound, ch));
        const double ceiling = c.bits == 16 ? 32767 : 127;
        const auto expected = ReverbReference(input, p, c.rate, ceiling);
        const std::vector<float> out = Processed(*sound, FactoryOf(p));
        double worst = 0, peak = 0;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int f = 0; f < frames; ++f) {
                // The values are interleaved floats, not stored samples, so no rounding to whole
                // numbers hides a difference.
                const float v = out[static_cast<size_t>(f * c.channels + ch)];
                worst = std::max(worst, std::abs(v - expected[static_cast<size_t>(ch)][static_cast<size_t>(f)]));
                peak = std::max(peak, double(std::abs(v)));
            }
        // The allowance grows with the range: about 0.66 for 16 bits, about 0.0025 for 8.
        EXPECT_LT(worst, ceiling * 2e-5) << "largest difference from the block algorithm";
        EXPECT_LE(peak, ceiling + 0.01);
    }
}

} // namespace
} // namespace velar::test
