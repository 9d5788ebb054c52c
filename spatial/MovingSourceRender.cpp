/*
 * Renders a source that moves along a path into interleaved stereo floats, one block of kFrames at
 * a time. The position at the start of a block gives its direction and distance gain; the block is
 * convolved with the current pair of responses and, when the direction has changed enough, with a
 * pending pair as well, and faded from one to the other. The pair in use and the last gain pass
 * from block to block, so the blocks have to run in order.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "spatial/BinauralRender.h"
#include "spatial/BlockConvolver.h"
#include "spatial/HrirRing.h"
#include "spatial/HrirSpectrum.h"
#include "spatial/SourceBlockReader.h"

namespace velar {
namespace {

constexpr int kFrames = CBlockConvolver::kNew;

struct Ramps {
    std::array<float, kFrames> in, out;
    Ramps()
    {
        // The two ramps add up to 1 at every frame. The rising one starts at 0 and stops one step
        // short of 1, because the following block begins at the full new value.
        const float step = 1.0f / kFrames;
        for (int k = 0; k < kFrames; ++k) {
            in[static_cast<size_t>(k)] = static_cast<float>(k) * step;
            out[static_cast<size_t>(k)] = 1.0f - static_cast<float>(k) * step;
        }
    }
};

// Spectra of the entries a path has passed, so that a fast path coming back to a direction,
// or the other ear reaching it, does not transform it again.
class SpectrumCache {
public:
    const HalfSpectrum& Get(int entry)
    {
        // An entry outside the table is served by the nearest end of it, which keeps the array
        // access in range.
        entry = std::clamp(entry, 0, kHrirEntries - 1);
        auto& slot = m_entries[static_cast<size_t>(entry)];
        // A slot is filled on its first use and not replaced afterwards, so a returned reference
        // holds as long as the cache does.
        if (!slot) {
            slot = std::make_unique<HalfSpectrum>();
            HrirSpectrum spectrum;
            LoadHrirSpectrum(entry, spectrum);
            slot->Load(spectrum);
        }
        return *slot;
    }

private:
    std::array<std::unique_ptr<HalfSpectrum>, kHrirEntries> m_entries;
};

// The pair of responses of one direction.
struct ResponsePair {
    SourceDirection direction;
    EarSpectra ears;
    void Load(const SourceDirection& d, SpectrumCache& cache)
    {
        direction = d;
        ears.left = cache.Get(d.leftEntry);
        ears.right = cache.Get(d.rightEntry);
    }
};

} // namespace

bool RenderMovingBlocks(const CWaveBuffer& sound, const RenderRange& range, const SourcePath& path, float* result,
                        IProgressReporter& progress)
{
    const int64_t count = range.frameCount;
    // Counts floats, not frames: p moves in floats too, which is why the path is asked with p but
    // the reader with p / 2.
    const int64_t total = 2 * count;
    const Ramps ramps;
    SpectrumCache cache;
    auto current = std::make_unique<ResponsePair>();
    auto pending = std::make_unique<ResponsePair>();
    const SourcePosition start = path.PositionAt(0, count);
    current->Load(ComputeSourceDirection(start), cache);
    float oldGain = DistanceGain(start);

    CBlockConvolver convolver;
    CSourceBlockReader reader(sound, range.startFrame, count);
    alignas(64) std::array<float, 2 * kFrames> now, next;
    for (int64_t p = 0; p < total;) {
        const SourcePosition position = path.PositionAt(p, count);
        const SourceDirection direction = ComputeSourceDirection(position);
        const bool exchange = ShouldExchangeResponses(current->direction, direction);
        // The new responses go into the spare pair, since the current ones are still needed for
        // the fading half of this block.
        if (exchange) pending->Load(direction, cache);
        const float newGain = DistanceGain(position);

        // The input is transformed once per block; both calls of Render work from that result.
        convolver.TransformInput(reader.Read(p / 2));
        convolver.Render(current->ears, now.data());
        // The last block may be short: with blocks of 768, a count of 1000 leaves (2000 - 1536) /
        // 2 = 232 frames to store.
        const int64_t frames = std::min<int64_t>(kFrames, (total - p) / 2);
        float* out = result + p;
        if (exchange) {
            convolver.Render(pending->ears, next.data());
            for (int64_t k = 0; k < frames; ++k) {
                const float fadeIn = ramps.in[static_cast<size_t>(k)] * newGain;
                const float fadeOut = ramps.out[static_cast<size_t>(k)] * oldGain;
                out[2 * k] = next[static_cast<size_t>(2 * k)] * fadeIn + now[static_cast<size_t>(2 * k)] * fadeOut;
                out[2 * k + 1] = next[static_cast<size_t>(2 * k + 1)] * fadeIn + now[static_cast<size_t>(2 * k + 1)] * fadeOut;
            }
        } else {
            for (int64_t k = 0; k < frames; ++k) {
                // With the responses unchanged only the gain slides: from 1.0 to 0.5 it is 0.75
                // halfway through the block.
                const float g = ramps.in[static_cast<size_t>(k)] * newGain + ramps.out[static_cast<size_t>(k)] * oldGain;
                out[2 * k] = now[static_cast<size_t>(2 * k)] * g;
                out[2 * k + 1] = now[static_cast<size_t>(2 * k + 1)] * g;
            }
        }
        p += 2 * frames;
        oldGain = newGain;
        // Swapped only after the block is mixed; the old pair becomes the spare that the next
        // exchange overwrites.
        if (exchange) std::swap(current, pending);
        if (progress.CheckCancel()) {
            // The blocks finished before a cancel stay in the result and the rest becomes silence,
            // so no float is left unset.
            std::fill(result + p, result + total, 0.0f);
            return false;
        }
        progress.SetPercent(static_cast<int>((p * 100 / count) / 2));
    }
    return true;
}

} // namespace velar
