#include "dsp/Fft.h"

#include <cmath>
#include <complex>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace velar {
namespace {

constexpr int kMaxOrder = 20;

struct TwiddleCache {
    std::mutex mutex;
    int order = 0;
    std::vector<std::complex<float>> table; // w^(k+1) = e^(−2πi·(k+1)/N), k = 0 … N/2 − 2
};

TwiddleCache& Cache()
{
    static TwiddleCache cache;
    return cache;
}

// Repeated multiplication in extended precision keeps the table accurate to float rounding.
// Should the memory be refused, the factors are computed where they are used instead.
void Rebuild(TwiddleCache& cache, int m)
{
    cache.table.clear();
    cache.table.shrink_to_fit();
    cache.order = m;
    if (m == 0) return;
    const long n = 1L << m;
    try {
        cache.table.resize(static_cast<size_t>(n / 2 > 1 ? n / 2 - 1 : 0));
    } catch (const std::bad_alloc&) {
        cache.table.clear();
        return;
    }
    const long double theta = 4.0L * std::atan(1.0L) / static_cast<long double>(n / 2);
    const std::complex<long double> w(std::cos(theta), -std::sin(theta));
    std::complex<long double> t = w;
    for (auto& entry : cache.table) {
        entry = std::complex<float>(static_cast<float>(t.real()), static_cast<float>(t.imag()));
        t *= w;
    }
}

// e^(−2πi·index/N), for when the table could not be made.
std::complex<float> ComputedTwiddle(long n, long index)
{
    const double a = -2.0 * 3.14159265358979323846 * static_cast<double>(index) / static_cast<double>(n);
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

} // namespace

void Fft(float* data, int m)
{
    if (m < 0 || m > kMaxOrder) return;
    TwiddleCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (m != cache.order) Rebuild(cache, m);
    if (m == 0) return;

    auto* x = reinterpret_cast<std::complex<float>*>(data);
    const long n = 1L << m;

    // Butterflies, decimation in frequency: the twiddle stride doubles as the span halves.
    const bool tabled = static_cast<long>(cache.table.size()) == n / 2 - 1;
    for (long h = n / 2, s = 1; h >= 1; h /= 2, s *= 2) {
        for (long g = 0; g < n; g += 2 * h) {
            std::complex<float>* a = x + g;
            std::complex<float>* b = x + g + h;
            const std::complex<float> p0 = a[0], q0 = b[0];
            a[0] = p0 + q0;
            b[0] = p0 - q0;
            for (long j = 1; j < h; ++j) {
                const std::complex<float> p = a[j], q = b[j];
                a[j] = p + q;
                const float dr = p.real() - q.real(), di = p.imag() - q.imag();
                const std::complex<float> t = tabled ? cache.table[static_cast<size_t>(j * s - 1)] : ComputedTwiddle(n, j * s);
                b[j] = {dr * t.real() - di * t.imag(), dr * t.imag() + di * t.real()};
            }
        }
    }

    // Natural order again.
    for (long i = 1, j = 0; i < n - 1; ++i) {
        long k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
        if (i < j) std::swap(x[i], x[j]);
    }
}

} // namespace velar
