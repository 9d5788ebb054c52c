/*
 * Adds reverberation by mixing a sound with delayed copies of itself. CReverbTuning::Of derives
 * delays and gains from the settings, and Retuned packs the early taps into the arrays the inner
 * loop reads. For each channel ProcessChannel stores the input in a delay line, sums the taps,
 * runs the combs and, for long times, the allpasses, then mixes the late part in after an offset.
 * The delay lines carry the tail between blocks, so blocks must arrive in order until Restart
 * clears them.
 */
#include "effects/ReverbEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velar {
namespace {

constexpr float kReflectionDivisors[6] = {10.0f, 8.0f, 4.0f, 3.0f, 1.5f, 1.2f};
constexpr float kReflectionGains[6] = {0.95f, 0.9f, 0.75f, 0.8f, 0.6f, 0.56f};
constexpr double kCombDelays[6] = {0.05, 0.065, 0.075, 0.085, 0.095, 0.12};
constexpr double kCombDecays[6] = {0.07, 0.065, 0.6, 0.055, 0.05, 0.045};
// Each row sums to about 1, so at low frequencies a comb's loop gain is its own feedback gain,
// which stays below 1 and lets the tail die away.
constexpr float kLowpass[3][8] = {
    {0.0014f, -0.0319f, 0.0481f, 0.4824f, 0.4824f, 0.0481f, -0.0319f, 0.0014f},
    {0.006f, 0.0429f, 0.1627f, 0.2884f, 0.2884f, 0.1627f, 0.0429f, 0.006f},
    {0.0083f, 0.0472f, 0.1638f, 0.2806f, 0.2806f, 0.1638f, 0.0472f, 0.0083f},
};
constexpr double kAllpassDelays[4] = {0.006, 0.0091, 0.0099, 0.0107};
constexpr double kAllpassGains[4] = {0.7, 0.683, 0.678, 0.671};
// Early and late parts are both divided by this before the mix.
constexpr float kPartDivisor = 5.0f;

// At least 1, because the piece loops in ProcessChannel advance by a delay and would never end on
// 0.
int Frames(double seconds, int rate) { return std::max(1, static_cast<int>(rate * seconds)); }

// Two combs over m frames (m no more than either delay): each line's new values from its own
// values d frames and more before, through the symmetric low-pass (four products instead of
// eight); their outputs added to sum.
void CombPair(float* __restrict w0, float* __restrict w1, int d0, int d1, float g0, float g1, const float* lp,
              const float* __restrict in, float* __restrict sum, int m)
{
    // With m no larger than the delay, the newest value read, w0[i - d0], lies before w0[0]; the
    // oldest is d0 + 7 frames back.
    const float* y0 = w0 - d0;
    const float* y1 = w1 - d1;
    const float l0 = lp[0], l1 = lp[1], l2 = lp[2], l3 = lp[3];
    for (int i = 0; i < m; ++i) {
        const float h0 = l0 * (y0[i] + y0[i - 7]) + l1 * (y0[i - 1] + y0[i - 6]) + l2 * (y0[i - 2] + y0[i - 5]) + l3 * (y0[i - 3] + y0[i - 4]);
        const float h1 = l0 * (y1[i] + y1[i - 7]) + l1 * (y1[i - 1] + y1[i - 6]) + l2 * (y1[i - 2] + y1[i - 5]) + l3 * (y1[i - 3] + y1[i - 4]);
        sum[i] += y0[i] + y1[i];
        w0[i] = g0 * h0 + in[i];
        w1[i] = g1 * h1 + in[i];
    }
}

} // namespace

