#pragma once
#include "effects/EffectProcessor.h"

namespace velar {

/// The settings of the Panpot/Crossfade dialog. Positions are tenths of a percent, negative
/// toward the left; the processing uses whole percents (position ÷ 10, truncated).
struct CPanpotParams {
    enum Mode { Pan = 0, Crossfade = 1 };
    static constexpr int kMin = -1000;
    static constexpr int kMax = 1000;
    int mode = Pan;
    int pan = 0;        ///< kMin … kMax
    int from = 0;       ///< crossfade start, kMin … kMax
    int to = 0;         ///< crossfade end, kMin … kMax
    bool nonlinear = false;
};

/// Pan: a position p > 0 attenuates the left channel by (100 − p) %, p < 0 the right by
/// (100 + p) %; the other channel is never raised. Crossfade moves p from "from" to "to"
/// across the range (the first frame one step past "from", the last at "to"), linearly or,
/// nonlinear, with the law 0.01 × e^((100 − |p|) × 5 ÷ 109) (−40 dB at the ends, 1 at the
/// centre itself). Stereo sounds only.
class CPanpotProcessor final : public TEffectProcessor<CPanpotProcessor> {
public:
    CPanpotProcessor(const CPanpotParams& params, const EffectFormat& format);
    void Restart() override { m_nFrame = 0; }
    void Process(CFloatBlock& block) override;
    bool RoundsOnStore() const override { return true; }

    /// The gains of the left and right channel at pan position p (percent, −100 … 100).
    static void PanGains(double p, bool nonlinear, double& left, double& right);

private:
    friend class TEffectProcessor<CPanpotProcessor>;
    struct Tuning {
        bool crossfade = false;
        bool nonlinear = false;
        double from = 0;  ///< percent; the pan position for Pan
        double step = 0;  ///< percent per frame
    } m_tuning;
    int64_t m_nFrame = 0;
};

} // namespace velar
