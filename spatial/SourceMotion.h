#pragma once
#include <cstdint>
#include <optional>

#include "spatial/SourceDirection.h"
#include "spatial/SourcePath.h"

namespace velar {

/// Where a moving source stands before a block: the direction its responses were loaded for
/// and the gain of the block before.
struct MotionState {
    SourceDirection loaded;
    float oldGain = 1.0f;
};

/// What one block of a moving source does.
struct BlockMotion {
    SourceDirection direction; ///< of the block's position
    bool exchange = false;     ///< the responses of direction are faded in over the block
    float newGain = 1.0f;      ///< the gain the block glides to
};

/// The source of one rendering of count frames: fixed at a position, or moving along a path
/// of two points or more. A moving source is placed again at the start of every block of 768
/// frames; the rule depends only on the block's number and the state the blocks before it
/// left, so a rendering split into pieces can start each piece from the state the walk gives.
class CSourceMotion {
public:
    static CSourceMotion Fixed(const SourcePosition& position, int64_t count);
    static CSourceMotion Moving(const SourcePath& path, int64_t count);

    bool IsMoving() const { return m_path.has_value(); }
    const SourcePosition& Position() const { return m_position; }
    int64_t Count() const { return m_count; }

    /// The state before block 0.
    MotionState Start() const;
    /// Block b of a moving source, from the state the blocks before it left.
    BlockMotion Step(const MotionState& state, int64_t block) const;
    /// The state after a block.
    static void Apply(MotionState& state, const BlockMotion& step);
    /// The state before block b, walked from the start (no convolution involved).
    MotionState StateBefore(int64_t block) const;

private:
    SourcePosition m_position;
    std::optional<SourcePath> m_path;
    int64_t m_count = 0;
};

} // namespace velar
