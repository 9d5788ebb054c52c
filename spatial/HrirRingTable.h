#pragma once
#include <vector>

#include "spatial/HrirRing.h"

namespace velar {

/// A direction a set of responses was measured in: degrees above the horizontal plane, and
/// degrees clockwise from straight ahead seen from above (0 … 360).
struct MeasuredDirection {
    double elevation = 0;
    double azimuth = 0;
};

/// Measured responses turned into the program's ring table: for every one of the 361
/// entries of kHrirRings, the left-ear response of the measurement nearest to the entry's
/// direction (256 taps, shorter responses padded with zeros), the whole table scaled so that
/// its largest tap magnitude is 0.9999; beside it the direction of the measurement each entry
/// took, and every direction the set holds.
struct HrirRingTable {
    std::vector<double> values;          ///< entry e at 256·e … 256·e + 255
    std::vector<double> entryDirections; ///< elevation, clockwise azimuth of entry e at 2·e, 2·e + 1
    std::vector<MeasuredDirection> measured;
    int sampleRate = 0; ///< Hz of the responses as they stand here
};

} // namespace velar