CReverbTuning CReverbTuning::Of(const CReverbParams& params, int rate)
{
    CReverbTuning t;
    const int early = std::clamp(params.early, 0, CReverbParams::kEarlyMax);
    const int reflections = std::clamp(params.reflections, CReverbParams::kReflectionsMin, CReverbParams::kReflectionsMax);
    int delay[7] = {};
    float gain[7] = {};
    // Worked in double from the single-precision constants: 120 ms ÷ 1.2 at 44.1 kHz must come
    // to 4410 frames, not 4409.
    for (int j = 0; j < reflections; ++j) {
        delay[j] = static_cast<int>(double(early) / double(kReflectionDivisors[j]) * rate * double(0.001f));
        gain[j] = kReflectionGains[j];
    }
    delay[6] = delay[0] ? delay[0] / 2 : 1;
    gain[6] = 1.0f;
    // Delays and gains are sorted apart, so a gain no longer belongs to its delay. For 120 ms, six
    // reflections and 44.1 kHz the delays become 264, 529, 661, 1323, 1764, 3528 and 4410; the
    // first tap between them falls at 396 with the gain (1 + 0.95) / 2 = 0.975.
    int sortedDelay[7];
    float sortedGain[7];
    std::copy(delay, delay + 7, sortedDelay);
    std::copy(gain, gain + 7, sortedGain);
    std::sort(sortedDelay, sortedDelay + 7);
    std::sort(sortedGain, sortedGain + 7);
    for (int j = 0; j < 7; ++j) t.taps[j] = {delay[j], gain[j]};
    // Between each two neighbouring delays one more tap; the earliest gets the largest gains.
    for (int k = 0; k < 6; ++k)
        t.taps[7 + k] = {(sortedDelay[k] + sortedDelay[k + 1]) / 2, (sortedGain[6 - k] + sortedGain[5 - k]) * 0.5f};
    t.maxDelay = sortedDelay[6];

    const int late = std::clamp(params.late, 0, CReverbParams::kLateMax);
    t.lowpassClass = late < 2000 ? 0 : late < 4000 ? 1 : 2;
    const float seconds = static_cast<float>(late) * 0.001f;
    // The gain rises with the reverberation time: at 2 s the first comb gets 0.001 to the power
    // 0.07 / 2, about 0.785.
    for (int k = 0; k < 6; ++k) {
        t.combDelay[k] = Frames(kCombDelays[k], rate);
        // No reverberation time gives no feedback (0.001 to an infinite power).
        t.combGain[k] = std::pow(0.001, kCombDecays[k] / static_cast<double>(seconds));
    }
    // A time of exactly 1700 ms passes too, since 1.7 in single precision is slightly above the
    // double 1.7.
    t.allpass = static_cast<double>(seconds) > 1.7;
    for (int j = 0; j < 4; ++j) {
        t.allpassDelay[j] = Frames(kAllpassDelays[j], rate);
        t.allpassGain[j] = kAllpassGains[j];
    }
    // The shortest comb delay is also 50 ms, so the combs first sound together with the longest
    // early tap: at 44.1 kHz with maxDelay 4410 the offset is 2205, and 2205 + 2205 = 4410. When
    // maxDelay is no longer than the lead, the offset stays at 1.
    const int lead = static_cast<int>(rate * 0.05);
    t.lateOffset = t.maxDelay - lead > 0 ? t.maxDelay - lead : 1;
    t.dry = static_cast<float>(std::clamp(params.dry, 0, CReverbParams::kLevelMax));
    t.wet = static_cast<float>(std::clamp(params.wet, 0, CReverbParams::kLevelMax));
    return t;
}

CReverbProcessor::CReverbProcessor(const CReverbParams& params, const EffectFormat& format)
    : TEffectProcessor(format), m_tuning(CReverbTuning::Of(params, format.rate))
{
    // Sized for the longest settings, so that a change while the preview plays needs no new lines.
    CReverbParams longest;
    longest.early = CReverbParams::kEarlyMax;
    longest.reflections = CReverbParams::kReflectionsMax;
    const int reach = CReverbTuning::Of(longest, format.rate).maxDelay + 1;
    for (int c = 0; c < format.channels; ++c) {
        ChannelState state{CDelayLine(reach), CDelayLine(reach), {}, {}};
        // Comb and allpass delays depend on the rate alone, so a change of settings can't outgrow
        // these lines; the 7 extra frames are for the reach of the low-pass.
        for (int k = 0; k < 6; ++k) state.combs.emplace_back(m_tuning.combDelay[k] + 7);
        for (int j = 0; j < 4; ++j) state.allpasses.emplace_back(m_tuning.allpassDelay[j]);
        m_channels.push_back(std::move(state));
    }
    m_sum.resize(CDelayLine::kSpan);
    m_early.resize(CDelayLine::kSpan);
    Retuned();
}

// Must run after the taps of m_tuning change, or the early part keeps its old delays. With one
// reflection at 120 ms and 44.1 kHz the thirteen taps shrink to the delays 529, 264 and 0, the
// last with the merged gain (0.975 + 0.475) / 5 = 0.29, and one silent tap fills the group.
void CReverbProcessor::Retuned()
{
    m_tapDelay.clear();
    m_tapGain.clear();
    for (const CReverbTuning::Tap& tap : m_tuning.taps) {
        if (tap.gain == 0.0f) continue;
        const auto same = std::find(m_tapDelay.begin(), m_tapDelay.end(), tap.delay);
        if (same != m_tapDelay.end()) {
            m_tapGain[static_cast<size_t>(same - m_tapDelay.begin())] += tap.gain / kPartDivisor;
        } else {
            m_tapDelay.push_back(tap.delay);
            m_tapGain.push_back(tap.gain / kPartDivisor);
        }
    }
    while (m_tapDelay.size() % 4) {
        m_tapDelay.push_back(0);
        m_tapGain.push_back(0.0f);
    }
}

