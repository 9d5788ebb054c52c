#include "spatial/BinauralRender.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/MessageSink.h"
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
    std::vector<float> result;
    try {
        result.assign(2 * static_cast<size_t>(range.frameCount), 0.0f);
    } catch (const std::bad_alloc&) {
        ShowMessage(kNoMemoryText);
        return false;
    }
    {
        std::unique_ptr<IProgressReporter> progress = progressFactory.Open(title);
        NullProgressReporter none;
        IProgressReporter& reporter = progress ? *progress : none;
        reporter.SetPercent(0);
        try {
            loop(document.Sound(), range, result.data(), reporter);
        } catch (const std::bad_alloc&) {
            ShowMessage(kNoMemoryText);
            return false;
        }
        reporter.SetPercent(100);
    }
    FinishRendering(document, result, applyToSound, play);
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

void FinishRendering(ISpatialDocument& document, std::vector<float>& result, bool applyToSound, bool play)
{
    const CWaveBuffer& sound = document.Sound();
    const bool stereo = sound.GetChannels() == 2;
    const bool eightBit = sound.GetBitsPerSample() == 8;
    // Written back into an 8-bit sound, the result has to stay on that sound's own scale.
    const bool ownEightBitScale = eightBit && stereo && applyToSound;
    if (eightBit && !ownEightBitScale)
        for (float& v : result) v *= kEightToSixteenBits;

    const float fullScale = ownEightBitScale ? 127.0f : 32767.0f;
    float peak = 0.0f;
    for (float v : result) peak = std::max(peak, std::fabs(v));
    if (peak > fullScale) {
        const float factor = fullScale / peak;
        for (float& v : result) v *= factor;
    }

    const int values = static_cast<int>(result.size());
    if (stereo && applyToSound)
        document.WriteFloatPairs(result.data(), play, values, true);
    else if (stereo)
        document.PreviewFloatPairs(result.data(), play, values, true);
    else
        document.PreviewFloatFrames(result.data(), play, values / 2, true);
}

bool RenderFixedSource(ISpatialDocument& document, const SourcePosition& position, const std::string& title, bool applyToSound,
                       bool playResult, IRenderProgressFactory& progress)
{
    return Render(document, title, applyToSound, playResult, progress,
                  [&](const CWaveBuffer& sound, const RenderRange& range, float* result, IProgressReporter& reporter) {
                      RenderFixedBlocks(sound, range, position, result, reporter);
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
                      RenderMovingBlocks(sound, range, path, result, reporter);
                  });
}

} // namespace velar
