#include "ui/scene/Sound3DCommands.h"

#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/scene/SystemSoundDialog.h"

namespace velar {

CSound3DCommands::CSound3DCommands(CChildFrame& frame) : m_frame(frame)
{
    OnCommand(ID_3D_SYSTEM_DEFINED, [this] { OnSystemDefined(); });
}

void CSound3DCommands::OnSystemDefined()
{
    CSoundDoc& doc = m_frame.GetDocument();
    bool openResult = false;
    {
        CSystemSoundDlg dialog(doc, m_frame.GetView(), m_frame.window());
        doc.Sound().SetNotifyWindow(&dialog);
        doc.Preview().SetNotifyWindow(&dialog);
        openResult = dialog.exec() == QDialog::Accepted && dialog.Applied() && doc.Sound().GetChannels() == 1;
        doc.Sound().SetNotifyWindow(nullptr);
        doc.Preview().SetNotifyWindow(nullptr);
    }
    if (openResult) doc.OpenPreviewAsNewDocument(kSystemSoundPrefix, 1);
    doc.InvalidateView();
}

} // namespace velar
