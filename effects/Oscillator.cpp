#include "effects/Oscillator.h"

#include <cmath>

namespace velar {

void COscillatorPhase::Set(double frequency, int rate)
{
    m_dStep = rate > 0 ? std::fmod(kTwoPi * frequency / rate, kTwoPi) : 0.0;
    if (m_dStep < 0) m_dStep += kTwoPi;
}

} // namespace velar
