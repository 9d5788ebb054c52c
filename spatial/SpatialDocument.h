#pragma once
#include <span>
#include <string>

namespace velar {

class CWaveBuffer;

/// The document as the 3D engine sees it: the sound and its selection to read, and the
/// write-back operations that take the result. The editor's CSoundDoc implements it; so does
/// CBufferSpatialDocument for the command-line tool and the tests.
///
/// Values are 32-bit floats on the receiving sound's scale; the document stores them through
/// the one write-back path (wave/FloatStore.h): truncated toward zero, held to the range. With
/// stereo16 set, the values are stereo pairs (left, right) for a two-channel result.
class ISpatialDocument {
public:
    virtual ~ISpatialDocument() = default;

    /// The sound the selection belongs to.
    virtual const CWaveBuffer& Sound() const = 0;
    /// The selection in frames, start ≤ end; start = end means the whole sound.
    virtual void GetSelection(int& startFrame, int& endFrame) const = 0;

    /// Replaces the selection of the sound with count values (count ÷ channels frames; nothing
    /// is written unless that equals the selection's length and the sound's channels), plays the
    /// sound when play is set, and marks the sound modified.
    virtual void WriteFloatPairs(std::span<const float> values, bool play, int count, bool stereo16) = 0;
    /// Makes the preview sound from count values (count ÷ channels frames) at the sound's rate.
    virtual void PreviewFloatPairs(std::span<const float> values, bool play, int count, bool stereo16) = 0;
    /// As PreviewFloatPairs, but count is the number of frames of the sound's own channel
    /// count: with stereo16 on a mono sound, the number of stereo frames.
    virtual void PreviewFloatFrames(std::span<const float> values, bool play, int count, bool stereo16) = 0;
    /// Opens the preview sound as a new sound titled prefix + number, marked modified.
    virtual void OpenPreviewAsNewDocument(const std::string& prefix, int number) = 0;

    /// The block-wise hand-over of a rendering's stereo result of frames frames, which the
    /// rendering writes straight into the sound returned here, as samples (2 channels, the
    /// sound's rate): into a sound of the receiving width that is kept aside until the end when
    /// the result replaces the selection (applyToSound with a stereo sound), else into the
    /// preview sound itself, 16 bits, its playback stopped first. nullptr when the memory is
    /// refused. The sound and its selection must not change until EndRenderedResult.
    virtual CWaveBuffer* BeginRenderedResult(bool applyToSound, int frames) = 0;
    /// Ends the hand-over. complete: the frames replace the selection, as one edit that marks
    /// the sound modified, or stay as the preview sound; played when play is set. Otherwise
    /// (cancelled, failed) the sound is left as it was and the preview sound holds nothing.
    virtual void EndRenderedResult(bool complete, bool play) = 0;
};

} // namespace velar
