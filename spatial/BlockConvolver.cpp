#include "spatial/BlockConvolver.h"

#include <cmath>

namespace velar {
namespace {
constexpr int kHalf = CBlockConvolver::kPoints / 2;
constexpr float kScale = 1.0f / CBlockConvolver::kPoints; // the inverse transform's 1/N, exact
} // namespace

CBlockConvolver::CBlockConvolver()
    : m_half(9), m_full(10), m_zr(kHalf), m_zi(kHalf), m_xr(kHalf + 1), m_xi(kHalf + 1), m_vr(kPoints), m_vi(kPoints),
      m_twr(kHalf), m_twi(kHalf)
{
    for (int k = 0; k < kHalf; ++k) {
        const double a = -2.0 * 3.14159265358979323846 * k / kPoints;
        m_twr[static_cast<size_t>(k)] = static_cast<float>(std::cos(a));
        m_twi[static_cast<size_t>(k)] = static_cast<float>(std::sin(a));
    }
}

void CBlockConvolver::TransformInput(const float* input)
{
    // Even samples as real parts, odd ones as imaginary parts: one 512-point transform.
    const auto& rev = m_half.BitReversed();
    for (int n = 0; n < kHalf; ++n) {
        m_zr[rev[static_cast<size_t>(n)]] = input[2 * n];
        m_zi[rev[static_cast<size_t>(n)]] = input[2 * n + 1];
    }
    float* zr = m_zr.data();
    float* zi = m_zi.data();
    m_half.Transform(zr, zi);

    // Untangle the two interleaved spectra into bins 0…512 of the real input's spectrum.
    float* __restrict xr = m_xr.data();
    float* __restrict xi = m_xi.data();
    const float* __restrict twr = m_twr.data();
    const float* __restrict twi = m_twi.data();
    xr[0] = (zr[0] + zi[0]) * kScale;
    xi[0] = 0.0f;
    xr[kHalf] = (zr[0] - zi[0]) * kScale;
    xi[kHalf] = 0.0f;
    for (int k = 1; k < kHalf; ++k) {
        const float ar = zr[k], ai = zi[k];
        const float br = zr[kHalf - k], bi = -zi[kHalf - k];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        const float orr = 0.5f * (ai - bi), oi = -0.5f * (ar - br);
        xr[k] = (er + twr[k] * orr - twi[k] * oi) * kScale;
        xi[k] = (ei + twr[k] * oi + twi[k] * orr) * kScale;
    }
}

void CBlockConvolver::Render(const HrirSpectrum& left, const HrirSpectrum& right, float* output)
{
    // Both ears' results are real, so they travel as the real and imaginary parts of one
    // inverse transform, done as the conjugate of a forward transform of the conjugate.
    const auto& rev = m_full.BitReversed();
    const float* l = left.values.data();
    const float* r = right.values.data();
    float* vr = m_vr.data();
    float* vi = m_vi.data();
    for (int k = 0; k <= kHalf; ++k) {
        const float xr = m_xr[static_cast<size_t>(k)], xi = m_xi[static_cast<size_t>(k)];
        const float lr = xr * l[2 * k] - xi * l[2 * k + 1];
        const float li = xr * l[2 * k + 1] + xi * l[2 * k];
        const float rr = xr * r[2 * k] - xi * r[2 * k + 1];
        const float ri = xr * r[2 * k + 1] + xi * r[2 * k];
        const uint32_t a = rev[static_cast<size_t>(k)];
        vr[a] = lr - ri;
        vi[a] = -(li + rr);
        if (k != 0 && k != kHalf) {
            const uint32_t b = rev[static_cast<size_t>(kPoints - k)];
            vr[b] = lr + ri;
            vi[b] = li - rr;
        }
    }
    m_full.Transform(vr, vi);
    for (int j = 0; j < kNew; ++j) {
        output[2 * j] = vr[kKept + j];
        output[2 * j + 1] = -vi[kKept + j];
    }
}

void ConvolveBlock(const float* input, const HrirSpectrum& left, const HrirSpectrum& right, float* output)
{
    thread_local CBlockConvolver convolver;
    convolver.TransformInput(input);
    convolver.Render(left, right, output);
}

} // namespace velar
