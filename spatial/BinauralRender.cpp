/*
 * Renders a document's selection to two ears, from a fixed position or along a path. Both public
 * entry points lead to one routine that resolves the range, checks length and format, asks the
 * document for a target buffer, renders into it and tells the document how it ended. Once the
 * target has been requested, every way out calls EndRenderedResult.
 */
#include "spatial/BinauralRender.h"

#include <algorithm>

#include "base/MessageSink.h"
#include "spatial/ParallelRender.h"
#include "spatial/RenderProgressFactory.h"
#include "spatial/SpatialDocument.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr const char* kNoMemoryText = "Not enough memory for the 3D rendering.";
constexpr const char* kTooLongText = "The selection is too long for the 3D rendering.";
constexpr const char* kUnsupportedText = "The 3D rendering takes sounds of one or two channels of 8 or 16 bits.";

// Runs one rendering: the receiving sound, progress, the rendering, the hand-over.
bool Render(ISpatialDocument& document, const std::string& title, bool applyToSound, bool play,
            IRenderProgressFactory& progressFactory, const SourcePath* path, const SourcePosition& position, const CHrirSet* responses)
{
    const RenderRange range = ResolveRenderRange(document);
    // The limit is 536870911 frames; at 4 bytes each that is 2147483644 bytes, just within a
    // signed 32-bit size.
    if (range.frameCount > kMaxRenderFrames) {
        ShowMessage(kTooLongText);
        return false;
    }
    const CWaveBuffer& sound = document.Sound();
    RenderJob job{path ? CSourceMotion::Moving(*path, range.frameCount) : CSourceMotion::Fixed(position, range.frameCount),
                  {sound.GetChannels(), sound.GetBitsPerSample()}};
    job.responses = responses;
    // An empty range has no samples to convert, so its format is not checked.
    if (range.frameCount > 0 && !job.input.IsValid()) {
        ShowMessage(kUnsupportedText);
        return false;
    }
    CWaveBuffer* target = document.BeginRenderedResult(applyToSound, range.frameCount);
    if (!target) {
        // The document is told even when it gave no buffer, so it can drop what the attempt left
        // behind.
        document.EndRenderedResult(false, false);
        ShowMessage(kNoMemoryText);
        return false;
    }
    // Taken from the target because it can differ from the input: an 8-bit mono sound gives a
    // 16-bit preview.
    job.outputBits = target->GetBitsPerSample();

    RenderOutcome outcome;
    {
        // The scope closes the progress display before the result is handed over. A factory that
        // returns null gets the silent reporter instead.
        std::unique_ptr<IProgressReporter> progress = progressFactory.Open(title);
        NullProgressReporter none;
        IProgressReporter& reporter = progress ? *progress : none;
        reporter.SetPercent(0);
        // Widened before multiplying: frame 600000000 at 4 bytes a frame is offset 2400000000,
        // beyond a 32-bit int.
        const uint8_t* input = sound.GetData() ? sound.GetData() + static_cast<int64_t>(range.startFrame) * sound.GetBlockAlign() : nullptr;
        outcome = RenderInMemory(job, input, target->GetData(), reporter);
        if (outcome == RenderOutcome::Done) reporter.SetPercent(100);
    }
    document.EndRenderedResult(outcome == RenderOutcome::Done, play);
    // A cancelled rendering also returns false, but without a message.
    if (outcome == RenderOutcome::Failed) ShowMessage(kNoMemoryText);
    return outcome == RenderOutcome::Done;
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
    // Compared after clamping, so a selection of 500 to 700 in a sound of 400 frames becomes 400
    // to 400 and selects the whole sound.
    if (start == end) return {0, frames};
    return {start, end - start};
}

bool RenderFixedSource(ISpatialDocument& document, const SourcePosition& position, const std::string& title, bool applyToSound,
                       bool playResult, IRenderProgressFactory& progress, const CHrirSet* responses)
{
    return Render(document, title, applyToSound, playResult, progress, nullptr, position, responses);
}

bool RenderMovingSource(ISpatialDocument& document, const SourcePath& path, const std::string& title, bool applyToSound,
                        bool, IRenderProgressFactory& progress, const CHrirSet* responses)
{
    if (!path.IsValid()) {
        ShowMessage(kTooFewPathPointsText);
        return false;
    }
    // With a path given, the empty position is not used.
    return Render(document, title, applyToSound, false, progress, &path, {}, responses);
}

} // namespace velar
