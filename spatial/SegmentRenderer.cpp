/*
 * Renders a stretch of a selection in blocks of 768 frames, each loaded into the convolver,
 * filtered for both ears and handed to the sink, which may stop the loop. A still source uses one
 * pair of spectra and one gain throughout. A moving one asks the motion for a step before each
 * block and blends from the old state to the new. The state is the caller's by value and carries
 * over from block to block, so the blocks must run in order.
 */
#include "spatial/SegmentRenderer.h"

#include <algorithm>

#include "spatial/SpectrumCache.h"

namespace velar {
namespace {

constexpr int kFrames = CBlockConvolver::kNew;

// fadeIn[k] = k / 768 and fadeOut[k] = 1 − k / 768, with 1/768 as a float.
struct Ramps {
    std::array<float, kFrames> in, out;
    Ramps()
    {
        const float step = 1.0f / kFrames;
        // The ramps add up to 1: frame 384 has 0.5 in both. The last fade-in value is 767/768, so
        // the full new weight falls on the next block's first frame.
        for (int k = 0; k < kFrames; ++k) {
            in[static_cast<size_t>(k)] = static_cast<float>(k) * step;
            out[static_cast<size_t>(k)] = 1.0f - static_cast<float>(k) * step;
        }
    }
};

const Ramps& SharedRamps()
{
    static const Ramps ramps;
    return ramps;
}

} // namespace

CSegmentRenderer::CSegmentRenderer(const CSourceMotion& motion, CSpectrumCache& spectra) : m_motion(motion), m_spectra(spectra) {}

bool CSegmentRenderer::Render(const SourceFrames& source, int64_t first, int64_t frames, MotionState state, IBlockSink& sink)
{
    const int64_t end = std::min(first + frames, m_motion.Count());
    if (!m_motion.IsMoving()) {
        const HalfSpectrum& left = m_spectra.Get(state.loaded.leftEntry);
        const HalfSpectrum& right = m_spectra.Get(state.loaded.rightEntry);
        const float gain = state.oldGain;
        for (int64_t f0 = first; f0 < end; f0 += kFrames) {
            LoadSourceBlock(source, f0, m_convolver);
            m_convolver.Render(left, right, m_block.data(), gain);
            // A full block is rendered even at the end, but only the frames in range are handed
            // over: 1000 frames from 0 give 768 and then 232.
            sink.Take(f0, m_block.data(), static_cast<int>(std::min<int64_t>(kFrames, end - f0)));
            if (!sink.Continue()) return false;
        }
        return true;
    }

    const Ramps& ramps = SharedRamps();
    for (int64_t f0 = first; f0 < end; f0 += kFrames) {
        const BlockMotion step = m_motion.Step(state, f0 / kFrames);
        LoadSourceBlock(source, f0, m_convolver);
        const HalfSpectrum& left = m_spectra.Get(state.loaded.leftEntry);
        const HalfSpectrum& right = m_spectra.Get(state.loaded.rightEntry);
        if (step.exchange) {
            // out = y_new · fadeIn · g_new + y_current · fadeOut · g_old
            for (int k = 0; k < kFrames; ++k) {
                m_fadeOut[static_cast<size_t>(k)] = ramps.out[static_cast<size_t>(k)] * state.oldGain;
                m_fadeIn[static_cast<size_t>(k)] = ramps.in[static_cast<size_t>(k)] * step.newGain;
            }
            m_convolver.RenderWeighted(left, right, m_fadeOut.data(), m_block.data(), false);
            m_convolver.RenderWeighted(m_spectra.Get(step.direction.leftEntry), m_spectra.Get(step.direction.rightEntry),
                                       m_fadeIn.data(), m_block.data(), true);
        } else {
            // out = y_current · (fadeIn · g_new + fadeOut · g_old): the gain glides over the block.
            for (int k = 0; k < kFrames; ++k)
                m_fadeIn[static_cast<size_t>(k)] =
                    ramps.in[static_cast<size_t>(k)] * step.newGain + ramps.out[static_cast<size_t>(k)] * state.oldGain;
            // m_fadeIn now holds the combined weight: going from gain 0.5 to 1.0, frame 384 gets
            // 0.75.
            m_convolver.RenderWeighted(left, right, m_fadeIn.data(), m_block.data(), false);
        }
        // The state moves on only after rendering, since the weights above need the gain from
        // before this step.
        CSourceMotion::Apply(state, step);
        sink.Take(f0, m_block.data(), static_cast<int>(std::min<int64_t>(kFrames, end - f0)));
        if (!sink.Continue()) return false;
    }
    return true;
}

} // namespace velar
