/*
 * Decides block by block which responses and gain a source uses. Step works out a block from the
 * state without changing it, and Apply then carries the result into the state for the next block,
 * so blocks must be taken in order.
 */
#include "spatial/SourceMotion.h"

#include "spatial/BlockConvolver.h"

namespace velar {

CSourceMotion CSourceMotion::Fixed(const SourcePosition& position, int64_t count)
{
    CSourceMotion m;
    m.m_position = position;
    m.m_count = count;
    return m;
}

CSourceMotion CSourceMotion::Moving(const SourcePath& path, int64_t count)
{
    CSourceMotion m;
    m.m_path = path;
    m.m_position = path.PositionAt(0, count);
    m.m_count = count;
    return m;
}

MotionState CSourceMotion::Start() const
{
    return {ComputeSourceDirection(m_position), DistanceGain(m_position)};
}

BlockMotion CSourceMotion::Step(const MotionState& state, int64_t block) const
{
    // A fixed source keeps its responses and glides to the gain it already has.
    if (!m_path) return {state.loaded, false, state.oldGain};
    // Positions are taken at output value p = 2 · 768 · block: two values per frame.
    const SourcePosition position = m_path->PositionAt(2 * CBlockConvolver::kNew * block, m_count);
    BlockMotion step;
    step.direction = ComputeSourceDirection(position);
    step.exchange = ShouldExchangeResponses(state.loaded, step.direction);
    step.newGain = DistanceGain(position);
    return step;
}

void CSourceMotion::Apply(MotionState& state, const BlockMotion& step)
{
    // Kept unless exchanged, so slow movement adds up: at 4 degrees a block the difference grows
    // 4, 8, 12 and can pass the 10-degree limit.
    if (step.exchange) state.loaded = step.direction;
    state.oldGain = step.newGain;
}

MotionState CSourceMotion::StateBefore(int64_t block) const
{
    MotionState state = Start();
    if (m_path)
        for (int64_t b = 0; b < block; ++b) Apply(state, Step(state, b));
    return state;
}

} // namespace velar