void CReverbProcessor::Restart()
{
    for (ChannelState& state : m_channels) {
        state.input.Clear();
        state.late.Clear();
        for (CDelayLine& line : state.combs) line.Clear();
        for (CDelayLine& line : state.allpasses) line.Clear();
    }
}

void CReverbProcessor::Process(CFloatBlock& block)
{
    for (int c = 0; c < block.Channels() && c < static_cast<int>(m_channels.size()); ++c) {
        float* x = block.Channel(c);
        for (int done = 0; done < block.Frames();) {
            // m_sum and m_early hold kSpan frames, so a longer block goes through in pieces.
            const int n = std::min(CDelayLine::kSpan, block.Frames() - done);
            ProcessChannel(m_channels[static_cast<size_t>(c)], x + done, n);
            done += n;
        }
    }
}

void CReverbProcessor::ProcessChannel(ChannelState& state, float* x, int n)
{
    const CReverbTuning& t = m_tuning;
    float* input = state.input.Reserve(n);
    // The line keeps the unprocessed input for later taps; x itself is overwritten by the mix at
    // the end.
    std::memcpy(input, x, static_cast<size_t>(n) * sizeof(float));

    float* __restrict early = m_early.data();
    std::fill(early, early + n, 0.0f);
    for (size_t k = 0; k < m_tapDelay.size(); k += 4) {
        const float* a = input - m_tapDelay[k];
        const float* b = input - m_tapDelay[k + 1];
        const float* c = input - m_tapDelay[k + 2];
        const float* d = input - m_tapDelay[k + 3];
        const float ga = m_tapGain[k], gb = m_tapGain[k + 1], gc = m_tapGain[k + 2], gd = m_tapGain[k + 3];
        for (int i = 0; i < n; ++i) early[i] += ga * a[i] + gb * b[i] + gc * c[i] + gd * d[i];
    }

    float* sum = m_sum.data();
    const float* lp = kLowpass[t.lowpassClass];
    float* lines[6];
    float gains[6];
    int shortest = t.combDelay[0];
    for (int k = 0; k < 6; ++k) {
        lines[k] = state.combs[static_cast<size_t>(k)].Reserve(n);
        gains[k] = static_cast<float>(t.combGain[k]);
        shortest = std::min(shortest, t.combDelay[k]);
    }
    // Every value of a comb depends only on its values at least its delay older, so pieces no
    // longer than the shortest delay have no dependence inside them; the combs run in pairs.
    for (int a = 0; a < n;) {
        const int m = std::min(shortest, n - a);
        std::fill(sum + a, sum + a + m, 0.0f);
        for (int k = 0; k < 6; k += 2)
            CombPair(lines[k] + a, lines[k + 1] + a, t.combDelay[k], t.combDelay[k + 1], gains[k], gains[k + 1], lp, input + a, sum + a, m);
        a += m;
    }

    if (t.allpass) {
        // In series: each allpass rewrites sum, which the next one reads. At 44.1 kHz the first
        // delay is 264 frames, and pieces of at most that length read only values already stored.
        for (int j = 0; j < 4; ++j) {
            const int d = t.allpassDelay[j];
            const float p = static_cast<float>(t.allpassGain[j]);
            float* line = state.allpasses[static_cast<size_t>(j)].Reserve(n);
            for (int a = 0; a < n;) {
                const int m = std::min(d, n - a);
                float* __restrict u = line + a;
                const float* __restrict old = line + a - d;
                float* __restrict v = sum + a;
                for (int i = 0; i < m; ++i) {
                    const float y = -p * v[i] + old[i];
                    u[i] = p * y + v[i];
                    v[i] = y;
                }
                a += m;
            }
        }
    }

    float* late = state.late.Reserve(n);
    std::memcpy(late, sum, static_cast<size_t>(n) * sizeof(float));
    const float* lateFrom = late - t.lateOffset;
    const float wet = t.wet, dry = t.dry, part = 1.0f / kPartDivisor;
    // The tap gains already hold the divisor, so only the late part takes it here. At a level of
    // 500 the dry value is multiplied by 5, so the result can pass the ceiling; LevelFactors gives
    // the factor that brings it back.
    for (int i = 0; i < n; ++i) x[i] = (wet * (early[i] + lateFrom[i] * part) + dry * x[i]) * 0.01f;
}

void CReverbProcessor::LevelFactors(const EffectPeaks& peaks, float factors[2]) const
{
    const float peak = m_format.channels == 2 ? std::max(peaks.out[0], peaks.out[1]) : peaks.out[0];
    const float ceiling = m_format.Ceiling();
    // One factor for both channels keeps their balance: a peak of 40000 against 32767 gives about
    // 0.819. Quieter results are not raised.
    factors[0] = factors[1] = peak > ceiling ? ceiling / peak : 1.0f;
}

} // namespace velar
