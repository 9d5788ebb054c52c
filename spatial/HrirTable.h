#pragma once
#include <span>

#include "spatial/HrirRing.h"

namespace velar {

/// The built-in head-related impulse responses: 361 entries of 256 taps on the rings of
/// kHrirRings, each the response of the LEFT ear to a source in the entry's direction. The
/// right ear's response for azimuth a is the left ear's for 360 − a (the head is taken as
/// symmetric). Largest tap magnitude over the whole table: 0.9999. The responses were measured
/// at 44.1 kHz and are used unchanged at any rate.
class HrirTable {
public:
    /// All 92,416 values, entry e at 256·e … 256·e + 255, tap 0 first.
    static std::span<const double, kHrirEntries * kHrirTaps> Values();
    /// The 256 taps of entry 0…360 (entries outside clamp to the nearest one).
    static std::span<const double, kHrirTaps> Entry(int entry);
    /// Elevation and clockwise azimuth (degrees) of the measurement behind an entry.
    static double SourceElevation(int entry);
    static double SourceAzimuth(int entry);
    /// Where the responses come from, for the about box and the documentation.
    static const char* Credit();
};

} // namespace velar
