/*
 * Binds the zoom command ids to the view's zoom methods. Plain steps go through Run, which calls
 * the given member function under the wait cursor; the selection and dialog commands first check
 * that there is something to zoom to.
 */
#include "ui/view/ViewZoomCommands.h"

#include <QApplication>

#include "document/SoundDoc.h"
#include "ui/app/CommandIds.h"
#include "ui/view/SoundView.h"
#include "ui/dialogs/UserZoomDialog.h"

namespace velar {
namespace {

// Ties the override cursor to a scope, so every way out of it restores the cursor.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors; a copy would restore one more than was set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CViewZoomCommands::CViewZoomCommands(CSoundView& view) : m_view(view)
{
    OnCommand(ID_ZOOM_TIME_IN, [this] { Run(&CSoundView::ZoomTimeIn); });
    OnCommand(ID_ZOOM_TIME_OUT, [this] { Run(&CSoundView::ZoomTimeOut); });
    OnCommand(ID_ZOOM_TIME_IN_FULL, [this] { Run(&CSoundView::ZoomTimeInFull); });
    OnCommand(ID_ZOOM_LEVEL_IN, [this] { Run(&CSoundView::ZoomLevelIn); });
    OnCommand(ID_ZOOM_LEVEL_OUT, [this] { Run(&CSoundView::ZoomLevelOut); });
    OnCommand(ID_ZOOM_LEVEL_IN_FULL, [this] { Run(&CSoundView::ZoomLevelInFull); });
    OnCommand(ID_ZOOM_SELECTION, [this] { ZoomSelection(); });
    OnCommand(ID_ZOOM_USER_DEFINE, [this] { ZoomUserDefine(); });
    OnCommand(ID_ZOOM_DEFAULT, [this] { Run(&CSoundView::ZoomDefault); });
}

void CViewZoomCommands::Run(void (CSoundView::*zoom)())
{
    const WaitCursor wait;
    (m_view.*zoom)();
}

void CViewZoomCommands::ZoomSelection()
{
    const WaitCursor wait;
    if (m_view.HasSelection()) m_view.ZoomTimeToRange(m_view.GetSelStart(), m_view.GetSelEnd());
}

void CViewZoomCommands::ZoomUserDefine()
{
    const CDocSound& sound = m_view.GetDocument().Sound();
    // Without frames there is no range to offer, so the dialog stays closed.
    if (sound.GetFrameCount() <= 0) return;
    CUserZoomDlg dialog(UserZoomFacts::Of(m_view), &m_view);
    if (dialog.exec() != QDialog::Accepted) return;
    // Set after the dialog has closed, so the user does not work in it under the wait cursor.
    const WaitCursor wait;
    const UserZoomChoice choice = dialog.Choice();
    switch (choice.group) {
    case UserZoomChoice::Percent:
        m_view.ScaleZoom(choice.timePercent, choice.levelPercent);
        break;
    case UserZoomChoice::Samples:
    case UserZoomChoice::Seconds:
        // Seconds arrive here already as frames, hence one branch for both groups.
        if (choice.HasRange()) m_view.ZoomTimeToRange(choice.startFrame, choice.endFrame);
        break;
    }
}

} // namespace velar
