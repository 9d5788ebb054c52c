/*
 * Builds each entry's half spectrum on its first request and returns the stored one afterwards.
 */
#include "spatial/SpectrumCache.h"

#include <algorithm>

namespace velar {

const HalfSpectrum& CSpectrumCache::Get(int entry)
{
    const auto e = static_cast<size_t>(std::clamp(entry, 0, kHrirEntries - 1));
    // Threads asking for the same entry wait here until its spectrum is stored.
    std::call_once(m_made[e], [&] {
        auto half = std::make_unique<HalfSpectrum>();
        HrirSpectrum spectrum;
        LoadHrirSpectrum(static_cast<int>(e), spectrum, m_set);
        half->Load(spectrum);
        m_spectra[e] = std::move(half);
    });
    return *m_spectra[e];
}

} // namespace velar
