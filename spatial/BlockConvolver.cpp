#include "spatial/BlockConvolver.h"

#include <cmath>

namespace velar {
namespace {
constexpr float kScale = 1.0f / CBlockConvolver::kPoints; // the inverse transform's 1/N, exact
} // namespace

void HalfSpectrum::Load(const HrirSpectrum& spectrum)
{
    for (int k = 0; k < kBins; ++k) {
        re[static_cast<size_t>(k)] = spectrum.Real(k) * kScale;
        im[static_cast<size_t>(k)] = spectrum.Imag(k) * kScale;
    }
}

CBlockConvolver::CBlockConvolver() : m_half(9), m_full(10)
{
    for (int k = 0; k < kHalf; ++k) {
        const double a = -2.0 * 3.14159265358979323846 * k / kPoints;
        m_twr[static_cast<size_t>(k)] = static_cast<float>(std::cos(a));
        m_twi[static_cast<size_t>(k)] = static_cast<float>(std::sin(a));
    }
    for (int j = 0; j < kNew; ++j) m_outputAt[static_cast<size_t>(j)] = m_full.BitReversed()[static_cast<size_t>(kKept + j)];
}

__attribute__((target_clones("avx2", "default"))) void CBlockConvolver::TransformInput(const float* input)
{
    // Even samples as real parts, odd ones as imaginary parts: one 512-point transform, whose
    // input order is the bit-reversed one.
    const auto& rev = m_half.BitReversed();
    float* __restrict zr = m_zr.data();
    float* __restrict zi = m_zi.data();
    for (int n = 0; n < kHalf; ++n) {
        zr[rev[static_cast<size_t>(n)]] = input[2 * n];
        zi[rev[static_cast<size_t>(n)]] = input[2 * n + 1];
    }
    m_half.TransformReorderedInput(zr, zi);

    // Untangle the two interleaved spectra into bins 0…512 of the real input's spectrum:
    // X[k] = E[k] + e^(−2πik/1024)·O[k], E and O the spectra of the even and odd samples.
    float* __restrict xr = m_xr.data();
    float* __restrict xi = m_xi.data();
    const float* __restrict twr = m_twr.data();
    const float* __restrict twi = m_twi.data();
    xr[0] = zr[0] + zi[0];
    xi[0] = 0.0f;
    xr[kHalf] = zr[0] - zi[0];
    xi[kHalf] = 0.0f;
    for (int k = 1; k < kHalf; ++k) {
        const float ar = zr[k], ai = zi[k];
        const float br = zr[kHalf - k], bi = -zi[kHalf - k];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        const float orr = 0.5f * (ai - bi), oi = -0.5f * (ar - br);
        xr[k] = er + twr[k] * orr - twi[k] * oi;
        xi[k] = ei + twr[k] * oi + twi[k] * orr;
    }
}

__attribute__((target_clones("avx2", "default"))) void CBlockConvolver::Render(const EarSpectra& ears, float* output)
{
    // Both ears' results are real, so they travel as the real and imaginary parts of one
    // inverse transform, done as the conjugate of a forward transform of the conjugate:
    // V[k] = conj(YL[k] + i·YR[k]), with YL and YR mirrored above bin 512.
    const float* __restrict xr = m_xr.data();
    const float* __restrict xi = m_xi.data();
    const float* __restrict lr = ears.left.re.data();
    const float* __restrict li = ears.left.im.data();
    const float* __restrict rr = ears.right.re.data();
    const float* __restrict ri = ears.right.im.data();
    float* __restrict vr = m_vr.data();
    float* __restrict vi = m_vi.data();
    float* __restrict mr = m_mr.data();
    float* __restrict mi = m_mi.data();
    for (int k = 0; k <= kHalf; ++k) {
        const float ylr = xr[k] * lr[k] - xi[k] * li[k], yli = xr[k] * li[k] + xi[k] * lr[k];
        const float yrr = xr[k] * rr[k] - xi[k] * ri[k], yri = xr[k] * ri[k] + xi[k] * rr[k];
        vr[k] = ylr - yri;
        vi[k] = -(yli + yrr);
        mr[k] = ylr + yri; // V[1024 − k]
        mi[k] = yli - yrr;
    }
    for (int k = kHalf + 1; k < kPoints; ++k) {
        vr[k] = mr[kPoints - k];
        vi[k] = mi[kPoints - k];
    }
    m_full.TransformReorderedOutput(vr, vi);
    const uint32_t* __restrict at = m_outputAt.data();
    for (int j = 0; j < kNew; ++j) {
        output[2 * j] = vr[at[j]];
        output[2 * j + 1] = -vi[at[j]];
    }
}

void ConvolveBlock(const float* input, const HrirSpectrum& left, const HrirSpectrum& right, float* output)
{
    thread_local CBlockConvolver convolver;
    EarSpectra ears;
    ears.Load(left, right);
    convolver.TransformInput(input);
    convolver.Render(ears, output);
}

} // namespace velar
