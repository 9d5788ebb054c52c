#pragma once
#include <array>
#include <cstdint>

#include "spatial/BlockConvolver.h"
#include "spatial/SourceFrames.h"
#include "spatial/SourceMotion.h"

namespace velar {

class CSpectrumCache;

/// Takes the rendered blocks of a segment, in order, and says whether to go on.
class IBlockSink {
public:
    virtual ~IBlockSink() = default;
    /// frames frames (at most 768) of the result from selection frame frame on, as interleaved
    /// pairs (left ear, right ear) of floats on the sound's own scale; the sink may change them.
    virtual void Take(int64_t frame, float* values, int frames) = 0;
    /// After every block: false stops the segment there.
    virtual bool Continue() = 0;
};

/// Renders a piece of a selection, block by block: the convolution of the first channel with
/// the responses of the source's direction, times the distance gain; for a moving source the
/// responses are exchanged with a cross-fade over a block and the gain glides from block to
/// block. A piece that starts at a block boundary and reads the 256 frames before it, from the
/// state the blocks before it left, gives exactly what one pass over the selection gives.
class CSegmentRenderer {
public:
    CSegmentRenderer(const CSourceMotion& motion, CSpectrumCache& spectra);

    /// Frames [first, first + frames) of the selection; first is a multiple of 768 and state
    /// is the motion's state before block first / 768. False when the sink stopped it.
    bool Render(const SourceFrames& source, int64_t first, int64_t frames, MotionState state, IBlockSink& sink);

private:
    static constexpr int kFrames = CBlockConvolver::kNew;

    const CSourceMotion& m_motion;
    CSpectrumCache& m_spectra;
    CBlockConvolver m_convolver;
    alignas(64) std::array<float, 2 * kFrames> m_block;
    alignas(64) std::array<float, kFrames> m_fadeOut, m_fadeIn;
};

} // namespace velar
