#pragma once
#include <array>
#include <memory>
#include <mutex>

#include "spatial/BlockConvolver.h"
#include "spatial/HrirRing.h"

namespace velar {

class CHrirSet;

/// The half spectra of the table's entries for one rendering, each transformed on first use
/// and then shared by every thread of the rendering, so that a path coming back to a
/// direction, or the other ear reaching it, does not transform it again.
class CSpectrumCache {
public:
    /// The entries of a set, the built-in table when it is null; the set outlives the cache.
    explicit CSpectrumCache(const CHrirSet* set = nullptr) : m_set(set) {}

    /// Entry 0…360 (others are held to that range).
    const HalfSpectrum& Get(int entry);

private:
    const CHrirSet* m_set;
    std::array<std::once_flag, kHrirEntries> m_made;
    std::array<std::unique_ptr<HalfSpectrum>, kHrirEntries> m_spectra;
};

} // namespace velar
