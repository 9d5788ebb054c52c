/*
 * Binds the command id to a modal dialog built anew for each run, and enables it by asking the
 * installed wave clipboard at each update.
 */
#include "ui/edit/ClipboardContentsCommand.h"

#include "document/WaveClipboard.h"
#include "ui/app/CommandIds.h"
#include "ui/edit/ClipboardContentsDialog.h"

namespace velar {

CClipboardContentsCommand::CClipboardContentsCommand(QWidget* parent) : m_parent(parent)
{
    OnCommand(ID_VIEW_CLIPBOARD, [this] {
        CClipboardContentsDlg dialog(m_parent);
        dialog.exec();
    });
    OnUpdate(ID_VIEW_CLIPBOARD, [](CommandState& s) { s.enabled = WaveClipboard().HasWave(); });
}

} // namespace velar
