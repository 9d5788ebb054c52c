/*
 * Runs the two 3D effect dialogs modally on the frame's document and, for a mono sound, opens the
 * rendered result as a new sound. Both commands share one template and differ in dialog type and
 * name prefix.
 */
#include "ui/scene/Sound3DCommands.h"

#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/scene/SystemSoundDialog.h"
#include "ui/scene/UserSoundDialog.h"

namespace velar {

CSound3DCommands::CSound3DCommands(CChildFrame& frame) : m_frame(frame)
{
    OnCommand(ID_3D_SYSTEM_DEFINED, [this] { OnSystemDefined(); });
    OnCommand(ID_3D_USER_DEFINED, [this] { OnUserDefined(); });
}

template <typename Dialog, typename... Args>
void CSound3DCommands::Run(const char* prefix, Args&&... args)
{
    CSoundDoc& doc = m_frame.GetDocument();
    bool openResult = false;
    {
        // The inner block destroys the dialog, after both sounds have let go of it, before a new
        // document opens.
        Dialog dialog(doc, std::forward<Args>(args)..., m_frame.window());
        doc.Sound().SetNotifyWindow(&dialog);
        doc.Preview().SetNotifyWindow(&dialog);
        // A stereo sound was changed in place; a mono one's stereo result still waits in the
        // preview sound.
        openResult = dialog.exec() == QDialog::Accepted && dialog.Applied() && doc.Sound().GetChannels() == 1;
        doc.Sound().SetNotifyWindow(nullptr);
        doc.Preview().SetNotifyWindow(nullptr);
    }
    if (openResult) doc.OpenPreviewAsNewDocument(prefix, 1);
    doc.InvalidateView();
}

void CSound3DCommands::OnSystemDefined() { Run<CSystemSoundDlg>(kSystemSoundPrefix, m_frame.GetView()); }

void CSound3DCommands::OnUserDefined() { Run<CUserSoundDlg>(kUserSoundPrefix, m_frame.GetView()); }

} // namespace velar
