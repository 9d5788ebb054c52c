#include "dsp/SplitFft.h"

#include <algorithm>
#include <cmath>

namespace velar {
namespace {

// (re, im) times (wr, wi).
#define VELAR_CMUL(outR, outI, ar, ai, wr, wi) \
    const float outR = (ar) * (wr) - (ai) * (wi); \
    const float outI = (ar) * (wi) + (ai) * (wr)

// Decimation in time, two stages at once over groups of 4h: half-span h with twiddles w1,
// then half-span 2h with w2 (and w2·(−i) for the odd quarter).
inline void DitPair(float* __restrict r0, float* __restrict i0, float* __restrict r1, float* __restrict i1,
                    float* __restrict r2, float* __restrict i2, float* __restrict r3, float* __restrict i3,
                    const float* __restrict w1r, const float* __restrict w1i, const float* __restrict w2r,
                    const float* __restrict w2i, int h)
{
    for (int j = 0; j < h; ++j) {
        VELAR_CMUL(t1r, t1i, r1[j], i1[j], w1r[j], w1i[j]);
        VELAR_CMUL(t3r, t3i, r3[j], i3[j], w1r[j], w1i[j]);
        const float b0r = r0[j] + t1r, b0i = i0[j] + t1i, b1r = r0[j] - t1r, b1i = i0[j] - t1i;
        const float b2r = r2[j] + t3r, b2i = i2[j] + t3i, b3r = r2[j] - t3r, b3i = i2[j] - t3i;
        VELAR_CMUL(u2r, u2i, b2r, b2i, w2r[j], w2i[j]);
        VELAR_CMUL(v3r, v3i, b3r, b3i, w2r[j], w2i[j]);
        const float u3r = v3i, u3i = -v3r; // times −i
        r0[j] = b0r + u2r;
        i0[j] = b0i + u2i;
        r2[j] = b0r - u2r;
        i2[j] = b0i - u2i;
        r1[j] = b1r + u3r;
        i1[j] = b1i + u3i;
        r3[j] = b1r - u3r;
        i3[j] = b1i - u3i;
    }
}

// One stage of either kind whose pairs are (j, j + h): decimation in time multiplies before,
// decimation in frequency after the sum and difference.
inline void DitSingle(float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                      const float* __restrict wr, const float* __restrict wi, int h)
{
    for (int j = 0; j < h; ++j) {
        VELAR_CMUL(tr, ti, br[j], bi[j], wr[j], wi[j]);
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] += tr;
        ai[j] += ti;
    }
}

inline void DifSingle(float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                      const float* __restrict wr, const float* __restrict wi, int h)
{
    for (int j = 0; j < h; ++j) {
        const float dr = ar[j] - br[j], di = ai[j] - bi[j];
        ar[j] += br[j];
        ai[j] += bi[j];
        VELAR_CMUL(tr, ti, dr, di, wr[j], wi[j]);
        br[j] = tr;
        bi[j] = ti;
    }
}

// Decimation in frequency, two stages at once over groups of 4q: half-span 2q with w2 (and
// w2·(−i) for the odd quarter), then half-span q with w1.
inline void DifPair(float* __restrict r0, float* __restrict i0, float* __restrict r1, float* __restrict i1,
                    float* __restrict r2, float* __restrict i2, float* __restrict r3, float* __restrict i3,
                    const float* __restrict w1r, const float* __restrict w1i, const float* __restrict w2r,
                    const float* __restrict w2i, int q)
{
    for (int j = 0; j < q; ++j) {
        const float b0r = r0[j] + r2[j], b0i = i0[j] + i2[j], d02r = r0[j] - r2[j], d02i = i0[j] - i2[j];
        const float b1r = r1[j] + r3[j], b1i = i1[j] + i3[j], d13r = r1[j] - r3[j], d13i = i1[j] - i3[j];
        VELAR_CMUL(b2r, b2i, d02r, d02i, w2r[j], w2i[j]);
        VELAR_CMUL(v3r, v3i, d13r, d13i, w2r[j], w2i[j]);
        const float b3r = v3i, b3i = -v3r; // times −i
        r0[j] = b0r + b1r;
        i0[j] = b0i + b1i;
        const float e1r = b0r - b1r, e1i = b0i - b1i;
        VELAR_CMUL(x1r, x1i, e1r, e1i, w1r[j], w1i[j]);
        r1[j] = x1r;
        i1[j] = x1i;
        r2[j] = b2r + b3r;
        i2[j] = b2i + b3i;
        const float e3r = b2r - b3r, e3i = b2i - b3i;
        VELAR_CMUL(x3r, x3i, e3r, e3i, w1r[j], w1i[j]);
        r3[j] = x3r;
        i3[j] = x3i;
    }
}

#undef VELAR_CMUL

// The stages of half-span 1 and 2, whose twiddles are 1 and −i: the same four-point
// transform for both orders, with its two middle outputs swapped.
template <bool kReorderedInput>
inline void FourPoint(float* __restrict re, float* __restrict im, int n)
{
    for (int g = 0; g < n; g += 4) {
        const float a0r = re[g], a0i = im[g], a1r = re[g + 1], a1i = im[g + 1];
        const float a2r = re[g + 2], a2i = im[g + 2], a3r = re[g + 3], a3i = im[g + 3];
        // Natural order a0 a1 a2 a3 in the frequency order; a0 a2 a1 a3 in the time order.
        const float pr = kReorderedInput ? a1r : a2r, pi = kReorderedInput ? a1i : a2i;
        const float qr = kReorderedInput ? a2r : a1r, qi = kReorderedInput ? a2i : a1i;
        const float s0r = a0r + pr, s0i = a0i + pi, d0r = a0r - pr, d0i = a0i - pi;
        const float s1r = qr + a3r, s1i = qi + a3i, d1r = qr - a3r, d1i = qi - a3i;
        // X0 = s0 + s1, X2 = s0 − s1, X1 = d0 − i·d1, X3 = d0 + i·d1
        const float x0r = s0r + s1r, x0i = s0i + s1i, x2r = s0r - s1r, x2i = s0i - s1i;
        const float x1r = d0r + d1i, x1i = d0i - d1r, x3r = d0r - d1i, x3i = d0i + d1r;
        re[g] = x0r;
        im[g] = x0i;
        re[g + 1] = kReorderedInput ? x1r : x2r;
        im[g + 1] = kReorderedInput ? x1i : x2i;
        re[g + 2] = kReorderedInput ? x2r : x1r;
        im[g + 2] = kReorderedInput ? x2i : x1i;
        re[g + 3] = x3r;
        im[g + 3] = x3i;
    }
}

} // namespace

