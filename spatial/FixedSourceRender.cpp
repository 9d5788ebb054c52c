/*
 * Renders a source that stays in one place as stereo, two floats per frame. The position settles
 * one response per ear and a distance gain before the loop; each pass then reads a block,
 * convolves it and writes it scaled to result. The convolver and the reader live across the whole
 * loop, and blocks go through in order.
 */
#include <algorithm>
#include <array>

#include "spatial/BinauralRender.h"
#include "spatial/BlockConvolver.h"
#include "spatial/HrirSpectrum.h"
#include "spatial/SourceBlockReader.h"

namespace velar {

bool RenderFixedBlocks(const CWaveBuffer& sound, const RenderRange& range, const SourcePosition& position, float* result,
                       IProgressReporter& progress)
{
    const int64_t count = range.frameCount;
    const int64_t total = 2 * count;
    const SourceDirection direction = ComputeSourceDirection(position);
    HrirSpectrum left, right;
    LoadHrirSpectrum(direction.leftEntry, left);
    LoadHrirSpectrum(direction.rightEntry, right);
    EarSpectra ears;
    ears.Load(left, right);
    const float gain = DistanceGain(position);

    CBlockConvolver convolver;
    CSourceBlockReader reader(sound, range.startFrame, count);
    alignas(64) std::array<float, 2 * CBlockConvolver::kNew> block;
    for (int64_t p = 0; p < total;) {
        convolver.TransformInput(reader.Read(p / 2));
        convolver.Render(ears, block.data());
        const int64_t n = std::min<int64_t>(block.size(), total - p);
        float* out = result + p;
        for (int64_t i = 0; i < n; ++i) out[i] = gain * block[static_cast<size_t>(i)];
        p += n;
        // A cancelled run silences what it did not reach, so result holds no unset samples either
        // way.
        if (progress.CheckCancel()) {
            std::fill(result + p, result + total, 0.0f);
            return false;
        }
        // p counts floats, two per frame, hence the halving: with count 1000, p = 500 gives 50 / 2
        // = 25.
        progress.SetPercent(static_cast<int>((p * 100 / count) / 2));
    }
    return true;
}

} // namespace velar
