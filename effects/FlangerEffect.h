#pragma once
#include <vector>

#include "effects/DelayLine.h"
#include "effects/EffectProcessor.h"
#include "effects/Oscillator.h"

namespace velar {

/// The settings of the Flanger dialog, as slider positions.
struct CFlangerParams {
    static constexpr int kDelayMax = 150;      ///< tenths of a millisecond (15.0 ms)
    static constexpr int kModulationMax = 100; ///< tenths of a hertz (10.0 Hz)
    int delay = 0;      ///< 0 … kDelayMax
    int modulation = 0; ///< 0 … kModulationMax

    float DelayMs() const { return static_cast<float>(delay) * 0.1f; }
    float ModulationHz() const { return static_cast<float>(modulation) * 0.1f; }
};

/// Flanger: each channel half and half with a copy of itself delayed by d frames, d sweeping
/// as (1 − cos) between 0 and D = rate × delay once per 1/modulation seconds, read between
/// samples by linear interpolation. Below one frame of delay the copy is read between the
/// oldest of the last D + 1 values and the one before the current (with no delay at all the
/// result is the average of each value and the one before it).
class CFlangerProcessor final : public TEffectProcessor<CFlangerProcessor> {
public:
    /// Throws std::bad_alloc when the delay lines are refused.
    CFlangerProcessor(const CFlangerParams& params, const EffectFormat& format);
    void Restart() override;
    void Process(CFloatBlock& block) override;

    /// D: the largest delay in frames.
    int DelayFrames() const { return m_tuning.frames; }

private:
    friend class TEffectProcessor<CFlangerProcessor>;
    void Retuned();
    struct Tuning {
        int frames = 0;        ///< D
        double modulation = 0; ///< Hz
    } m_tuning;
    COscillatorPhase m_phase;
    std::vector<CDelayLine> m_lines;
    std::vector<double> m_cosines;
    std::vector<float> m_sweep;
};

} // namespace velar
