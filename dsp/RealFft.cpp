/*
 * Packs neighbouring real samples into complex pairs, transforms them at half size and separates
 * the result into N/2 + 1 bins. The two transform methods differ only in whether packing applies
 * the window; both leave their pairs in the scratch for Split, which finishes the work.
 * WindowedPower builds on the windowed one.
 */
#include "dsp/RealFft.h"

#include <algorithm>
#include <cmath>

namespace velar {

// The clamp less one gives 2 to 16, the orders CSplitFft accepts. Order 10 makes a 512-point
// m_half, Size() 1024 and Bins() 513.
CRealFft::CRealFft(int order) : m_half(std::clamp(order, 3, 17) - 1)
{
    const int n = Size();
    const int half = n / 2;
    m_cos.resize(static_cast<size_t>(half));
    m_sin.resize(static_cast<size_t>(half));
    for (int k = 0; k < half; ++k) {
        const double a = 2.0 * 3.14159265358979323846 * k / n;
        m_cos[static_cast<size_t>(k)] = static_cast<float>(std::cos(a));
        m_sin[static_cast<size_t>(k)] = static_cast<float>(std::sin(a));
    }
}

void CRealFft::Transform(const float* x, float* re, float* im, Scratch& scratch) const
{
    const int half = m_half.Size();
    scratch.re.resize(static_cast<size_t>(half));
    scratch.im.resize(static_cast<size_t>(half));
    // The pairs go straight to their bit-reversed places: the transform then gives natural order.
    const auto& rev = m_half.BitReversed();
    // With N = 8 the reversed places are 0, 2, 1, 3, so the pair x[2], x[3] lands at index 2.
    for (int i = 0; i < half; ++i) {
        scratch.re[rev[static_cast<size_t>(i)]] = x[2 * i];
        scratch.im[rev[static_cast<size_t>(i)]] = x[2 * i + 1];
    }
    Split(scratch, re, im);
}

void CRealFft::TransformWindowed(const float* x, const float* window, float* re, float* im, Scratch& scratch) const
{
    const int half = m_half.Size();
    scratch.re.resize(static_cast<size_t>(half));
    scratch.im.resize(static_cast<size_t>(half));
    const auto& rev = m_half.BitReversed();
    for (int i = 0; i < half; ++i) {
        scratch.re[rev[static_cast<size_t>(i)]] = x[2 * i] * window[2 * i];
        scratch.im[rev[static_cast<size_t>(i)]] = x[2 * i + 1] * window[2 * i + 1];
    }
    Split(scratch, re, im);
}

void CRealFft::WindowedPower(const float* x, const float* window, float* power, Scratch& scratch) const
{
    const int bins = Bins();
    scratch.spare.resize(static_cast<size_t>(bins));
    float* imaginary = scratch.spare.data();
    // The real parts go into power itself and are squared in place below. The imaginary parts need
    // spare, because Split still reads scratch.re and scratch.im while it writes its output.
    TransformWindowed(x, window, power, imaginary, scratch);
    for (int k = 0; k < bins; ++k) power[k] = power[k] * power[k] + imaginary[k] * imaginary[k];
}

// Z = FFT of z[n] = x[2n] + i·x[2n+1] holds both halves' spectra: E[k] = (Z[k] + conj Z[M−k]) / 2
// and O[k] = (Z[k] − conj Z[M−k]) / 2i, and X[k] = E[k] + e^(−2πi·k/N)·O[k].
void CRealFft::Split(Scratch& scratch, float* re, float* im) const
{
    const int half = m_half.Size();
    float* zr = scratch.re.data();
    float* zi = scratch.im.data();
    m_half.TransformReorderedInput(zr, zi);
    // At k = 0 both E and O are real, zr[0] and zi[0]; the twiddle is 1 here and −1 at N/2, hence
    // sum and difference.
    re[0] = zr[0] + zi[0];
    im[0] = 0.0f;
    re[half] = zr[0] - zi[0];
    im[half] = 0.0f;
    // Starts at 1 because k = 0 would read zr[half], one past the end.
    for (int k = 1; k < half; ++k) {
        const float ar = zr[k], ai = zi[k];
        const float cr = zr[half - k], ci = zi[half - k];
        const float er = 0.5f * (ar + cr), ei = 0.5f * (ai - ci);
        // Dividing by 2i swaps the parts of the difference and negates the new imaginary one.
        const float orr = 0.5f * (ai + ci), oi = -0.5f * (ar - cr);
        const float wr = m_cos[static_cast<size_t>(k)], wi = -m_sin[static_cast<size_t>(k)];
        re[k] = er + wr * orr - wi * oi;
        im[k] = ei + wr * oi + wi * orr;
    }
}

} // namespace velar
