#include "effects/EqualizerEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/TextFormat.h"

namespace velar {
namespace {

constexpr std::array<EqualizerBand, CEqualizerParams::kBands> kBands = {{
    {0.002557974f, -1.9948112f, 0.99488407f, "60Hz", 60},
    {0.0063700872f, -1.986806f, 0.9872598f, "150Hz", 150},
    {0.016800761f, -1.963206f, 0.9663985f, "400Hz", 400},
    {0.040857822f, -1.8988473f, 0.91828436f, "1kHz", 1000},
    {0.09140073f, -1.7119923f, 0.8171985f, "2.4kHz", 2400},
    {0.18456729f, -1.0703824f, 0.63086545f, "6kHz", 6000},
    {0.3760778f, 0.66952884f, 0.24784437f, "15kHz", 15000},
}};

constexpr const char* kLabels32000[] = {"44Hz", "109Hz", "290Hz", "726Hz", "1.7kHz", "4.4kHz", "10kHz"};
constexpr const char* kLabels22050[] = {"30Hz", "75Hz", "200Hz", "500Hz", "1.2kHz", "3kHz", "7.5kHz"};

// The written style of the labels: whole hertz, then kilohertz with one decimal (none when it
// is 0), then whole kilohertz from 10 kHz on.
std::string FrequencyLabel(double hz)
{
    if (hz < 999.5) return Format("%dHz", static_cast<int>(std::lround(hz)));
    const double khz = hz / 1000.0;
    if (khz >= 9.95) return Format("%dkHz", static_cast<int>(std::lround(khz)));
    const long tenths = std::lround(khz * 10.0);
    return tenths % 10 == 0 ? Format("%ldkHz", tenths / 10) : Format("%ld.%ldkHz", tenths / 10, tenths % 10);
}

} // namespace

float CEqualizerParams::Gain(int band) const
{
    const float exponent = static_cast<float>(-positions[static_cast<size_t>(band)]) * 0.005f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
}

std::array<float, CEqualizerParams::kBands> CEqualizerParams::Gains() const
{
    std::array<float, kBands> g{};
    for (int k = 0; k < kBands; ++k) g[static_cast<size_t>(k)] = Gain(k);
    return g;
}

const std::array<EqualizerBand, CEqualizerParams::kBands>& EqualizerBands() { return kBands; }

std::string EqualizerBandLabel(int band, int rate)
{
    if (band < 0 || band >= CEqualizerParams::kBands) return {};
    if (rate == 44100) return kBands[static_cast<size_t>(band)].label;
    if (rate == 32000) return kLabels32000[band];
    if (rate == 22050) return kLabels22050[band];
    return FrequencyLabel(kBands[static_cast<size_t>(band)].labelHz * static_cast<double>(rate) / 44100.0);
}

std::complex<double> EqualizerResponse(const std::array<float, CEqualizerParams::kBands>& gains, double frequency, int rate)
{
    const double omega = 2.0 * std::numbers::pi * frequency / (rate > 0 ? rate : 44100);
    const std::complex<double> z1 = std::polar(1.0, -omega), z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (size_t k = 0; k < kBands.size(); ++k) {
        const EqualizerBand& b = kBands[k];
        h += static_cast<double>(gains[k]) * static_cast<double>(b.c0) * (1.0 - z2) / (1.0 + static_cast<double>(b.a1) * z1 + static_cast<double>(b.a2) * z2);
    }
    return h;
}

CEqualizerProcessor::CEqualizerProcessor(const CEqualizerParams& params, const EffectFormat& format) : TEffectProcessor(format)
{
    const auto gains = params.Gains();
    for (size_t k = 0; k < gains.size(); ++k) m_tuning.gains[k] = gains[k];
}

void CEqualizerProcessor::Restart() { m_state = {}; }

void CEqualizerProcessor::Process(CFloatBlock& block)
{
    // The bands side by side in eight lanes (the eighth idle), so one step of all seven is a
    // handful of vector operations. The resonators of the low bands sit close to the unit
    // circle, where single-precision state adds audible noise: they run in double.
    alignas(64) double c0[8] = {}, a1[8] = {}, a2[8] = {}, g[8] = {};
    for (size_t k = 0; k < kBands.size(); ++k) {
        c0[k] = kBands[k].c0;
        a1[k] = kBands[k].a1;
        a2[k] = kBands[k].a2;
        g[k] = m_tuning.gains[k];
    }
    for (int c = 0; c < block.Channels(); ++c) {
        State& s = m_state[static_cast<size_t>(c)];
        alignas(64) double w1[8], w2[8];
        std::copy(s.w1.begin(), s.w1.end(), w1);
        std::copy(s.w2.begin(), s.w2.end(), w2);
        float* v = block.Channel(c);
        for (int i = 0; i < block.Frames(); ++i) {
            const double x = v[i];
            alignas(64) double y[8];
            for (int k = 0; k < 8; ++k) {
                const double w = c0[k] * x - a1[k] * w1[k] - a2[k] * w2[k];
                y[k] = (w - w2[k]) * g[k];
                w2[k] = w1[k];
                w1[k] = w;
            }
            double out = x;
            for (int k = 0; k < 7; ++k) out += y[k];
            v[i] = static_cast<float>(out);
        }
        std::copy(w1, w1 + 8, s.w1.begin());
        std::copy(w2, w2 + 8, s.w2.begin());
    }
}

void CEqualizerProcessor::LevelFactors(const EffectPeaks& peaks, float factors[2]) const
{
    for (int c = 0; c < 2; ++c) factors[c] = peaks.out[c] > 0.0f ? peaks.in[c] / peaks.out[c] : kKeepInput;
}

} // namespace velar
