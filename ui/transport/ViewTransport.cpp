/*
 * Turns the transport commands and the space bar into calls on one view's sound, and sends its
 * peaks to the main frame's meters. Whatever starts playing first ends a running recording, then
 * sets up the meter, then plays. The view counts in frames and the sound in bytes, so positions
 * pass through FrameToByte on the way. The view and its document are held by reference and must
 * outlive this object.
 */
#include "ui/transport/ViewTransport.h"

#include <QKeyEvent>
#include <algorithm>

#include "document/SoundDoc.h"
#include "settings/ColorScheme.h"
#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/app/SoundApp.h"
#include "ui/view/SoundView.h"
#include "ui/view/SlotColors.h"

namespace velar {
CViewTransport::CViewTransport(CSoundView& view) : m_view(view), m_doc(view.GetDocument())
{
    setObjectName(QStringLiteral("ViewTransport"));
    OnCommand(ID_REMOCON_PLAY, [this] { Playback(); });
    OnCommand(ID_REMOCON_PLAY_LOOPED, [this] { PlayLooped(); });
    OnCommand(ID_REMOCON_PLAY_TO_END, [this] { PlayToEnd(); });
    OnCommand(ID_REMOCON_STOP, [this] { Stop(); });
    OnCommand(ID_REMOCON_PAUSE, [this] { Pause(); });
    OnCommand(ID_PREVIEW_CUT_CURSOR, [this] { PreviewCut(); });
    OnCommand(ID_PREROLL_TO_CURSOR, [this] { PreRoll(); });

    // Asks for not stopped rather than playing, so a pausing sound keeps its check. Looped play
    // and play to end have checks of their own and are left out here.
    OnUpdate(ID_REMOCON_PLAY, [this](CommandState& s) {
        const CWaveDeck& sound = Sound();
        s.SetCheck(!sound.IsStopped() && !sound.IsLooping() && !m_view.IsPlayToEndMarked());
    });
    OnUpdate(ID_REMOCON_PLAY_LOOPED, [this](CommandState& s) { s.SetCheck(Sound().IsLooping()); });
    // The mark stays after the sound ran out, until Playback or Stop clears it.
    OnUpdate(ID_REMOCON_PLAY_TO_END, [this](CommandState& s) { s.SetCheck(m_view.IsPlayToEndMarked()); });
    OnUpdate(ID_REMOCON_PAUSE, [this](CommandState& s) { s.SetCheck(Sound().IsPausing()); });
    // The main frame opens the dialog; the view shows whether its sound records.
    OnUpdate(ID_REMOCON_RECORD, [this](CommandState& s) { s.SetCheck(Sound().IsRecording()); });

    m_view.installEventFilter(this);
}

CViewTransport::~CViewTransport()
{
    m_view.removeEventFilter(this);
    m_view.SetLevelTarget(nullptr);
}

CWaveDeck& CViewTransport::Sound() const { return m_doc.Sound(); }

// Null while there is no application object or it has no frame; callers then go on without the
// meters and the other sounds.
CMainFrame* CViewTransport::MainFrame() const
{
    CSoundApp* app = TheApp();
    return app ? app->MainFrame() : nullptr;
}

void CViewTransport::ConnectMeter()
{
    // Captures nothing and looks the frame up for each peak, so a peak that arrives without a
    // frame is dropped.
    m_view.SetLevelTarget([](int channel, int peak) {
        CSoundApp* app = TheApp();
        CMainFrame* frame = app ? app->MainFrame() : nullptr;
        if (!frame) return;
        if (channel == 0)
            frame->SetLeftLevel(peak);
        else
            frame->SetRightLevel(peak);
    });
    SetUpMeter();
}

// Repeated at each start because sounds of different width share the meters: a 16-bit sound passes
// 65535 + 1.
void CViewTransport::SetUpMeter()
{
    CMainFrame* frame = MainFrame();
    if (!frame) return;
    const CColorScheme& colors = m_view.Settings().colors;
    frame->SetFullScale(static_cast<int>(Sound().GetFullScale()) + 1);
    frame->SetMeterColors(ToQColor(colors[CColorScheme::Background]), ToQColor(colors[CColorScheme::Grid]));
}

// Bytes per second times frames per byte. Ten seconds of 16-bit stereo at 44100 Hz give 176400 ×
// 441000 / 1764000 = 44100; that product needs 64 bits. An empty sound gives 0 instead of a
// division by zero.
int CViewTransport::FramesPerSecond() const
{
    const CWaveDeck& sound = Sound();
    if (sound.GetDataSize() <= 0) return 0;
    return static_cast<int>(static_cast<int64_t>(sound.GetAvgBytesPerSec()) * sound.GetFrameCount() / sound.GetDataSize());
}

// One and a half seconds in frames, the half rounded down: 44100 gives 66150, 11025 gives 16537.
int CViewTransport::PreviewFrames() const
{
    const int n = FramesPerSecond();
    return n + n / 2;
}

// Plays the selection if there is one, else from the cursor on. The selection mark is touched only
// by unlooped play.
void CViewTransport::StartPlay(bool loop)
{
    m_view.SetPlayToEndMark(false);
    CWaveDeck& sound = Sound();
    // A recording ends (and lands in the sound) before the same ring plays.
    if (sound.IsRecording()) StopRecording();
    if (CMainFrame* frame = MainFrame()) frame->StopOthers(&m_doc);
    m_view.ForgetPlayCursor();
    SetUpMeter();
    sound.SetLoop(loop);
    const int start = m_view.GetSelStart(), end = m_view.GetSelEnd();
    if (start != end) {
        if (!loop) m_view.SetSelectionPlayingMark(true);
        sound.PlayRange(sound.FrameToByte(start), sound.FrameToByte(end));
        return;
    }
    if (!loop) m_view.SetSelectionPlayingMark(false);
    const int cursor = m_view.GetCursor();
    // A cursor behind the last frame has nothing left to play, so play starts over: with 1000
    // frames, cursor 1000 plays from 0 and cursor 999 plays the last frame.
    sound.Play(cursor == sound.GetFrameCount() ? 0 : sound.FrameToByte(cursor));
}

void CViewTransport::Playback() { StartPlay(false); }

void CViewTransport::PlayLooped() { StartPlay(true); }

// Ignores selection and cursor and starts at byte 0. It cannot go through StartPlay, which clears
// the mark set here.
void CViewTransport::PlayToEnd()
{
    CWaveDeck& sound = Sound();
    if (sound.IsRecording()) StopRecording();
    m_view.SetPlayToEndMark(true);
    if (CMainFrame* frame = MainFrame()) frame->StopOthers(&m_doc);
    m_view.ForgetPlayCursor();
    SetUpMeter();
    sound.SetLoop(false);
    sound.Play(0);
}

// A recording ends through StopRecording so that the time axis is refitted. StopOthers gets null
// here, where the play commands name this document, so this view's own sound is not spared.
void CViewTransport::Stop()
{
    m_view.SetPlayToEndMark(false);
    CWaveDeck& sound = Sound();
    if (sound.IsPlaying())
        sound.Stop(true);
    else if (sound.IsRecording())
        StopRecording();
    // A pausing sound is stopped here, as the first one that is not stopped.
    if (CMainFrame* frame = MainFrame()) frame->StopOthers(nullptr);
}

// Goes to the main frame and not to Sound(), so the sound that pauses need not be this view's.
void CViewTransport::Pause()
{
    if (CMainFrame* frame = MainFrame()) frame->TogglePauseFirst();
}

void CViewTransport::PreviewCut()
{
    CWaveDeck& sound = Sound();
    if (sound.IsRecording()) StopRecording();
    SetUpMeter();
    const int s = PreviewFrames(), frames = sound.GetFrameCount();
    const int start = m_view.GetSelStart(), end = m_view.GetSelEnd();
    if (start != end) {
        // At 44100 Hz a selection of 100000 … 200000 plays 33850 … 266150 without the selected
        // part, as if it were cut. The clamps shorten the lead-in and the tail near the ends of
        // the sound.
        sound.PlaySkipping(sound.FrameToByte(std::max(0, start - s)), sound.FrameToByte(std::min(frames, end + s)),
                           sound.FrameToByte(start), sound.FrameToByte(end));
        return;
    }
    const int cursor = m_view.GetCursor();
    sound.PlayRange(sound.FrameToByte(std::max(0, cursor - s)), sound.FrameToByte(std::min(frames, cursor + s)));
}

void CViewTransport::PreRoll()
{
    CWaveDeck& sound = Sound();
    if (sound.IsRecording()) StopRecording();
    SetUpMeter();
    const int n = FramesPerSecond(), frames = sound.GetFrameCount();
    const int cursor = m_view.GetCursor();
    // Plays the one and a half seconds before the cursor: at 44100 Hz, cursor 100000 plays from
    // 33850 and cursor 20000 from 0.
    sound.PlayRange(sound.FrameToByte(std::max(0, cursor - n / 2 - n)), sound.FrameToByte(std::min(cursor, frames)));
}

// A pausing sound is neither playing nor recording, so it starts again through Playback rather
// than resuming.
void CViewTransport::SpaceBar()
{
    CWaveDeck& sound = Sound();
    if (sound.IsPlaying())
        Stop();
    else if (sound.IsRecording())
        StopRecording();
    else
        Playback();
}

bool CViewTransport::StopRecording()
{
    const bool merged = Sound().StopRecording();
    // The recording may have changed the sound's length, which the axis has to follow.
    m_view.RefitTimeAxis();
    return merged;
}

bool CViewTransport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Space and Ctrl+Space are keys of the table; the bar alone is the view's. Held
        // down, it acts once.
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat()) {
                SpaceBar();
                // The key does not pass through the command map, so the frame is asked to refresh
                // here.
                if (CMainFrame* frame = MainFrame()) frame->RequestUpdate();
            }
            // Repeats are swallowed too, so a held bar does not reach the view.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velar
