/*
 * Finds the segment an output value falls in and interpolates linearly between its two end points.
 */
#include "spatial/SourcePath.h"

#include <algorithm>

namespace velar {

SourcePosition SourcePath::PositionAt(int64_t p, int64_t count) const
{
    if (m_points.empty()) return {};
    if (m_points.size() == 1) return m_points.front();
    const int64_t segments = static_cast<int64_t>(m_points.size()) - 1;
    // For 1000 frames and 4 points this is 2000 / 3 = 666: p = 999 is halfway along segment 1, and
    // p = 1998 already takes the last point.
    const int64_t perSegment = std::max<int64_t>(1, 2 * std::max<int64_t>(count, 0) / segments);
    p = std::max<int64_t>(p, 0);
    const int64_t q = p / perSegment;
    if (q >= segments) return m_points.back();
    const float t = static_cast<float>(static_cast<double>(p % perSegment) / static_cast<double>(perSegment));
    const SourcePosition& a = m_points[static_cast<size_t>(q)];
    const SourcePosition& b = m_points[static_cast<size_t>(q + 1)];
    const float s = 1.0f - t;
    return {s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z};
}

} // namespace velar
