#pragma once
#include "spatial/SourceDirection.h"

namespace velar {

/// The system scene's 26 fixed source positions: a 3 × 3 × 3 lattice around the head
/// without its centre, x ∈ {−1, 0, 1}, y ∈ {1, 0, −1}, z ∈ {−0.5, 0, 1}, numbered 1…26 by
/// layer (ahead, level with the head, behind).
inline constexpr int kSystemBallCount = 26;

/// Position of ball 1…26; false (and position untouched) for any other number.
bool SystemBallPosition(int ball, SourcePosition& position);

} // namespace velar
