/*
 * Runs a radix-2 FFT in place on separate real and imaginary arrays. The constructor fills the
 * reordering and twiddle tables, which Transform only reads. Callers place their input by the
 * reordering table first; stages then double the half-span h until one group spans the whole
 * array.
 */
#include "spatial/SplitFft.h"

#include <algorithm>
#include <cmath>

namespace velar {
namespace {

// One stage of butterflies over one group; the four halves never overlap, hence restrict.
inline void Butterflies(float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                        const float* __restrict wr, const float* __restrict wi, int h)
{
    for (int j = 0; j < h; ++j) {
        // The product is taken before b is overwritten, and b is written before a, because both
        // results need the old a.
        const float tr = br[j] * wr[j] - bi[j] * wi[j];
        const float ti = br[j] * wi[j] + bi[j] * wr[j];
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] += tr;
        ai[j] += ti;
    }
}

// The first two stages at once: their twiddles are 1 and −i.
inline void FirstTwoStages(float* __restrict re, float* __restrict im, int n)
{
    for (int g = 0; g < n; g += 4) {
        const float s01r = re[g] + re[g + 1], s01i = im[g] + im[g + 1];
        const float d01r = re[g] - re[g + 1], d01i = im[g] - im[g + 1];
        const float s23r = re[g + 2] + re[g + 3], s23i = im[g + 2] + im[g + 3];
        const float d23r = re[g + 2] - re[g + 3], d23i = im[g + 2] - im[g + 3];
        re[g] = s01r + s23r;
        im[g] = s01i + s23i;
        re[g + 2] = s01r - s23r;
        im[g + 2] = s01i - s23i;
        // Multiplying d23 by −i gives (d23i, −d23r), so this twiddle needs no multiplication.
        re[g + 1] = d01r + d23i;
        im[g + 1] = d01i - d23r;
        re[g + 3] = d01r - d23i;
        im[g + 3] = d01i + d23r;
    }
}

} // namespace

CSplitFft::CSplitFft(int order) : m_n(1 << std::clamp(order, 1, 16))
{
    const int bits = std::clamp(order, 1, 16);
    m_reversed.resize(static_cast<size_t>(m_n));
    for (uint32_t i = 0; i < static_cast<uint32_t>(m_n); ++i) {
        uint32_t r = 0;
        // With 3 bits, i = 3 (011) gives r = 6 (110).
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
        m_reversed[i] = r;
    }
    m_wr.resize(static_cast<size_t>(m_n));
    m_wi.resize(static_cast<size_t>(m_n));
    // Stages pack end to end: for size 8, h = 1 fills index 0, h = 2 fills 1–2 and h = 4 fills
    // 3–6.
    for (int h = 1; h < m_n; h *= 2) {
        for (int j = 0; j < h; ++j) {
            const double a = -3.14159265358979323846 * j / h;
            m_wr[static_cast<size_t>(h - 1 + j)] = static_cast<float>(std::cos(a));
            m_wi[static_cast<size_t>(h - 1 + j)] = static_cast<float>(std::sin(a));
        }
    }
}

__attribute__((target_clones("avx2", "default"))) void CSplitFft::Transform(float* re, float* im) const
{
    // FirstTwoStages works on groups of four and would overrun two values.
    if (m_n == 2) {
        const float r = re[1], i = im[1];
        re[1] = re[0] - r;
        im[1] = im[0] - i;
        re[0] += r;
        im[0] += i;
        return;
    }
    FirstTwoStages(re, im, m_n);
    // Half-spans 1 and 2 are already done; at size 4 this loop does not run.
    for (int h = 4; h < m_n; h *= 2) {
        const float* wr = m_wr.data() + h - 1;
        const float* wi = m_wi.data() + h - 1;
        for (int g = 0; g < m_n; g += 2 * h) Butterflies(re + g, im + g, re + g + h, im + g + h, wr, wi, h);
    }
}

} // namespace velar
