/*
 * Keeps a phase between 0 and 2π and yields its sine and cosine frame by frame, by rotation
 * instead of a sine call per frame.
 */
#include "effects/Oscillator.h"

#include <cmath>

namespace velar {

void COscillatorPhase::Set(double frequency, int rate)
{
    m_dStep = rate > 0 ? std::fmod(kTwoPi * frequency / rate, kTwoPi) : 0.0;
    if (m_dStep < 0) m_dStep += kTwoPi;
}

void COscillatorPhase::Next(int n, double* sines, double* cosines)
{
    const double turnSin = std::sin(m_dStep), turnCos = std::cos(m_dStep);
    double s = std::sin(m_dPhase), c = std::cos(m_dPhase);
    for (int i = 0; i < n; ++i) {
        if (sines) sines[i] = s;
        if (cosines) cosines[i] = c;
        // The old sine is still needed for the cosine below, so the new one waits in next.
        const double next = s * turnCos + c * turnSin;
        c = c * turnCos - s * turnSin;
        s = next;
    }
    m_dPhase = std::fmod(m_dPhase + n * m_dStep, kTwoPi);
}

} // namespace velar
