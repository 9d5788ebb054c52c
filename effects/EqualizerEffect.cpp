/*
 * Boosts or cuts seven frequency bands of a sound and names those bands for the dialog. Process
 * adds to each value the outputs of seven parallel resonators, each times its gain;
 * EqualizerResponse computes the same sum as a frequency response, so the two must change
 * together. Filter state is carried from block to block until Restart clears it, so blocks must
 * come in order. LevelFactors gives the scale that brings each channel back to its incoming peak.
 */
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

// Fixed texts, not results of FrequencyLabel: at 32000 Hz the last band would compute to 10884 Hz
// and read 11kHz.
constexpr const char* kLabels32000[] = {"44Hz", "109Hz", "290Hz", "726Hz", "1.7kHz", "4.4kHz", "10kHz"};
constexpr const char* kLabels22050[] = {"30Hz", "75Hz", "200Hz", "500Hz", "1.2kHz", "3kHz", "7.5kHz"};

// The written style of the labels: whole hertz, then kilohertz with one decimal (none when it
// is 0), then whole kilohertz from 10 kHz on.
std::string FrequencyLabel(double hz)
{
    // The limit sits at the rounding point: 999.5 Hz would round to 1000Hz, so it goes on and
    // comes out as 1kHz.
    if (hz < 999.5) return Format("%dHz", static_cast<int>(std::lround(hz)));
    const double khz = hz / 1000.0;
    if (khz >= 9.95) return Format("%dkHz", static_cast<int>(std::lround(khz)));
    const long tenths = std::lround(khz * 10.0);
    return tenths % 10 == 0 ? Format("%ldkHz", tenths / 10) : Format("%ld.%ldkHz", tenths / 10, tenths % 10);
}

} // namespace

float CEqualizerParams::Gain(int band) const
{
    // Tenths of a decibel divided by 200 give the power of ten of an amplitude: position -60 gives
    // 0.3 and a gain near 2, position 400 gives -2 and a gain of 0.01.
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
    // The coefficients are fixed, so a band moves in proportion to the rate: 60 Hz at 44100
    // becomes 131Hz at 96000.
    return FrequencyLabel(kBands[static_cast<size_t>(band)].labelHz * static_cast<double>(rate) / 44100.0);
}

std::complex<double> EqualizerResponse(const std::array<float, CEqualizerParams::kBands>& gains, double frequency, int rate)
{
    const double omega = 2.0 * std::numbers::pi * frequency / (rate > 0 ? rate : 44100);
    const std::complex<double> z1 = std::polar(1.0, -omega), z2 = z1 * z1;
    // The 1 is the dry signal. At 0 Hz z2 is 1 and each band's numerator vanishes, so the response
    // there is 1 whatever the gains.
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
    // The bands side by side in four pairs of lanes (the eighth lane idle). The resonators of
    // the low bands sit close to the unit circle, where single-precision state adds audible
    // noise: they run in double. The older state's term is taken first, so each step waits on
    // only one multiply and one subtraction of the step before.
    using Pair = double __attribute__((vector_size(16)));
    Pair c0[4], a1[4], a2[4], g[4];
    for (int q = 0; q < 4; ++q) {
        for (int lane = 0; lane < 2; ++lane) {
            const size_t k = static_cast<size_t>(2 * q + lane);
            // Index 7 lies past the end of the table; zero coefficients keep that idle lane at 0.
            const bool band = k < kBands.size();
            c0[q][lane] = band ? kBands[k].c0 : 0.0;
            a1[q][lane] = band ? kBands[k].a1 : 0.0;
            a2[q][lane] = band ? kBands[k].a2 : 0.0;
            g[q][lane] = band ? m_tuning.gains[k] : 0.0;
        }
    }
    for (int c = 0; c < block.Channels(); ++c) {
        State& s = m_state[static_cast<size_t>(c)];
        Pair w1[4], w2[4];
        for (int q = 0; q < 4; ++q) {
            w1[q] = Pair{s.w1[static_cast<size_t>(2 * q)], s.w1[static_cast<size_t>(2 * q + 1)]};
            w2[q] = Pair{s.w2[static_cast<size_t>(2 * q)], s.w2[static_cast<size_t>(2 * q + 1)]};
        }
        float* v = block.Channel(c);
        for (int i = 0; i < block.Frames(); ++i) {
            const double x = v[i];
            const Pair xx = {x, x};
            Pair sum = {0.0, 0.0};
            for (int q = 0; q < 4; ++q) {
                const Pair w = (c0[q] * xx - a2[q] * w2[q]) - a1[q] * w1[q];
                // w - w2 is the numerator 1 - z⁻², so it has to be taken before the state moves
                // on; then w2 takes the old w1 before w1 takes w.
                sum += (w - w2[q]) * g[q];
                w2[q] = w1[q];
                w1[q] = w;
            }
            v[i] = static_cast<float>(x + (sum[0] + sum[1]));
        }
        for (int q = 0; q < 4; ++q)
            for (int lane = 0; lane < 2; ++lane) {
                s.w1[static_cast<size_t>(2 * q + lane)] = w1[q][lane];
                s.w2[static_cast<size_t>(2 * q + lane)] = w2[q][lane];
            }
    }
}

void CEqualizerProcessor::LevelFactors(const EffectPeaks& peaks, float factors[2]) const
{
    // An incoming peak of 20000 and a result peak of 40000 give 0.5. A silent result would mean
    // dividing by zero, so it gets kKeepInput instead.
    for (int c = 0; c < 2; ++c) factors[c] = peaks.out[c] > 0.0f ? peaks.in[c] / peaks.out[c] : kKeepInput;
}

} // namespace velar
