#include "spatial/BlockConvolver.h"

#include <cmath>
#include <cstring>

// Every function below that takes or gives a vector is forced inline (VELAR_INLINE), so no
// vector crosses a call, even unoptimised, between the AVX2 clones and code built without AVX:
// the note that the calling convention differs does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#define VELAR_INLINE __attribute__((always_inline))

namespace velar {
namespace {

constexpr int kHalf = CBlockConvolver::kHalf;
// The halves of the split into even and odd samples are left out on the way in and on the way
// back, and the 512-point inverse is unnormalised: all of it is this one exact power of two.
constexpr float kScale = 1.0f / 2048;

// Eight floats at once (the compiler splits them where the processor has narrower registers).
typedef float V8 __attribute__((vector_size(32)));
typedef int I8 __attribute__((vector_size(32)));

VELAR_INLINE inline V8 Load(const float* p)
{
    V8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

VELAR_INLINE inline void Store(float* p, V8 v) { std::memcpy(p, &v, sizeof v); }

VELAR_INLINE inline V8 Reversed(V8 v) { return __builtin_shuffle(v, I8{7, 6, 5, 4, 3, 2, 1, 0}); }

// Octaves of fewer pairs than a vector holds go one pair at a time.
constexpr int kFirstVectorOctave = 16;

uint32_t Reversed9(uint32_t p)
{
    uint32_t r = 0;
    for (int b = 0; b < 9; ++b) r |= ((p >> b) & 1u) << (8 - b);
    return r;
}

} // namespace

void HalfSpectrum::Load(const HrirSpectrum& spectrum)
{
    re[0] = spectrum.Real(0) * kScale;
    im[0] = spectrum.Real(kHalf) * kScale;
    for (uint32_t p = 1; p < kPositions; ++p) {
        const int k = static_cast<int>(Reversed9(p));
        re[p] = spectrum.Real(k) * kScale;
        im[p] = spectrum.Imag(k) * kScale;
    }
}

struct CBlockConvolver::Tables {
    CSplitFft fft{9};
    alignas(64) std::array<float, kHalf> twr{}, twi{}; // e^(−2πi·k/1024) at the position of bin k

