#pragma once
#include <cstdint>

namespace velar {

/// The phase of a slow sine, advanced frame by frame in double precision and kept within
/// 0 … 2π, so that it still moves after hours of sound (a single-precision sum stalls once
/// the step falls below half its last digit).
class COscillatorPhase {
public:
    /// frequency in Hz at rate frames per second.
    void Set(double frequency, int rate);
    void Reset() { m_dPhase = 0.0; }
    double Phase() const { return m_dPhase; }
    /// Moves one frame on.
    void Step()
    {
        m_dPhase += m_dStep;
        if (m_dPhase >= kTwoPi) m_dPhase -= kTwoPi;
    }

    static constexpr double kTwoPi = 6.283185307179586476925286766559;

private:
    double m_dStep = 0.0;
    double m_dPhase = 0.0;
};

} // namespace velar
