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

    /// sin φ and cos φ of the next n frames (either may be nullptr), the phase moved on by n.
    /// Each call starts from the exact sine of its phase and turns on from there, which stays
    /// within a few parts in 10¹³ over any block.
    void Next(int n, double* sines, double* cosines);

    static constexpr double kTwoPi = 6.283185307179586476925286766559;

private:
    double m_dStep = 0.0;
    double m_dPhase = 0.0;
};

} // namespace velar
