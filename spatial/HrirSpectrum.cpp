/*
 * Turns one impulse response into its spectrum, in place in the caller's buffer.
 */
#include "spatial/HrirSpectrum.h"

#include "dsp/Fft.h"
#include "spatial/HrirSet.h"
#include "spatial/HrirTable.h"

namespace velar {

bool LoadHrirSpectrum(int entry, HrirSpectrum& spectrum, const CHrirSet* set)
{
    if (entry < 0 || entry >= kHrirEntries) return false;
    // Clearing first leaves every imaginary part and all points past the last tap at zero.
    spectrum.values.fill(0.0f);
    const auto taps = set ? set->Entry(entry) : HrirTable::Entry(entry);
    for (int t = 0; t < kHrirTaps; ++t) spectrum.values[static_cast<size_t>(2 * t)] = static_cast<float>(taps[static_cast<size_t>(t)]);
    Fft(spectrum.values.data(), 10);
    return true;
}

} // namespace velar
