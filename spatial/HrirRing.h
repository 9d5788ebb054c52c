#pragma once
#include <array>

namespace velar {

/// One elevation ring of the built-in responses: azimuths 0, step, 2·step, … (degrees,
/// clockwise from straight ahead) at one elevation, stored as consecutive entries.
struct HrirRing {
    int elevation; ///< degrees above the horizontal plane
    int first;     ///< entry number of azimuth 0
    int entries;   ///< azimuths on the ring
    int step;      ///< degrees between neighbouring azimuths
};

inline constexpr int kHrirEntries = 361;
inline constexpr int kHrirTaps = 256;

/// An entry number held to the table (a wrong one reads the nearest end, never outside it).
inline int ClampedHrirEntry(int entry) { return entry < 0 ? 0 : entry >= kHrirEntries ? kHrirEntries - 1 : entry; }

/// The 14 rings from −40 to +90 degrees; ring r (−4…9) is row r + 4.
inline constexpr std::array<HrirRing, 14> kHrirRings{{
    {-40, 0, 30, 12},
    {-30, 30, 30, 12},
    {-20, 60, 36, 10},
    {-10, 96, 36, 10},
    {0, 132, 36, 10},
    {10, 168, 36, 10},
    {20, 204, 36, 10},
    {30, 240, 30, 12},
    {40, 270, 30, 12},
    {50, 300, 24, 15},
    {60, 324, 18, 20},
    {70, 342, 12, 30},
    {80, 354, 6, 60},
    {90, 360, 1, 360},
}};

} // namespace velar