CSplitFft::CSplitFft(int order) : m_n(1 << std::clamp(order, 2, 16))
{
    const int bits = std::clamp(order, 2, 16);
    m_reversed.resize(static_cast<size_t>(m_n));
    for (uint32_t i = 0; i < static_cast<uint32_t>(m_n); ++i) {
        uint32_t r = 0;
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
        m_reversed[i] = r;
    }
    m_wr.resize(static_cast<size_t>(m_n));
    m_wi.resize(static_cast<size_t>(m_n));
    for (int h = 1; h < m_n; h *= 2) {
        for (int j = 0; j < h; ++j) {
            const double a = -3.14159265358979323846 * j / h;
            m_wr[static_cast<size_t>(h - 1 + j)] = static_cast<float>(std::cos(a));
            m_wi[static_cast<size_t>(h - 1 + j)] = static_cast<float>(std::sin(a));
        }
    }
}

__attribute__((target_clones("avx2", "default"))) void CSplitFft::TransformReorderedInput(float* re, float* im) const
{
    const int n = m_n;
    FourPoint<true>(re, im, n);
    int h = 4;
    for (; 4 * h <= n; h *= 4) {
        const float* w1r = m_wr.data() + h - 1;
        const float* w1i = m_wi.data() + h - 1;
        const float* w2r = m_wr.data() + 2 * h - 1;
        const float* w2i = m_wi.data() + 2 * h - 1;
        for (int g = 0; g < n; g += 4 * h)
            DitPair(re + g, im + g, re + g + h, im + g + h, re + g + 2 * h, im + g + 2 * h, re + g + 3 * h, im + g + 3 * h, w1r,
                    w1i, w2r, w2i, h);
    }
    if (2 * h == n) DitSingle(re, im, re + h, im + h, m_wr.data() + h - 1, m_wi.data() + h - 1, h);
}

__attribute__((target_clones("avx2", "default"))) void CSplitFft::TransformReorderedOutput(float* re, float* im) const
{
    const int n = m_n;
    int h = n / 2; // half-span of the next stage
    // An odd number of stages leaves one single stage first.
    int stages = 0;
    for (int s = n; s > 1; s /= 2) ++stages;
    if (stages % 2 == 1) {
        DifSingle(re, im, re + h, im + h, m_wr.data() + h - 1, m_wi.data() + h - 1, h);
        h /= 2;
    }
    for (; h >= 4; h /= 4) {
        const int q = h / 2;
        const float* w2r = m_wr.data() + h - 1;
        const float* w2i = m_wi.data() + h - 1;
        const float* w1r = m_wr.data() + q - 1;
        const float* w1i = m_wi.data() + q - 1;
        for (int g = 0; g < n; g += 4 * q)
            DifPair(re + g, im + g, re + g + q, im + g + q, re + g + 2 * q, im + g + 2 * q, re + g + 3 * q, im + g + 3 * q, w1r,
                    w1i, w2r, w2i, q);
    }
    FourPoint<false>(re, im, n);
}

} // namespace velar
