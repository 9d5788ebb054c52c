#include "spatial/BinauralRender.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/MessageSink.h"
#include "spatial/RenderBuffer.h"
#include "spatial/RenderProgressFactory.h"
#include "spatial/SpatialDocument.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr float kEightToSixteenBits = 258.00787f; // 32767 / 127
constexpr const char* kNoMemoryText = "Not enough memory for the 3D rendering.";
constexpr const char* kTooLongText = "The selection is too long for the 3D rendering.";

// Runs one rendering: result buffer, progress, the block loop, the hand-over.
template <typename Loop>
bool Render(ISpatialDocument& document, const std::string& title, bool applyToSound, bool play,
            IRenderProgressFactory& progressFactory, Loop loop)
{
    const RenderRange range = ResolveRenderRange(document);
    if (range.frameCount > kMaxRenderFrames) {
        ShowMessage(kTooLongText);
        return false;
    }
    // Every value is written by the loop, so the block needs no clearing first.
    const size_t valueCount = 2 * static_cast<size_t>(range.frameCount);
    CRenderBuffer result;
    if (!result.Allocate(valueCount)) {
        ShowMessage(kNoMemoryText);
        return false;
    }
    {
        std::unique_ptr<IProgressReporter> progress = progressFactory.Open(title);
        NullProgressReporter none;
        IProgressReporter& reporter = progress ? *progress : none;
        reporter.SetPercent(0);
        try {
            // A cancelled rendering hands nothing over: the sound and its preview stay as they were.
            if (!loop(document.Sound(), range, result.Data(), reporter)) return false;
        } catch (const std::bad_alloc&) {
            ShowMessage(kNoMemoryText);
            return false;
        }
        reporter.SetPercent(100);
    }
    FinishRendering(document, result.Data(), valueCount, applyToSound, play);
    return true;
}

} // namespace

RenderRange ResolveRenderRange(const ISpatialDocument& document)
{
    const int frames = document.Sound().GetFrameCount();
    int start = 0, end = 0;
    document.GetSelection(start, end);
    if (start > end) std::swap(start, end);
    start = std::clamp(start, 0, frames);
    end = std::clamp(end, 0, frames);
    if (start == end) return {0, frames};
    return {start, end - start};
}

void FinishRendering(ISpatialDocument& document, float* values, size_t valueCount, bool applyToSound, bool play)
{
    float* const end = values + valueCount;
    const CWaveBuffer& sound = document.Sound();
    const bool stereo = sound.GetChannels() == 2;
    const bool eightBit = sound.GetBitsPerSample() == 8;
    // Written back into an 8-bit sound, the result has to stay on that sound's own scale.
    const bool ownEightBitScale = eightBit && stereo && applyToSound;
    if (eightBit && !ownEightBitScale)
        for (float* v = values; v != end; ++v) *v *= kEightToSixteenBits;

    const float fullScale = ownEightBitScale ? 127.0f : 32767.0f;
    float peak = 0.0f;
    for (const float* v = values; v != end; ++v) {
        const float a = std::fabs(*v);
        peak = a > peak ? a : peak;
    }
    if (peak > fullScale) {
        const float factor = fullScale / peak;
        for (float* v = values; v != end; ++v) *v *= factor;
    }

    const int count = static_cast<int>(valueCount);
    const std::span<const float> all(values, valueCount);
    if (stereo && applyToSound)
        document.WriteFloatPairs(all, play, count, true);
    else if (stereo)
        document.PreviewFloatPairs(all, play, count, true);
    else
        document.PreviewFloatFrames(all, play, count / 2, true);
}

bool RenderFixedSource(ISpatialDocument& document, const SourcePosition& position, const std::string& title, bool applyToSound,
                       bool playResult, IRenderProgressFactory& progress)
{
    return Render(document, title, applyToSound, playResult, progress,
                  [&](const CWaveBuffer& sound, const RenderRange& range, float* result, IProgressReporter& reporter) {
                      return RenderFixedBlocks(sound, range, position, result, reporter);
                  });
}

bool RenderMovingSource(ISpatialDocument& document, const SourcePath& path, const std::string& title, bool applyToSound,
                        bool, IRenderProgressFactory& progress)
{
    if (!path.IsValid()) {
        ShowMessage(kTooFewPathPointsText);
        return false;
    }
    return Render(document, title, applyToSound, false, progress,
                  [&](const CWaveBuffer& sound, const RenderRange& range, float* result, IProgressReporter& reporter) {
                      return RenderMovingBlocks(sound, range, path, result, reporter);
                  });
}

} // namespace velar
