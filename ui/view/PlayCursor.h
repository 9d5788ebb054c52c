#pragma once

namespace velar {

class CViewGeometry;

/// What one playback report asks of the view: scroll first (to scrollTo), then show the
/// one-pixel play cursor at a wave-area column (−1: none; the old one goes either way).
struct PlayCursorStep {
    bool scroll = false;
    int scrollTo = 0;
    int column = -1;
};

/// The play cursor's states between playback reports. In page mode the cursor crosses the
/// visible page; once it reaches the right edge the view follows it, the cursor settling at
/// a growing offset from the right edge (2 pixels per report, up to half the page, at once
/// when a pixel holds fewer than 9 frames) and the view scrolling on every third report,
/// until the end of the sound comes into the page. The first report of a playback remembers
/// where the view stood, so that it can go back there after "(Stopped) ".
class CPlayCursor {
public:
    /// One report: bytePos of dataBytes; final marks the last report of a playback.
    /// selectionPlaying with selStart: the selection is playing from its start.
    PlayCursorStep Update(int bytePos, int dataBytes, bool final, const CViewGeometry& geometry, bool selectionPlaying,
                          int selStart, int waveWidth);
    /// Clears the follow offset and re-arms the first-report and page-mode states.
    void Reset();
    /// Drops the cursor's column (a new playback starts without one).
    void Forget() { m_nColumn = -1; }

    int Column() const { return m_nColumn; }
    bool IsFollowing() const { return m_bFollow; }
    int FollowOffset() const { return m_nOffset; }

    /// The position the view stood at before playback moved it, once: false when there is none.
    bool TakeRestorePosition(int& position);

private:
    int m_nColumn = -1;
    int m_nOffset = 0;
    int m_nReports = 0;
    bool m_bFirst = true;
    bool m_bFollow = false;
    bool m_bHasRestore = false;
    int m_nRestore = 0;
};

} // namespace velar
