/*
 * Hands out views into the constant response and direction arrays without copying them; lookups by
 * entry clamp the number first.
 */
#include "spatial/HrirTable.h"

#include <algorithm>

namespace velar {

// Generated at build time from the installed SOFA file (see spatial/CMakeLists.txt).
extern const double kHrirTableValues[kHrirEntries * kHrirTaps];
// Two values per entry, elevation then azimuth: entry 3 has them at 6 and 7.
extern const double kHrirSourceDirections[kHrirEntries * 2];

std::span<const double, kHrirEntries * kHrirTaps> HrirTable::Values()
{
    return std::span<const double, kHrirEntries * kHrirTaps>(kHrirTableValues, kHrirEntries * kHrirTaps);
}

std::span<const double, kHrirTaps> HrirTable::Entry(int entry)
{
    // Entry 400 clamps to 360 and starts at 360 × 256 = 92,160, the last 256 values.
    return std::span<const double, kHrirTaps>(kHrirTableValues + static_cast<size_t>(ClampedHrirEntry(entry)) * kHrirTaps, kHrirTaps);
}

double HrirTable::SourceElevation(int entry) { return kHrirSourceDirections[2 * ClampedHrirEntry(entry)]; }

double HrirTable::SourceAzimuth(int entry) { return kHrirSourceDirections[2 * ClampedHrirEntry(entry) + 1]; }

const char* HrirTable::Credit()
{
    return "3D sound uses head-related impulse responses of the KEMAR dummy head measured by "
           "Bill Gardner and Keith Martin, MIT Media Lab, 1994.";
}

} // namespace velar