    Tables()
    {
        for (uint32_t p = 1; p < kHalf; ++p) {
            const double a = -2.0 * 3.14159265358979323846 * Reversed9(p) / kPoints;
            twr[p] = static_cast<float>(std::cos(a));
            twi[p] = static_cast<float>(std::sin(a));
        }
    }
};

const CBlockConvolver::Tables& CBlockConvolver::SharedTables()
{
    static const Tables tables;
    return tables;
}

CBlockConvolver::CBlockConvolver() : m_tables(SharedTables()) {}

void CBlockConvolver::TransformInput(const float* input)
{
    for (int n = 0; n < kHalf; ++n) {
        m_xr[static_cast<size_t>(n)] = input[2 * n];
        m_xi[static_cast<size_t>(n)] = input[2 * n + 1];
    }
    TransformLoadedInput();
}

// In bit-reversed order the bins k and 512 − k, which the real input ties together, lie in the
// same octave of positions [2^j, 2^(j+1)), mirrored: position p pairs with 3·2^j − 1 − p. So
// each octave is one forward and one backward run, and the loops stay on vector registers.
__attribute__((target_clones("avx2", "default"))) void CBlockConvolver::TransformLoadedInput()
{
    float* __restrict xr = m_xr.data();
    float* __restrict xi = m_xi.data();
    m_tables.fft.TransformReorderedOutput(xr, xi);

    // From Z, the spectrum of (even + i·odd), to X, the real input's spectrum, times 2:
    // E = Z[k] + conj Z[512 − k], O = (Z[k] − conj Z[512 − k]) / i, X[k] = E + W^k·O and
    // X[512 − k] = conj(E − W^k·O).
    const float z0r = xr[0], z0i = xi[0];
    xr[0] = 2.0f * (z0r + z0i); // bin 0
    xi[0] = 2.0f * (z0r - z0i); // bin 512
    xr[1] = 2.0f * xr[1];       // bin 256: conj Z, times 2
    xi[1] = -2.0f * xi[1];
    const float* twr = m_tables.twr.data();
    const float* twi = m_tables.twi.data();
    auto pair = [](auto pr, auto pi, auto qr, auto qi, auto wr, auto wi, auto& xpr, auto& xpi, auto& xqr, auto& xqi) VELAR_INLINE {
        const auto er = pr + qr, ei = pi - qi;
        const auto orr = pi + qi, oi = qr - pr;
        const auto tr = wr * orr - wi * oi, ti = wr * oi + wi * orr;
        xpr = er + tr;
        xpi = ei + ti;
        xqr = er - tr;
        xqi = ti - ei;
    };
    for (int base = 2; base < kFirstVectorOctave; base *= 2)
        for (int p = base, q = 2 * base - 1; p < q; ++p, --q)
            pair(xr[p], xi[p], xr[q], xi[q], twr[p], twi[p], xr[p], xi[p], xr[q], xi[q]);
    for (int base = kFirstVectorOctave; base < kHalf; base *= 2) {
        for (int p = base, q = 2 * base - 8; p < q; p += 8, q -= 8) {
            V8 pr, pi, qr, qi;
            pair(Load(xr + p), Load(xi + p), Reversed(Load(xr + q)), Reversed(Load(xi + q)), Load(twr + p), Load(twi + p), pr, pi, qr,
                 qi);
            Store(xr + p, pr);
            Store(xi + p, pi);
            Store(xr + q, Reversed(qr));
            Store(xi + q, Reversed(qi));
        }
    }
}

// Y = X·H for each ear, then back from a real signal's spectrum to the spectrum of
// (even + i·odd): E = Y[k] + conj Y[512 − k], O = (Y[k] − conj Y[512 − k])·conj W^k,
// Z[k] = E + i·O, Z[512 − k] = conj E + i·conj O; and the 512-point inverse of each.
__attribute__((target_clones("avx2", "default"))) void CBlockConvolver::InverseBoth(const HalfSpectrum& left, const HalfSpectrum& right)
{
    const float* __restrict xr = m_xr.data();
    const float* __restrict xi = m_xi.data();
    float* __restrict lr = m_lr.data();
    float* __restrict li = m_li.data();
    float* __restrict rr = m_rr.data();
    float* __restrict ri = m_ri.data();
    const float* __restrict hlr = left.re.data();
    const float* __restrict hli = left.im.data();
    const float* __restrict hrr = right.re.data();
    const float* __restrict hri = right.im.data();
    const float* __restrict twr = m_tables.twr.data();
    const float* __restrict twi = m_tables.twi.data();

    {
        // Bins 0 and 512 are real; bin 256 pairs with itself.
        const float l0 = xr[0] * hlr[0], lN = xi[0] * hli[0], r0 = xr[0] * hrr[0], rN = xi[0] * hri[0];
        lr[0] = l0 + lN;
        li[0] = l0 - lN;
        rr[0] = r0 + rN;
        ri[0] = r0 - rN;
        const float yl = xr[1] * hlr[1] - xi[1] * hli[1], yli = xr[1] * hli[1] + xi[1] * hlr[1];
        const float yr = xr[1] * hrr[1] - xi[1] * hri[1], yri = xr[1] * hri[1] + xi[1] * hrr[1];
        lr[1] = 2.0f * yl;
        li[1] = -2.0f * yli;
        rr[1] = 2.0f * yr;
        ri[1] = -2.0f * yri;
    }
    // One ear at a pair of positions: the products, then the pair of the inverse split.
    auto ear = [](auto xpr, auto xpi, auto xqr, auto xqi, auto wr, auto wi, auto hpr, auto hpi, auto hqr, auto hqi, auto& zpr,
                  auto& zpi, auto& zqr, auto& zqi) VELAR_INLINE {
        const auto ar = xpr * hpr - xpi * hpi, ai = xpr * hpi + xpi * hpr;
        const auto br = xqr * hqr - xqi * hqi, bi = xqr * hqi + xqi * hqr;
        const auto er = ar + br, ei = ai - bi;
        const auto dr = ar - br, di = ai + bi;
        const auto orr = dr * wr + di * wi, oi = di * wr - dr * wi;
        zpr = er - oi;
        zpi = ei + orr;
        zqr = er + oi;
        zqi = orr - ei;
    };
    for (int base = 2; base < kFirstVectorOctave; base *= 2) {
        for (int p = base, q = 2 * base - 1; p < q; ++p, --q) {
            ear(xr[p], xi[p], xr[q], xi[q], twr[p], twi[p], hlr[p], hli[p], hlr[q], hli[q], lr[p], li[p], lr[q], li[q]);
            ear(xr[p], xi[p], xr[q], xi[q], twr[p], twi[p], hrr[p], hri[p], hrr[q], hri[q], rr[p], ri[p], rr[q], ri[q]);
        }
    }
    for (int base = kFirstVectorOctave; base < kHalf; base *= 2) {
        for (int p = base, q = 2 * base - 8; p < q; p += 8, q -= 8) {
            const V8 xpr = Load(xr + p), xpi = Load(xi + p), xqr = Reversed(Load(xr + q)), xqi = Reversed(Load(xi + q));
            const V8 wr = Load(twr + p), wi = Load(twi + p);
            auto both = [&](const float* hr, const float* hi, float* zr, float* zi) VELAR_INLINE {
                V8 zpr, zpi, zqr, zqi;
                ear(xpr, xpi, xqr, xqi, wr, wi, Load(hr + p), Load(hi + p), Reversed(Load(hr + q)), Reversed(Load(hi + q)), zpr, zpi,
                    zqr, zqi);
                Store(zr + p, zpr);
                Store(zi + p, zpi);
                Store(zr + q, Reversed(zqr));
                Store(zi + q, Reversed(zqi));
            };
            both(hlr, hli, lr, li);
            both(hrr, hri, rr, ri);
        }
    }
    // The inverse as the forward transform of the swapped parts: afterwards the real parts
    // (even samples) are in the first array, the imaginary parts (odd samples) in the second.
    m_tables.fft.TransformReorderedInput(li, lr);
    m_tables.fft.TransformReorderedInput(ri, rr);
}

__attribute__((target_clones("avx2", "default"))) void CBlockConvolver::Render(const HalfSpectrum& left, const HalfSpectrum& right, float* output,
                                                                               float gain)
{
    InverseBoth(left, right);
    // Sample 256 + j of the block is output frame j: even samples 256… are at 128….
    const float* __restrict le = m_lr.data() + kKept / 2;
    const float* __restrict lo = m_li.data() + kKept / 2;
    const float* __restrict re = m_rr.data() + kKept / 2;
    const float* __restrict ro = m_ri.data() + kKept / 2;
    float* __restrict out = output;
    for (int m = 0; m < kNew / 2; ++m) {
        out[4 * m] = le[m] * gain;
        out[4 * m + 1] = re[m] * gain;
        out[4 * m + 2] = lo[m] * gain;
        out[4 * m + 3] = ro[m] * gain;
    }
}

__attribute__((target_clones("avx2", "default"))) void CBlockConvolver::RenderWeighted(const HalfSpectrum& left, const HalfSpectrum& right,
                                                                                       const float* weights, float* output, bool add)
{
    InverseBoth(left, right);
    const float* __restrict le = m_lr.data() + kKept / 2;
    const float* __restrict lo = m_li.data() + kKept / 2;
    const float* __restrict re = m_rr.data() + kKept / 2;
    const float* __restrict ro = m_ri.data() + kKept / 2;
    const float* __restrict w = weights;
    float* __restrict out = output;
    if (add) {
        for (int m = 0; m < kNew / 2; ++m) {
            out[4 * m] += le[m] * w[2 * m];
            out[4 * m + 1] += re[m] * w[2 * m];
            out[4 * m + 2] += lo[m] * w[2 * m + 1];
            out[4 * m + 3] += ro[m] * w[2 * m + 1];
        }
    } else {
        for (int m = 0; m < kNew / 2; ++m) {
            out[4 * m] = le[m] * w[2 * m];
            out[4 * m + 1] = re[m] * w[2 * m];
            out[4 * m + 2] = lo[m] * w[2 * m + 1];
            out[4 * m + 3] = ro[m] * w[2 * m + 1];
        }
    }
}

void ConvolveBlock(const float* input, const HrirSpectrum& left, const HrirSpectrum& right, float* output)
{
    CBlockConvolver convolver;
    EarSpectra ears;
    ears.Load(left, right);
    convolver.TransformInput(input);
    convolver.Render(ears, output);
}

} // namespace velar
