#pragma once
#include <QObject>

#include "ui/app/CommandTarget.h"

namespace velar {

class CMainFrame;
class CSoundDoc;
class CSoundView;
class CWaveDeck;

/// The transport of one waveform view: the commands that play, loop, stop and pause its
/// document's sound, the previews around the cursor and the cut, the space bar, and the check
/// states of the Remocon items. It is attached to the view's command map, so the commands
/// route as the view's own.
///
/// The child frame owns it and lets it go before the view. It also sends the levels that the
/// sound reports to its view on to the main window's play meter.
class CViewTransport : public QObject, public CCommandTarget {
    Q_OBJECT
public:
    explicit CViewTransport(CSoundView& view);
    ~CViewTransport() override;

    /// Once the view has been set up: its levels go to the play meter, which is set up for it.
    void ConnectMeter();
    /// The play meter for this sound: its full scale + 1 and the view's colours 1 and 2.
    void SetUpMeter();

    // --- the commands --------------------------------------------------------------------------
    /// "&Playback": the selection, or from the cursor (from 0 when it stands at the end).
    void Playback();
    /// "Play &Looped": the same, over and over.
    void PlayLooped();
    /// "Play to &End": the whole sound from its start.
    void PlayToEnd();
    /// "&Stop": stops playback or recording here, then the first other sound that is not stopped.
    void Stop();
    /// "P&ause": pauses or resumes the first pausing sound, else the first one that plays.
    void Pause();
    /// "Preview cut/cursor": 1.5 s before and after the selection without it, or around the cursor.
    void PreviewCut();
    /// "Pre-roll to Cursor": the 1.5 s that lead to the cursor.
    void PreRoll();
    /// The space bar: stops what plays or records, else "&Playback".
    void SpaceBar();
    /// Ends a recording into this sound and refits the view to the new length; false when
    /// nothing was recorded.
    bool StopRecording();


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CWaveDeck& Sound() const;
    CMainFrame* MainFrame() const;
    void StartPlay(bool loop);
    /// One and a half seconds of frames: n + n ÷ 2, n the frames per second.
    int PreviewFrames() const;
    int FramesPerSecond() const;

    CSoundView& m_view;
    CSoundDoc& m_doc;
};

} // namespace velar
