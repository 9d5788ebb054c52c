#pragma once
#include <cstdint>
#include <vector>

#include "dsp/SplitFft.h"

namespace velar {

/// The forward transform of N = 2^order real values, X[k] = Σ x[n]·e^(−2πi·nk/N) for the half
/// spectrum k = 0 … N/2 (the rest is its mirror), unnormalised. It is one complex transform of
/// N/2 points, the even values as real parts and the odd ones as imaginary parts, whose result
/// is then split into the spectra of both halves: half the work of a complex transform of N.
///
/// The tables are made once; Transform is const, so threads may share one object, each with
/// its own Scratch.
class CRealFft {
public:
    /// order 3…17 (N = 8 … 131072); others are held to that range.
    explicit CRealFft(int order);

    int Size() const { return 2 * m_half.Size(); }
    /// N/2 + 1.
    int Bins() const { return m_half.Size() + 1; }

    /// Working arrays of one thread.
    struct Scratch {
        std::vector<float> re, im, spare;
    };

    /// x: N values in; re, im: N/2 + 1 values each out.
    void Transform(const float* x, float* re, float* im, Scratch& scratch) const;
    /// The same for x[n]·window[n] (window: N values), without a copy of the product.
    void TransformWindowed(const float* x, const float* window, float* re, float* im, Scratch& scratch) const;
    /// |X[k]|² of x[n]·window[n] for k = 0 … N/2.
    void WindowedPower(const float* x, const float* window, float* power, Scratch& scratch) const;

private:
    void Split(Scratch& scratch, float* re, float* im) const;

    CSplitFft m_half;
    std::vector<float> m_cos, m_sin; ///< e^(−2πi·k/N) = cos − i·sin, k = 0 … N/2 − 1
};

} // namespace velar
