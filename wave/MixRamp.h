#pragma once
#include <cstdint>

namespace velar {

/// A level that runs linearly over a mix: at sample index i (samples, not frames: the two
/// channels of a stereo frame are one step apart) the gain is start + i × (end − start) ÷ span.
/// A constant level has start = end. Gains are linear factors (1 = unchanged).
struct MixRamp {
    double start = 1.0;
    double end = 1.0;
    double span = 1.0; ///< samples the ramp runs over; ≤ 0 keeps the level at start

    static MixRamp Constant(double gain) { return {gain, gain, 1.0}; }
    bool IsConstant() const { return start == end || span <= 0.0; }
    double At(int64_t i) const { return IsConstant() ? start : start + static_cast<double>(i) * (end - start) / span; }
};

} // namespace velar
