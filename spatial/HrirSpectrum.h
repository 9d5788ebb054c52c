#pragma once
#include <array>
#include <cstddef>

namespace velar {

class CHrirSet;

/// The 1024-point spectrum of one table entry: 1024 complex values as interleaved float pairs
/// (real, imaginary), the forward transform of the entry's 256 taps followed by 768 zeros.
struct HrirSpectrum {
    static constexpr int kPoints = 1024;
    alignas(64) std::array<float, 2 * kPoints> values{};


    float Real(int bin) const { return values[static_cast<std::size_t>(2 * bin)]; }
    float Imag(int bin) const { return values[static_cast<std::size_t>(2 * bin + 1)]; }
};

/// Fills a spectrum from entry 0…360 of a set, the built-in table when set is null (outside
/// that range: false, spectrum untouched).
bool LoadHrirSpectrum(int entry, HrirSpectrum& spectrum, const CHrirSet* set = nullptr);

} // namespace velar
