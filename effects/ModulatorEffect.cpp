/*
 * Multiplies the sound by up to two sine oscillators, a block at a time. The constructor turns the
 * settings into frames, hertz and factors, and Retuned hands the frequencies to the phases.
 * Process builds one gain per frame, piece by piece, and applies it to the channels. The frame
 * counter and both phases carry over between blocks, so Restart has to reset them together.
 */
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
        // The delay has lost its fraction by now: 250.7 ms counts as 250, which is 11025 frames at
        // 44.1 kHz.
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
    constexpr int kPiece = 4096;
    m_sines.resize(kPiece);
    m_gains.resize(kPiece);
    const bool stereo = block.Channels() == 2;
    for (int done = 0; done < block.Frames();) {
        const int n = std::min(kPiece, block.Frames() - done);
        const int64_t first = m_nFrame + done;
        std::fill(m_gains.begin(), m_gains.begin() + n, 1.0f);
        bool changes = false;
        for (size_t o = 0; o < 2; ++o) {
            if (!m_tuning.on[o]) {
                // The phase runs on while the oscillator is off, so it stays tied to the frame
                // count.
                m_phases[o].Next(n, nullptr, nullptr);
                continue;
            }
            m_phases[o].Next(n, m_sines.data(), nullptr);
            // Before its delay the oscillator runs on but leaves the sound alone.
            const int from = static_cast<int>(std::clamp<int64_t>(m_tuning.delay[o] - first, 0, n));
            // A delay of 5000 frames in a piece that starts at frame 4096 gives from = 904.
            const double a = -m_tuning.amplitude[o];
            for (int i = from; i < n; ++i) m_gains[static_cast<size_t>(i)] = static_cast<float>(m_gains[static_cast<size_t>(i)] * a * m_sines[static_cast<size_t>(i)]);
            changes = changes || from < n;
        }
        if (changes) {
            for (int c = 0; c < (stereo ? 2 : 1); ++c) {
                float* v = block.Channel(c) + done;
                for (int i = 0; i < n; ++i) v[i] *= m_gains[static_cast<size_t>(i)];
            }
        }
        done += n;
    }
    m_nFrame += block.Frames();
}

} // namespace velar
