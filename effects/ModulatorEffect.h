#pragma once
#include <array>
#include <vector>

#include "effects/EffectProcessor.h"
#include "effects/Oscillator.h"

namespace velar {

/// The settings of one oscillator of the Modulator dialog.
struct CModulatorOscillator {
    static constexpr int kFrequencyMax = 1000; ///< tenths of a hertz (100.0 Hz)
    static constexpr int kDelayMax = 1000;     ///< ms
    static constexpr int kAmplitudeMin = -300; ///< percent
    static constexpr int kAmplitudeMax = 300;
    int frequency = 0;        ///< scroll position 0 … kFrequencyMax; the oscillator runs at position × 0.1 Hz
    float delay = 0.0f;       ///< ms before it starts, 0 … kDelayMax
    float amplitude = 100.0f; ///< percent, kAmplitudeMin … kAmplitudeMax

    float FrequencyHz() const { return static_cast<float>(frequency) * 0.1f; }
    /// Off when its frequency or its amplitude is 0: it then leaves the sound as it is.
    bool IsOn() const { return frequency != 0 && amplitude != 0.0f; }
};

/// The settings of the Modulator dialog.
struct CModulatorParams {
    std::array<CModulatorOscillator, 2> oscillators{};
};

/// Modulator (ring modulation): every value times −a × sin φ of each oscillator that is on,
/// from that oscillator's delay on (before it, times 1); φ runs from 0 at the range's first
/// frame at the oscillator's frequency, a is its amplitude ÷ 100.
class CModulatorProcessor final : public TEffectProcessor<CModulatorProcessor> {
public:
    CModulatorProcessor(const CModulatorParams& params, const EffectFormat& format);
    void Restart() override;
    void Process(CFloatBlock& block) override;
    bool RoundsOnStore() const override { return true; }

    /// The delay of an oscillator in frames of the sound.
    int DelayFrames(int oscillator) const { return m_tuning.delay[static_cast<size_t>(oscillator)]; }

private:
    friend class TEffectProcessor<CModulatorProcessor>;
    void Retuned();
    struct Tuning {
        std::array<bool, 2> on{};
        std::array<int, 2> delay{};
        std::array<double, 2> frequency{};
        std::array<double, 2> amplitude{};
    } m_tuning;
    std::array<COscillatorPhase, 2> m_phases{};
    int64_t m_nFrame = 0;
    std::vector<double> m_sines;
    std::vector<float> m_gains;
};

} // namespace velar
