#include "wave/MixKernel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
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
[[maybe_unused]] inline double ValueOf(Le16 s) { return static_cast<int16_t>(ReadLE16(s.b)); }
[[maybe_unused]] inline void Store(Le16& s, double v) { WriteLE16(s.b, static_cast<uint16_t>(static_cast<int16_t>(Held(v, -32768.0, 32767.0)))); }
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
#define VELAR_AVX512 __attribute__((target("avx512f,avx512dq")))

// Eight samples as doubles, and back. Converted to 64-bit integers, every sum of two samples
// at gains up to kNarrowingGain truncates exactly, and the saturating narrowing to the sample
// width then holds it to the range: the same results as MixRun's hold, without its two
// instructions per vector.
constexpr double kNarrowingGain = 0x1p40;
// Every lane, through the masked forms: GCC 12 warns of the unmasked ones' undefined fill.
constexpr __mmask8 kAll = 0xFF;

VELAR_AVX512 inline __m512d LoadEight(const int16_t* p)
{
    return _mm512_cvtepi64_pd(_mm512_maskz_cvtepi16_epi64(kAll, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
VELAR_AVX512 inline __m512d LoadEight(const uint8_t* p)
{
    const __m512i bytes = _mm512_maskz_cvtepu8_epi64(kAll, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    return _mm512_cvtepi64_pd(_mm512_sub_epi64(bytes, _mm512_set1_epi64(128)));
}
VELAR_AVX512 inline void StoreEight(int16_t* p, __m512d v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm512_maskz_cvtsepi64_epi16(kAll, _mm512_cvttpd_epi64(v)));
}
VELAR_AVX512 inline void StoreEight(uint8_t* p, __m512d v)
{
    const __m128i values = _mm512_maskz_cvtsepi64_epi8(kAll, _mm512_cvttpd_epi64(v));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_xor_si128(values, _mm_set1_epi8(static_cast<char>(0x80))));
}

// The gains of samples i … i + 7, as MixRamp::At computes them.
struct RampEight {
    __m512d start, step, span;
    bool constant;
    VELAR_AVX512 explicit RampEight(const MixRamp& r)
        : start(_mm512_set1_pd(r.start)), step(_mm512_set1_pd(r.end - r.start)), span(_mm512_set1_pd(r.span)), constant(r.IsConstant())
    {
    }
    VELAR_AVX512 __m512d At(int64_t i) const
    {
        if (constant) return start;
        const __m512d index = _mm512_cvtepi64_pd(_mm512_add_epi64(_mm512_set1_epi64(i), _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7)));
        return _mm512_add_pd(start, _mm512_div_pd(_mm512_mul_pd(index, step), span));
    }
};

// The largest gain a level takes over indices from … to − 1 (a ramp is linear between them).
double LargestGain(const MixRamp& r, int64_t from, int64_t to)
{
    return std::max(std::abs(r.At(from)), std::abs(r.At(to)));
}

// MixRun eight samples at a time, backward: forward, the loads of the source meet stores to
// the sound's samples at the same offsets in their 4 KB pages (for most placements of the
// two), and the processor holds each such load until the store is done. Returns the end of
// what it did: from and all below it are left to MixRun.
template <typename T, bool kSource, bool kSound, bool kRamps>
VELAR_AVX512 int64_t MixRunAvx512(T* out, const T* source, int64_t from, int64_t to, const MixRamp& sourceLevel, const MixRamp& soundLevel)
{
    const int64_t end = from + (to - from) / 8 * 8;
    const RampEight sg(sourceLevel), dg(soundLevel);
    for (int64_t i = end - 8; i >= from; i -= 8) {
        __m512d a, b;
        if constexpr (kSource) a = _mm512_mul_pd(LoadEight(source + i), kRamps ? sg.At(i) : sg.start);
        if constexpr (kSound) b = _mm512_mul_pd(LoadEight(out + i), kRamps ? dg.At(i) : dg.start);
        if constexpr (kSource && kSound)
            StoreEight(out + i, _mm512_add_pd(a, b));
        else
            StoreEight(out + i, kSource ? a : b);
    }
    return end;
}

// Constant levels on 16-bit samples for processors without AVX-512, eight at a time, with
// MixRun's operations in its order.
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

// Backward for the same reason as MixRunAvx512.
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

#endif

MixPath DetectedPath()
{
#if defined(__x86_64__)
    __builtin_cpu_init(); // g_path is set before main, perhaps before the library's own setup
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return MixPath::Avx512;
    if (__builtin_cpu_supports("avx2")) return MixPath::Avx2;
#endif
    return MixPath::Scalar;
}

std::atomic<MixPath> g_path{DetectedPath()};

// One run, vectorised where the processor allows, the rest (and every sample elsewhere) by MixRun.
template <typename T, bool kSource, bool kSound, bool kRamps>
inline void Run(T* out, const T* source, int64_t from, int64_t to, const MixRamp& sl, const MixRamp& dl)
{
    if (to <= from) return;
#if defined(__x86_64__)
    const MixPath path = g_path.load(std::memory_order_relaxed);
    if (path == MixPath::Avx512 && LargestGain(sl, from, to) <= kNarrowingGain && LargestGain(dl, from, to) <= kNarrowingGain) {
        from = MixRunAvx512<T, kSource, kSound, kRamps>(out, source, from, to, sl, dl);
    } else if constexpr (std::is_same_v<T, int16_t> && !kRamps) {
        if (path >= MixPath::Avx2) from = MixRunAvx2<kSource, kSound>(out, source, from, to, sl.start, dl.start);
    }
#endif
    MixRun<T, kSource, kSound, kRamps>(out, source, from, to, sl, dl);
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
        Run<T, true, true, false>(o, s, a0, a1, sl, dl);
        Run<T, false, true, false>(o, s, b0, b1, sl, dl);
        Run<T, true, false, false>(o, s, c0, c1, sl, dl);
    } else {
        Run<T, true, true, true>(o, s, a0, a1, sl, dl);
        Run<T, false, true, true>(o, s, b0, b1, sl, dl);
        Run<T, true, false, true>(o, s, c0, c1, sl, dl);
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

MixPath BestMixPath() { return DetectedPath(); }

void LimitMixPath(MixPath highest) { g_path.store(std::min(highest, DetectedPath()), std::memory_order_relaxed); }

} // namespace velar
