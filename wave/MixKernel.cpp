#include "wave/MixKernel.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "wave/WaveFormat.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velar {
namespace {

// Sample values and their storage: 16-bit samples are themselves, 8-bit ones byte − 128.
// Storing holds a value to the range (an overshoot saturates, it does not wrap into a click of
// the other sign); holding it before the conversion truncates toward zero as well. The holds
// are the selects the vector max and min instructions compute, so every path agrees.
inline double Held(double v, double lo, double hi)
{
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}
inline double ValueOf(int16_t s) { return s; }
inline double ValueOf(uint8_t b) { return static_cast<int>(b) - 128; }
inline void Store(int16_t& s, double v) { s = static_cast<int16_t>(Held(v, -32768.0, 32767.0)); }
inline void Store(uint8_t& b, double v) { b = static_cast<uint8_t>(static_cast<int>(Held(v, -128.0, 127.0)) + 128); }

// A 16-bit sample where the machine's own order is not the files' (little-endian) one.
struct Le16 {
    uint8_t b[2];
};
inline double ValueOf(Le16 s) { return static_cast<int16_t>(ReadLE16(s.b)); }
inline void Store(Le16& s, double v) { WriteLE16(s.b, static_cast<uint16_t>(static_cast<int16_t>(Held(v, -32768.0, 32767.0)))); }
using Sample16 = std::conditional_t<std::endian::native == std::endian::little, int16_t, Le16>;

// One run of sample indices from … to − 1. What takes part is fixed per run so the loop
// stays branch-free.
template <typename T, bool kSource, bool kSound, bool kRamps>
inline void MixRun(T* out, const T* source, int64_t from, int64_t to, const MixRamp& sourceLevel, const MixRamp& soundLevel)
{
    const double sg = sourceLevel.start, dg = soundLevel.start;
    for (int64_t i = from; i < to; ++i) {
        const double a = kSource ? ValueOf(source[i]) * (kRamps ? sourceLevel.At(i) : sg) : 0.0;
        const double b = kSound ? ValueOf(out[i]) * (kRamps ? soundLevel.At(i) : dg) : 0.0;
        Store(out[i], kSource && kSound ? a + b : kSource ? a : b);
    }
}

#if defined(__x86_64__)
// Constant levels on 16-bit samples, eight at a time: the mix of every copy and paste at
// level, which would otherwise spend most of its time converting between integers and doubles.
// The same operations in the same order as MixRun, so the results are identical.
template <bool kSource, bool kSound>
__attribute__((target("avx2"))) inline __m128i MixFourAvx2(__m128i x, __m128i y, __m256d vs, __m256d vd)
{
    __m256d a = _mm256_setzero_pd(), b = _mm256_setzero_pd();
    if constexpr (kSource) a = _mm256_mul_pd(_mm256_cvtepi32_pd(x), vs);
    if constexpr (kSound) b = _mm256_mul_pd(_mm256_cvtepi32_pd(y), vd);
    const __m256d v = kSource && kSound ? _mm256_add_pd(a, b) : kSource ? a : b;
    const __m256d held = _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(-32768.0)), _mm256_set1_pd(32767.0));
    return _mm256_cvttpd_epi32(held);
}

// The loop runs backward: forward, the loads of the source meet stores to the sound's samples
// at the same offsets in their 4 KB pages (for most placements of the two), and the processor
// holds each such load until the store is done, which costs as much as the arithmetic.
template <bool kSource, bool kSound>
__attribute__((target("avx2"))) int64_t MixRunAvx2(int16_t* out, const int16_t* source, int64_t from, int64_t to, double sg, double dg)
{
    const __m256d vs = _mm256_set1_pd(sg), vd = _mm256_set1_pd(dg);
    const int64_t end = from + (to - from) / 8 * 8;
    auto eight = [&](int64_t i) __attribute__((target("avx2"))) {
        const __m256i x = kSource ? _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i))) : _mm256_setzero_si256();
        const __m256i y = kSound ? _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i))) : _mm256_setzero_si256();
        const __m128i low = MixFourAvx2<kSource, kSound>(_mm256_castsi256_si128(x), _mm256_castsi256_si128(y), vs, vd);
        const __m128i high = MixFourAvx2<kSource, kSound>(_mm256_extracti128_si256(x, 1), _mm256_extracti128_si256(y, 1), vs, vd);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    };
    for (int64_t i = end - 8; i >= from; i -= 8) eight(i);
    return end;
}

bool HaveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

template <typename T, bool kSource, bool kSound>
inline void ConstantRun(T* out, const T* source, int64_t from, int64_t to, const MixRamp& sl, const MixRamp& dl)
{
#if defined(__x86_64__)
    if constexpr (std::is_same_v<T, int16_t>)
        if (HaveAvx2()) from = MixRunAvx2<kSource, kSound>(out, source, from, to, sl.start, dl.start);
#endif
    MixRun<T, kSource, kSound, false>(out, source, from, to, sl, dl);
}

template <typename T>
inline void Mix(uint8_t* out, const uint8_t* source, const MixSpans& spans, int64_t from, int64_t to, const MixRamp& sl, const MixRamp& dl)
{
    // The blocks come from malloc and every 16-bit sample starts on an even byte.
    T* o = reinterpret_cast<T*>(out);
    const T* s = reinterpret_cast<const T*>(source);
    const int64_t a0 = std::max<int64_t>(from, 0), a1 = std::min(to, spans.both);
    const int64_t b0 = std::max(from, spans.both), b1 = std::min(to, spans.soundOnlyEnd);
    const int64_t c0 = b0, c1 = std::min(to, spans.sourceOnlyEnd);
    if (sl.IsConstant() && dl.IsConstant()) {
        ConstantRun<T, true, true>(o, s, a0, a1, sl, dl);
        ConstantRun<T, false, true>(o, s, b0, b1, sl, dl);
        ConstantRun<T, true, false>(o, s, c0, c1, sl, dl);
    } else {
        MixRun<T, true, true, true>(o, s, a0, a1, sl, dl);
        MixRun<T, false, true, true>(o, s, b0, b1, sl, dl);
        MixRun<T, true, false, true>(o, s, c0, c1, sl, dl);
    }
}

} // namespace

void MixSamples16(uint8_t* out, const uint8_t* source, const MixSpans& spans, int64_t from, int64_t to, const MixRamp& sourceLevel,
                  const MixRamp& soundLevel)
{
    Mix<Sample16>(out, source, spans, from, to, sourceLevel, soundLevel);
}

void MixSamples8(uint8_t* out, const uint8_t* source, const MixSpans& spans, int64_t from, int64_t to, const MixRamp& sourceLevel,
                 const MixRamp& soundLevel)
{
    Mix<uint8_t>(out, source, spans, from, to, sourceLevel, soundLevel);
}

} // namespace velar
