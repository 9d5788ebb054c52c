/*
 * Turns a ball number into its position by indexing a constant table, so the order of the table's
 * rows is itself the numbering.
 */
#include "spatial/SystemBalls.h"

#include <array>
#include <cstddef>

namespace velar {
namespace {

constexpr std::array<SourcePosition, kSystemBallCount> kBalls{{
    // ahead
    {-1, 1, -0.5f}, {0, 1, -0.5f}, {1, 1, -0.5f}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1},
    // level with the head
    {-1, 0, -0.5f}, {0, 0, -0.5f}, {1, 0, -0.5f}, {1, 0, 0}, {-1, 0, 0}, {-1, 0, 1}, {0, 0, 1}, {1, 0, 1},
    // behind
    {-1, -1, -0.5f}, {0, -1, -0.5f}, {1, -1, -0.5f}, {1, -1, 0}, {0, -1, 0}, {-1, -1, 0}, {-1, -1, 1}, {0, -1, 1}, {1, -1, 1},
}};

} // namespace

bool SystemBallPosition(int ball, SourcePosition& position)
{
    if (ball < 1 || ball > kSystemBallCount) return false;
    // Numbers start at 1 and indices at 0: ball 5 reads index 4, {0, 1, 0}.
    position = kBalls[static_cast<std::size_t>(ball - 1)];
    return true;
}

} // namespace velar
