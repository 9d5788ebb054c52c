#pragma once

namespace velar {

/// What a document needs of its views: the repaint and maximize requests. The waveform view
/// implements it. A view's selection is its own: the command that edits passes it on.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    /// Repaints the view from the sound as it is now (after the peaks were brought up to date).
    virtual void InvalidateView() = 0;
    /// Maximizes the frame window that holds the view.
    virtual void MaximizeFrame() = 0;
    /// The sound was edited (its length may have changed): the view keeps its cursor and
    /// selection inside the sound, refits what no longer fits and repaints.
    virtual void OnSoundChanged() { InvalidateView(); }
};

} // namespace velar
