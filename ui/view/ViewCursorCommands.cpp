/*
 * Binds command ids to handlers that move the view's cursor, selection and scroll position. The
 * handlers read lengths from the view's document and act through the view. The one state kept here
 * is the position type, which carries over from one run of the dialog to the next.
 */
#include "ui/view/ViewCursorCommands.h"

#include "document/SoundDoc.h"
#include "ui/app/CommandIds.h"
#include "ui/dialogs/GotoCursorDialog.h"
#include "ui/view/SoundView.h"

namespace velar {

CViewCursorCommands::CViewCursorCommands(CSoundView& view) : m_view(view)
{
    OnCommand(ID_REMOCON_START, [this] { GoStart(); });
    OnCommand(ID_REMOCON_END, [this] { GoEnd(); });
    OnCommand(ID_REMOCON_REWIND, [this] { m_view.StepCursor(-kLongStep, false); });
    OnCommand(ID_REMOCON_FORWARD, [this] { m_view.StepCursor(kLongStep, false); });
    OnCommand(ID_EDIT_SELECT_ALL, [this] { SelectAll(); });
    OnCommand(ID_GOTO_CURSOR, [this] { GoToCursor(); });
}

void CViewCursorCommands::GoStart()
{
    m_view.SetCursor(0);
    m_view.SetSelection(0, 0);
    m_view.ScrollToFrame(0);
}

void CViewCursorCommands::GoEnd()
{
    const int frames = m_view.GetDocument().Sound().GetFrameCount();
    // An empty sound has no end to go to, so cursor, selection and scrolling stay as they are.
    if (frames <= 0) return;
    m_view.SetCursor(frames);
    m_view.SetSelection(0, 0);
    m_view.SetScrollPosition(m_view.Geometry().time.MaxPos());
}

void CViewCursorCommands::SelectAll() { m_view.SetSelection(0, m_view.GetDocument().Sound().GetFrameCount()); }

void CViewCursorCommands::GoToCursor()
{
    const CDocSound& sound = m_view.GetDocument().Sound();
    CGotoCursorDlg dialog(sound.GetFrameCount(), sound.GetSamplesPerSec(), sound.GetDuration(), m_view.GetCursor(), m_nGoToType, &m_view);
    if (dialog.exec() != QDialog::Accepted) return;
    // Remembered even if the dialog then names no frame; in that case the view scrolls to the old
    // cursor.
    m_nGoToType = dialog.GetType();
    int frame = 0;
    if (dialog.Frame(frame)) m_view.SetCursor(frame);
    m_view.ScrollToFrame(m_view.GetCursor());
}

} // namespace velar
