#pragma once
#include <array>
#include <vector>

#include "effects/DelayLine.h"
#include "effects/EffectProcessor.h"

namespace velar {

/// The settings of the Reverberation dialog.
struct CReverbParams {
    static constexpr int kEarlyMax = 200;   ///< ms
    static constexpr int kLateMax = 6000;   ///< ms
    static constexpr int kLevelMax = 1000;  ///< tenths of a percent
    static constexpr int kReflectionsMin = 1;
    static constexpr int kReflectionsMax = 6;
    int early = 0;       ///< early reflection time E, ms, 0 … kEarlyMax
    int late = 0;        ///< reverberation time R, ms, 0 … kLateMax
    int dry = 500;       ///< dry level D, tenths of a percent, 0 … kLevelMax
    int wet = 500;       ///< wet level W, likewise
    int reflections = 1; ///< number of early reflections N, kReflectionsMin … kReflectionsMax
};

/// What follows from the settings at a sample rate: the thirteen early taps, the comb and
/// allpass filters of the late reverberation and the offset at which it joins.
struct CReverbTuning {
    struct Tap {
        int delay = 0;     ///< frames
        float gain = 0.0f; ///< before the divisor 5
    };
    std::array<Tap, 13> taps{};
    int maxDelay = 0;         ///< the longest tap, maxT
    int lateOffset = 1;       ///< S: frames by which the late part follows
    int lowpassClass = 0;     ///< 0: R < 2 s, 1: R < 4 s, 2: longer
    std::array<int, 6> combDelay{};
    std::array<double, 6> combGain{};
    bool allpass = false;     ///< the four allpasses run (R over 1.7 s)
    std::array<int, 4> allpassDelay{};
    std::array<double, 4> allpassGain{};
    float dry = 500.0f;
    float wet = 500.0f;

    static CReverbTuning Of(const CReverbParams& params, int rate);
};

/// Reverberation, channel by channel: the thirteen early taps and, S frames later, six
/// parallel feedback combs with an eight-tap low-pass in each loop (then four series
/// allpasses for long times), both divided by 5, mixed with the dry signal as
/// (W × wet + D × dry) × 0.01. The whole result is scaled down to the sound's ceiling when
/// its peak passes it (32767, or 127 for an 8-bit sound).
class CReverbProcessor final : public TEffectProcessor<CReverbProcessor> {
public:
    /// Throws std::bad_alloc when the delay lines are refused.
    CReverbProcessor(const CReverbParams& params, const EffectFormat& format);
    void Restart() override;
    void Process(CFloatBlock& block) override;
    bool Levels() const override { return true; }
    void LevelFactors(const EffectPeaks& peaks, float factors[2]) const override;

    const CReverbTuning& Tuning() const { return m_tuning; }

private:
    friend class TEffectProcessor<CReverbProcessor>;
    struct ChannelState {
        CDelayLine input;
        CDelayLine late;
        std::vector<CDelayLine> combs;
        std::vector<CDelayLine> allpasses;
    };
    void ProcessChannel(ChannelState& state, float* x, int n);
    void Retuned();

    CReverbTuning m_tuning;
    /// The early taps as they run: equal delays merged, the divisor taken in, padded with
    /// silent taps to whole groups of four.
    std::vector<int> m_tapDelay;
    std::vector<float> m_tapGain;
    std::vector<ChannelState> m_channels;
    std::vector<float> m_sum;
    std::vector<float> m_early;
};

} // namespace velar
