#pragma once
#include <string>

namespace velar {

/// What the core knows of the waveform view that shows a sound: the view sets itself as
/// the sound's owner when it is first updated; playback and the dialogs that work on the
/// sound reach it through this interface, never through a window type.
///
/// The playback and recording reports have bodies that do nothing, so a view takes only
/// those it shows. Positions are byte offsets into the sound's sample block.
class IOwnerView {
public:
    virtual ~IOwnerView() = default;

    /// The document's "PLAY SCROLLING" option; the play cursor moves only when it is 1.
    virtual int PlayScrolling() const { return 0; }
    /// Moves the play cursor to bytePos of dataBytes; final marks the last report of a play.
    virtual void UpdatePlayCursor(int /*bytePos*/, int /*dataBytes*/, bool /*final*/) {}
    /// Forgets the play cursor, so the next playback starts a new one.
    virtual void ResetPlayCursor() {}
    /// Level meters: the largest |sample| of the window just played or recorded
    /// (8-bit 0…128, 16-bit 0…32768; negative when there was nothing to measure).
    virtual void SetLeftLevel(int /*peak*/) {}
    virtual void SetRightLevel(int /*peak*/) {}
    /// The child frame's status line during playback: text is "(Playing) ", "(Pausing) " or
    /// "(Stopped) " (the view appends the position); after "(Stopped) " the view scrolls back
    /// to where it was before playback scrolled it.
    virtual void ShowPlayStatus(const std::string& /*text*/, int /*bytePos*/, int /*dataBytes*/, int /*frames*/,
                                int /*framesPerSecond*/)
    {
    }
    /// A finished status line ("(Recording) …") for the child frame's status bar.
    virtual void ShowStatusText(const std::string& /*text*/) {}
    /// The cursor as a frame number; recordings are inserted there.
    virtual int GetCursorFrame() const { return 0; }
    /// Repaints the whole view without erasing (after a recording was merged).
    virtual void RepaintView() {}
    /// Wait cursor on or off around work that does not pump messages.
    virtual void ShowWaitCursor(bool /*on*/) {}
};

} // namespace velar
