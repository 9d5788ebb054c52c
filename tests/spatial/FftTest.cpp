// Both transforms against a plain double-precision DFT: the cached radix-2 routine that makes
// the response spectra, and the split-array one of the convolution's inner loop.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "spatial/Fft.h"
#include "spatial/SplitFft.h"

namespace velar {
namespace {

using Spectrum = std::vector<std::complex<double>>;

// Sums all n * n products in double precision, with the negative exponent and no division by n. A
// transform with the other sign or with its own scaling would miss this reference.
Spectrum Dft(const std::vector<std::complex<float>>& x)
{
    const size_t n = x.size();
    Spectrum out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        // Taking i * k modulo n keeps the angle within one turn, so it loses no precision. For n =
        // 1024 and i = k = 1023 the product 1046529 becomes 1.
        for (size_t i = 0; i < n; ++i) sum += std::complex<double>(x[i]) * std::polar(1.0, -2.0 * M_PI * double((i * k) % n) / double(n));
        out[k] = sum;
    }
    return out;
}

std::vector<std::complex<float>> RandomSignal(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> pick(-1.0f, 1.0f);
    std::vector<std::complex<float>> x(n);
    for (auto& v : x) v = {pick(random), pick(random)};
    return x;
}

// Relative error of a single-precision transform: a few units of float rounding per stage.
double RelativeError(const Spectrum& reference, const std::vector<std::complex<float>>& got)
{
    double err = 0.0, norm = 0.0;
    for (size_t k = 0; k < reference.size(); ++k) {
        err += std::norm(reference[k] - std::complex<double>(got[k]));
        norm += std::norm(reference[k]);
    }
    // Both sums are energies, so the root of their ratio compares amplitudes. An all-zero
    // reference would divide by zero, which the random signals avoid.
    return std::sqrt(err / norm);
}

// 2^-24 is half the spacing of floats just above 1. With m stages the limit grows from about
// 1.2e-7 for m = 1 to 1.2e-6 for m = 10.
double Tolerance(int m) { return 2.0 * m * std::ldexp(1.0, -24); }

TEST(Fft, MatchesTheDftForEverySizeUpTo1024)
{
    for (int m = 1; m <= 10; ++m) {
        SCOPED_TRACE(testing::Message() << "N = " << (1 << m));
        auto x = RandomSignal(size_t(1) << m, 100u + unsigned(m));
        const Spectrum reference = Dft(x);
        // The transform overwrites x, so the reference has to be computed first. The cast relies
        // on std::complex<float> being stored as a real and an imaginary float side by side.
        Fft(reinterpret_cast<float*>(x.data()), m);
        EXPECT_LT(RelativeError(reference, x), Tolerance(m));
    }
}

TEST(Fft, TwiddleCacheFollowsTheSizeAndCanBeReleased)
{
    // The orders shrink, repeat, release with 0 and grow again, so a table left over from another
    // size would show up as a wrong spectrum.
    for (int m : {10, 4, 4, 0, 10, 1, 10}) {
        SCOPED_TRACE(testing::Message() << "m = " << m);
        if (m == 0) {
            Fft(nullptr, 0);
            continue;
        }
        auto x = RandomSignal(size_t(1) << m, 7u);
        const Spectrum reference = Dft(x);
        Fft(reinterpret_cast<float*>(x.data()), m);
        EXPECT_LT(RelativeError(reference, x), Tolerance(m));
    }
}

TEST(Fft, OrdersOutsideTheRangeLeaveTheDataAlone)
{
    std::vector<float> data(8, 1.5f);
    Fft(data.data(), -1);
    Fft(data.data(), 21);
    EXPECT_EQ(data, std::vector<float>(8, 1.5f));
}

// Both orders of the split-array transform: bit-reversed in and natural out, natural in and
// bit-reversed out.
TEST(SplitFft, MatchesTheDftForEverySizeFrom4To1024)
{
    for (int m = 2; m <= 10; ++m) {
        for (bool reorderedInput : {true, false}) {
            SCOPED_TRACE(testing::Message() << "N = " << (1 << m) << (reorderedInput ? ", reordered input" : ", reordered output"));
            const auto x = RandomSignal(size_t(1) << m, 200u + unsigned(m));
            const Spectrum reference = Dft(x);
            CSplitFft fft(m);
            ASSERT_EQ(fft.Size(), 1 << m);
            const auto& rev = fft.BitReversed();
            std::vector<float> re(x.size()), im(x.size());
            for (size_t i = 0; i < x.size(); ++i) {
                // Sample i goes to slot rev[i] here. For N = 8, index 1 (001) lands in slot 4
                // (100).
                re[reorderedInput ? rev[i] : i] = x[i].real();
                im[reorderedInput ? rev[i] : i] = x[i].imag();
            }
            if (reorderedInput)
                fft.TransformReorderedInput(re.data(), im.data());
            else
                fft.TransformReorderedOutput(re.data(), im.data());
            std::vector<std::complex<float>> got(x.size());
            // Reversing bits twice gives the index back, so the same table that scattered the
            // input also finds bin k in a reordered output.
            for (size_t k = 0; k < x.size(); ++k) got[k] = {re[reorderedInput ? k : rev[k]], im[reorderedInput ? k : rev[k]]};
            EXPECT_LT(RelativeError(reference, got), Tolerance(m));
        }
    }
}

} // namespace
} // namespace velar
