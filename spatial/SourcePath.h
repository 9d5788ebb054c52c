#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "spatial/SourceDirection.h"

namespace velar {

/// Shown when a moving source is asked for with fewer than two points.
inline constexpr const char* kTooFewPathPointsText = "A moving source needs at least two points.";

/// The way of a moving source: a polyline through n ≥ 2 points, travelled over the whole
/// rendering with the same share of time for every segment, however long it is in space.
///
/// For output position p (in result values, two per frame) of a rendering of count frames:
/// L = floor(2·count / (n − 1)) values per segment, q = floor(p / L), t = (p mod L) / L, and
/// the position is (1 − t)·P[q] + t·P[q + 1]. With two points this is t = p / (2·count), the
/// straight line from the first point to the second. Positions past the last segment (when
/// 2·count is not a multiple of n − 1) take the last point.
class SourcePath {
public:
    SourcePath() = default;
    explicit SourcePath(std::vector<SourcePosition> points) : m_points(std::move(points)) {}
    /// The straight line from start to end.
    static SourcePath Line(const SourcePosition& start, const SourcePosition& end) { return SourcePath({start, end}); }

    const std::vector<SourcePosition>& Points() const { return m_points; }
    /// Whether the path can be rendered: two points or more.
    bool IsValid() const { return m_points.size() >= 2; }

    /// The position at output value p of a rendering of count frames. A path shorter than its
    /// number of segments (L would be 0) gives each segment one value, so that it still moves
    /// from point to point; an invalid path gives its only point or the origin.
    SourcePosition PositionAt(int64_t p, int64_t count) const;

private:
    std::vector<SourcePosition> m_points;
};

} // namespace velar
