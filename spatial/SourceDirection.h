#pragma once

namespace velar {

/// A source position around the listener, whose head is at the origin: +x to the right,
/// +y straight ahead, +z up, in the units of the calling scene (1 = one step of its grid).
struct SourcePosition {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const SourcePosition&) const = default;
};

/// Which responses a direction uses. Azimuth is in degrees clockwise seen from above,
/// 0 ahead, 90 right, 180 behind, 270 left, in [0, 360); elevation in degrees above the
/// horizontal plane.
struct SourceDirection {
    int leftEntry = 360;  ///< table entry of the left ear, 0…360
    int rightEntry = 360; ///< table entry of the right ear (the mirrored azimuth), 0…360
    float azimuth = 0.0f;
    float elevation = 90.0f;
};

/// Direction and entries of a position. Straight above or below the listener, at or below
/// −40 degrees and at or above 85 degrees the single zenith response (entry 360) serves both
/// ears; so does a position that is not finite.
SourceDirection ComputeSourceDirection(const SourcePosition& position);

/// The same from angles already in degrees (elevation, clockwise azimuth).
SourceDirection SourceDirectionFromAngles(float elevation, float azimuth);

/// Entry of the ring nearest to an elevation and azimuth (degrees); azimuths within half a
/// step below 360 wrap to the ring's azimuth 0. Out-of-range input lands on the nearest ring
/// and azimuth, so the result is always a valid entry.
int HrirIndex(float elevation, float azimuth);

/// Inverse-distance gain shared by both ears: 1 within 0.6 units of the listener, 0.6 / d
/// beyond (−6 dB per doubling of distance); 0 for a position that is not finite.
float DistanceGain(const SourcePosition& position);

/// Whether a moving source's responses are exchanged: the entries differ AND the direction
/// moved more than 10 degrees in azimuth (the short way round) or in elevation since the
/// current responses were loaded.
bool ShouldExchangeResponses(const SourceDirection& current, const SourceDirection& next);

} // namespace velar
