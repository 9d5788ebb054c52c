#pragma once
#include <array>
#include <complex>
#include <string>

#include "effects/EffectProcessor.h"

namespace velar {

/// The settings of the Graphic EQ dialog: one slider per band, positions in tenths of a
/// decibel with the top (the minimum) the loudest, so a band's gain is −position × 0.1 dB.
struct CEqualizerParams {
    static constexpr int kBands = 7;
    static constexpr int kMin = -400;
    static constexpr int kMax = 400;
    std::array<int, kBands> positions{};

    /// A band's gain factor, 10^(−position × 0.005): 0.01 … 100.
    float Gain(int band) const;
    std::array<float, kBands> Gains() const;
};

/// One band's fixed resonator c0 (1 − z⁻²) ÷ (1 + a1 z⁻¹ + a2 z⁻²), designed for 44.1 kHz; its
/// peak moves with the sample rate.
struct EqualizerBand {
    float c0, a1, a2;
    const char* label; ///< at 44.1 kHz
    int labelHz;       ///< the label's frequency at 44.1 kHz
};
const std::array<EqualizerBand, CEqualizerParams::kBands>& EqualizerBands();

/// The label under a band's slider for a sound at rate: the dialog's own texts at 44100,
/// 32000 and 22050 Hz, else the 44.1 kHz frequency moved with the rate, written the same way
/// ("65Hz", "2.6kHz", "16kHz").
std::string EqualizerBandLabel(int band, int rate);

/// The response of the seven bands in parallel with the dry signal, 1 + Σ g_k H_k, at a
/// frequency in Hz for a sound at rate (before the result is levelled to the input's peak).
std::complex<double> EqualizerResponse(const std::array<float, CEqualizerParams::kBands>& gains, double frequency, int rate);

/// Graphic equalizer: each value plus the sum of the seven band-pass outputs, each times its
/// band's gain; every channel's filters start at rest. The whole result of a channel is then
/// scaled so that its peak is the peak it came in with (a channel whose result is silent
/// everywhere is left as it was).
class CEqualizerProcessor final : public TEffectProcessor<CEqualizerProcessor> {
public:
    CEqualizerProcessor(const CEqualizerParams& params, const EffectFormat& format);
    void Restart() override;
    void Process(CFloatBlock& block) override;
    bool Levels() const override { return true; }
    void LevelFactors(const EffectPeaks& peaks, float factors[2]) const override;

private:
    friend class TEffectProcessor<CEqualizerProcessor>;
    struct Tuning {
        std::array<float, 8> gains{}; ///< the seventh and a zero, for whole vector lanes
    } m_tuning;
    struct State {
        std::array<double, 8> w1{}, w2{};
    };
    std::array<State, 2> m_state{};
};

} // namespace velar
