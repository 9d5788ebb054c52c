/*
 * Turns a position around the listener into two response entries, one per ear, and a distance
 * gain. The position becomes angles, which pick the left ear's entry directly and the right ear's
 * through the mirrored azimuth. A direction that no ring covers keeps the defaults of
 * SourceDirection, entry 360.
 */
#include "spatial/SourceDirection.h"

#include <algorithm>
#include <cmath>

#include "spatial/HrirRing.h"

namespace velar {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// floor(v + 0.5) as an int; callers clamp, so only the huge and the undefined need care here.
int RoundHalfUp(float v)
{
    if (!std::isfinite(v)) return 0;
    const double r = std::floor(static_cast<double>(v) + 0.5);
    // Clamped while still a double, because converting an out-of-range value to int is undefined.
    return static_cast<int>(std::clamp(r, -1.0e6, 1.0e6));
}

bool IsFinite(const SourcePosition& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

int HrirIndex(float elevation, float azimuth)
{
    const int ring = std::clamp(RoundHalfUp(static_cast<float>(elevation * 0.1)), -4, 9);
    const HrirRing& r = kHrirRings[static_cast<size_t>(ring + 4)];
    int j = RoundHalfUp(static_cast<float>(azimuth / static_cast<double>(r.step)));
    // Must come before the clamp, which would pick the last entry instead: with 72 steps of 5
    // degrees, azimuth 358 rounds to 72, the same direction as entry 0.
    if (j == r.entries) j = 0;
    j = std::clamp(j, 0, r.entries - 1);
    return r.first + j;
}

SourceDirection SourceDirectionFromAngles(float elevation, float azimuth)
{
    SourceDirection d;
    // The negated range also catches a NaN elevation, since every comparison with NaN is false.
    if (!(elevation > -40.0f && elevation < 85.0f) || !std::isfinite(azimuth)) return d; // the zenith
    d.azimuth = azimuth;
    d.elevation = elevation;
    d.leftEntry = HrirIndex(elevation, azimuth);
    const float mirrored = azimuth == 0.0f ? 0.0f : 360.0f - azimuth;
    d.rightEntry = HrirIndex(elevation, mirrored);
    return d;
}

SourceDirection ComputeSourceDirection(const SourcePosition& p)
{
    if (!IsFinite(p) || (p.x == 0.0f && p.y == 0.0f)) return SourceDirection{};
    const float a0 = static_cast<float>(std::atan2(static_cast<double>(p.y), static_cast<double>(p.x)) * kDegreesPerRadian);
    const double horizontal = std::sqrt(static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y);
    const float elevation = static_cast<float>(std::atan(p.z / horizontal) * kDegreesPerRadian);
    // atan2 counts counterclockwise from +x: 0 (right) becomes 90, and 180 (left) becomes 450 −
    // 180 = 270 rather than −90.
    const float azimuth = a0 <= 90.0f ? 90.0f - a0 : 450.0f - a0;
    return SourceDirectionFromAngles(elevation, azimuth);
}

float DistanceGain(const SourcePosition& p)
{
    double d = std::sqrt(static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y + static_cast<double>(p.z) * p.z);
    if (!std::isfinite(d)) return 0.0f;
    if (d < 0.6) d = 0.6;
    return static_cast<float>(0.6 / d);
}

bool ShouldExchangeResponses(const SourceDirection& current, const SourceDirection& next)
{
    if (next.leftEntry == current.leftEntry && next.rightEntry == current.rightEntry) return false;
    float da = std::fabs(next.azimuth - current.azimuth);
    // From 350 to 5 degrees the plain difference is 345, the short way 15.
    if (da > 180.0f) da = 360.0f - da;
    const float de = std::fabs(next.elevation - current.elevation);
    return da > 10.0f || de > 10.0f;
}

} // namespace velar
