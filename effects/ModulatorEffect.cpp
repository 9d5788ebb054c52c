#include "effects/ModulatorEffect.h"

#include <algorithm>
#include <cmath>

namespace velar {

CModulatorProcessor::CModulatorProcessor(const CModulatorParams& params, const EffectFormat& format) : TEffectProcessor(format)
{
    for (size_t o = 0; o < 2; ++o) {
        const CModulatorOscillator& osc = params.oscillators[o];
        m_tuning.on[o] = osc.IsOn();
        // Milliseconds of this sound, whatever its rate.
        const double ms = std::trunc(std::clamp<double>(osc.delay, 0, CModulatorOscillator::kDelayMax));
        m_tuning.delay[o] = static_cast<int>(ms * format.rate * 0.001);
        m_tuning.frequency[o] = osc.FrequencyHz();
        m_tuning.amplitude[o] = osc.amplitude * 0.01;
    }
    Retuned();
}

void CModulatorProcessor::Retuned()
{
    for (size_t o = 0; o < 2; ++o) m_phases[o].Set(m_tuning.frequency[o], m_format.rate);
}

void CModulatorProcessor::Restart()
{
    m_nFrame = 0;
    for (COscillatorPhase& phase : m_phases) phase.Reset();
}

void CModulatorProcessor::Process(CFloatBlock& block)
{
    const int n = block.Frames();
    float* l = block.Left();
    float* r = block.Right();
    const bool stereo = block.Channels() == 2;
    for (int i = 0; i < n; ++i) {
        const int64_t frame = m_nFrame + i;
        double gain = 1.0;
        for (size_t o = 0; o < 2; ++o) {
            if (m_tuning.on[o] && frame >= m_tuning.delay[o]) gain *= -m_tuning.amplitude[o] * std::sin(m_phases[o].Phase());
            m_phases[o].Step();
        }
        if (gain == 1.0) continue;
        const float g = static_cast<float>(gain);
        l[i] *= g;
        if (stereo) r[i] *= g;
    }
    m_nFrame += n;
}

} // namespace velar
