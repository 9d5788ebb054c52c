// The transforms against a plain double-precision DFT: the cached radix-2 routine that makes
// the response spectra, the split-array one of the convolution's inner loop, and the real
// transform of the spectra.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "dsp/Fft.h"
#include "dsp/RealFft.h"
#include "dsp/SplitFft.h"

namespace velar {
namespace {

using Spectrum = std::vector<std::complex<double>>;

// Checks fast transforms by computing the same spectrum the slow way and comparing the two. Random
// input goes both through this direct sum, in double precision and without scaling, and through
// the transform under test, and the relative error has to stay below a bound that grows with the
// order m, where N is 2^m. Transforms that work in place overwrite their input, so the reference
// is taken first. The split and real transforms need their data rearranged before or after the
// comparison.
Spectrum Dft(const std::vector<std::complex<float>>& x)
{
    const size_t n = x.size();
    Spectrum out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        // The product i * k is reduced modulo n before it becomes an angle, which keeps the angle
        // within one turn and its rounding small. For n = 1024 and i = k = 1023 the product
        // 1046529 reduces to 1.
        for (size_t i = 0; i < n; ++i) sum += std::complex<double>(x[i]) * std::polar(1.0, -2.0 * M_PI * double((i * k) % n) / double(n));
        out[k] = sum;
    }
    return out;
}

std::vector<std::complex<float>> RandomSignal(size_t n, unsigned seed)
{
    // The seed is given by the caller, so a failing size gets the same input on the next run.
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
        // std::norm is the squared magnitude, so both sums are energies and the root is taken once
        // at the end. The reference must not be all zero, or the quotient is undefined.
        err += std::norm(reference[k] - std::complex<double>(got[k]));
        norm += std::norm(reference[k]);
    }
    return std::sqrt(err / norm);
}

// 2^-24 is the rounding unit of a float, so this allows two units per stage. For m = 10 that is 20
// * 2^-24, about 1.2e-6.
double Tolerance(int m) { return 2.0 * m * std::ldexp(1.0, -24); }

TEST(Fft, MatchesTheDftForEverySizeUpTo1024)
{
    for (int m = 1; m <= 10; ++m) {
        SCOPED_TRACE(testing::Message() << "N = " << (1 << m));
        auto x = RandomSignal(size_t(1) << m, 100u + unsigned(m));
        const Spectrum reference = Dft(x);
        // An array of std::complex<float> may be read as floats in the order real, imaginary,
        // which is the layout passed here.
        Fft(reinterpret_cast<float*>(x.data()), m);
        EXPECT_LT(RelativeError(reference, x), Tolerance(m));
    }
}

TEST(Fft, TwiddleCacheFollowsTheSizeAndCanBeReleased)
{
    // The orders shrink, repeat and grow again, so twiddles left over from another size would
    // spoil a result. The call with order 0 passes no data, and the order 10 after it must still
    // come out right.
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
    // Eight floats hold only four complex values; an order that was not turned down would run far
    // past them.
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
                // Bit reversal is its own inverse, so one table serves both for scattering the
                // input here and for gathering the output below. For N = 8, index 1 (001) and
                // index 4 (100) change places.
                re[reorderedInput ? rev[i] : i] = x[i].real();
                im[reorderedInput ? rev[i] : i] = x[i].imag();
            }
            if (reorderedInput)
                fft.TransformReorderedInput(re.data(), im.data());
            else
                fft.TransformReorderedOutput(re.data(), im.data());
            std::vector<std::complex<float>> got(x.size());
            for (size_t k = 0; k < x.size(); ++k) got[k] = {re[reorderedInput ? k : rev[k]], im[reorderedInput ? k : rev[k]]};
            EXPECT_LT(RelativeError(reference, got), Tolerance(m));
        }
    }
}

// The real transform of every order the spectra use and both ends of its range, plain and
// windowed, against the DFT of the same values (and the power against |X|²).
TEST(RealFft, MatchesTheDftOfRealValuesForEverySize)
{
    for (int m = 3; m <= 13; ++m) {
        SCOPED_TRACE(testing::Message() << "N = " << (1 << m));
        const size_t n = size_t(1) << m;
        auto x = RandomSignal(n, 300u + unsigned(m));
        std::vector<float> values(n), window(n);
        for (size_t i = 0; i < n; ++i) {
            values[i] = x[i].real();
            // Runs from 0.25 to 1.0 in steps of 1/8. Its period of 7 does not divide n, so the
            // window is not symmetric and a reversed or shifted one would show.
            window[i] = 0.25f + float(i % 7) / 8.0f;
            x[i] = {values[i], 0.0f};
        }
        const Spectrum reference = Dft(x);
        CRealFft fft(m);
        ASSERT_EQ(fft.Size(), int(n));
        // For real input the upper bins are conjugates of the lower ones, so n / 2 + 1 bins carry
        // everything: 5 for n = 8.
        ASSERT_EQ(fft.Bins(), int(n / 2 + 1));
        CRealFft::Scratch scratch;
        std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
        fft.Transform(values.data(), re.data(), im.data(), scratch);
        std::vector<std::complex<float>> got(n / 2 + 1);
        for (size_t k = 0; k <= n / 2; ++k) got[k] = {re[k], im[k]};
        EXPECT_LT(RelativeError(Spectrum(reference.begin(), reference.begin() + long(n / 2 + 1)), got), Tolerance(m));

        std::vector<std::complex<float>> product(n);
        // The window is multiplied in by hand, so the reference does not depend on the transform's
        // own windowing.
        for (size_t i = 0; i < n; ++i) product[i] = {values[i] * window[i], 0.0f};
        const Spectrum windowed = Dft(product);
        fft.TransformWindowed(values.data(), window.data(), re.data(), im.data(), scratch);
        for (size_t k = 0; k <= n / 2; ++k) got[k] = {re[k], im[k]};
        EXPECT_LT(RelativeError(Spectrum(windowed.begin(), windowed.begin() + long(n / 2 + 1)), got), Tolerance(m));

        std::vector<float> power(n / 2 + 1);
        fft.WindowedPower(values.data(), window.data(), power.data(), scratch);
        double err = 0.0, norm = 0.0;
        for (size_t k = 0; k <= n / 2; ++k) {
            err += std::abs(double(power[k]) - std::norm(windowed[k]));
            norm += std::norm(windowed[k]);
        }
        // Squaring doubles a small relative error, since (1 + e)² is about 1 + 2e, hence twice the
        // tolerance.
        EXPECT_LT(err / norm, 2 * Tolerance(m));
    }
}

} // namespace
} // namespace velar
