#pragma once

namespace velar {

/// What a document needs of its first view: the selection that write-back operations fill,
/// and the repaint and maximize requests. The waveform view implements it.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    /// Selection in frames, start ≤ end; equal values mean the whole sound.
    virtual int GetSelStart() const = 0;
    virtual int GetSelEnd() const = 0;
    /// Repaints the view from the sound as it is now (after the peaks were brought up to date).
    virtual void InvalidateView() = 0;
    /// Maximizes the frame window that holds the view.
    virtual void MaximizeFrame() = 0;
    /// The sound was edited (its length may have changed): the view keeps its cursor and
    /// selection inside the sound, refits what no longer fits and repaints.
    virtual void OnSoundChanged() { InvalidateView(); }
};

} // namespace velar
