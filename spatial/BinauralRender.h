#pragma once
#include <cstddef>
#include <string>

#include "base/ProgressReporter.h"
#include "spatial/SourceDirection.h"
#include "spatial/SourcePath.h"

namespace velar {

class CWaveBuffer;
class ISpatialDocument;
class IRenderProgressFactory;
class CHrirSet;

/// A selection resolved for rendering: count frames from startFrame.
struct RenderRange {
    int startFrame = 0;
    int frameCount = 0;
};

/// The document's selection as the rendering reads it: an empty selection is the whole sound;
/// a selection reaching outside the sound is cut to it.
RenderRange ResolveRenderRange(const ISpatialDocument& document);

/// Longest selection a rendering takes: its stereo 16-bit result must fit one sound.
inline constexpr int kMaxRenderFrames = 0x7FFFFFFF / 4;

/// Renders the selection's first channel from a fixed position into result (2·count values,
/// interleaved left ear, right ear), in one pass on this thread: the convolution with the
/// direction's two responses times the distance gain, aligned with the input (no delay) and cut
/// at the selection's end. Reports percent and checks for cancel after every block of 768
/// frames; false when cancelled, the frames not rendered then set to zero. The reference the
/// parallel rendering is held to.
bool RenderFixedBlocks(const CWaveBuffer& sound, const RenderRange& range, const SourcePosition& position, float* result,
                       IProgressReporter& progress);

/// The same for a source moving along a path (at least two points). The position is taken
/// again at the start of every block; the responses are exchanged, with a linear cross-fade
/// over that block, when ShouldExchangeResponses says so, and the gain glides linearly from
/// one block's position to the next.
bool RenderMovingBlocks(const CWaveBuffer& sound, const RenderRange& range, const SourcePath& path, float* result,
                        IProgressReporter& progress);

/// Renders the document's selection from a fixed position on every processor and hands the
/// result over block by block (ISpatialDocument::BeginRenderedResult): a stereo sound gets it
/// in its selection (applyToSound) or as its preview; a mono sound's result becomes the
/// preview, a new stereo 16-bit sound, in either mode. The values are finished as
/// RenderInMemory says: raised to the 16-bit scale from an 8-bit sound into 16 bits, lowered
/// to full scale when louder; an 8-bit stereo sound written in place keeps its own scale
/// (full scale 127). Played when playResult is set. Shows title on the progress. Convolves
/// with responses, the built-in table when null.
///
/// True when the result was handed over. False when it was not: cancelled (the sound as it
/// was, the preview empty), or nothing could be rendered (not enough memory, a selection too
/// long), after a message.
bool RenderFixedSource(ISpatialDocument& document, const SourcePosition& position, const std::string& title, bool applyToSound,
                       bool playResult, IRenderProgressFactory& progress, const CHrirSet* responses = nullptr);

/// The same along a path; the result is never played here (the caller starts playback).
/// A path of fewer than two points is refused with kTooFewPathPointsText.
bool RenderMovingSource(ISpatialDocument& document, const SourcePath& path, const std::string& title, bool applyToSound,
                        bool playResult, IRenderProgressFactory& progress, const CHrirSet* responses = nullptr);

} // namespace velar
