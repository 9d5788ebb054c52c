/*
 * Attenuates one channel of a stereo sound, by a fixed amount or by one that moves across the
 * range. The constructor reduces the settings to a start and a step, PanGains turns a position
 * into two gains, and Process applies them. The frame counter carries the crossfade from block to
 * block until Restart.
 */
#include "effects/PanpotEffect.h"

#include <cmath>

namespace velar {
namespace {

// 5 ÷ 109: the exponent that takes 0.01 at the ends to about 1 beside the centre.
constexpr double kNonlinearSlope = 0.04587155963302752;

} // namespace

CPanpotProcessor::CPanpotProcessor(const CPanpotParams& params, const EffectFormat& format) : TEffectProcessor(format)
{
    m_tuning.crossfade = params.mode == CPanpotParams::Crossfade;
    m_tuning.nonlinear = m_tuning.crossfade && params.nonlinear;
    if (m_tuning.crossfade) {
        m_tuning.from = params.from / 10;
        const double to = params.to / 10;
        // Positive when moving left, as Process subtracts it: 0 to 100 over 4 frames gives -25,
        // and the positions 25, 50, 75, 100.
        m_tuning.step = format.frames > 0 ? (m_tuning.from - to) / format.frames : 0.0;
    } else {
        m_tuning.from = params.pan / 10;
    }
}

void CPanpotProcessor::PanGains(double p, bool nonlinear, double& left, double& right)
{
    left = right = 1.0;
    // The centre has its own case because the nonlinear law would give about 0.98 there, not 1.
    if (p == 0) return;
    const double gain = nonlinear ? 0.01 * std::exp((100.0 - std::abs(p)) * kNonlinearSlope) : (100.0 - std::abs(p)) * 0.01;
    (p > 0 ? left : right) = gain;
}

void CPanpotProcessor::Process(CFloatBlock& block)
{
    if (block.Channels() != 2) return;
    float* l = block.Left();
    float* r = block.Right();
    const int n = block.Frames();
    double gl = 1, gr = 1;
    if (!m_tuning.crossfade) {
        PanGains(m_tuning.from, false, gl, gr);
        for (int i = 0; i < n; ++i) {
            l[i] = static_cast<float>(l[i] * gl);
            r[i] = static_cast<float>(r[i] * gr);
        }
    } else {
        // Each frame's position from the frame number: summing the step would drift (and stall)
        // over a long range.
        for (int i = 0; i < n; ++i) {
            const double c = m_tuning.from - static_cast<double>(m_nFrame + i + 1) * m_tuning.step;
            PanGains(c, m_tuning.nonlinear, gl, gr);
            l[i] = static_cast<float>(l[i] * gl);
            r[i] = static_cast<float>(r[i] * gr);
        }
    }
    m_nFrame += n;
}

} // namespace velar
