/*
 * Ties the sample database command to a dialog, remembers the field it was left on and opens the
 * chosen file.
 */
#include "ui/files/AppFileCommands.h"

#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/app/SoundApp.h"
#include "ui/files/SampleDBDialog.h"

namespace velar {

CAppFileCommands::CAppFileCommands(CSoundApp& app) : m_app(app)
{
    OnCommand(ID_SAMPLE_DATABASE, [this] { OnSampleDatabase(); });
}

void CAppFileCommands::OnSampleDatabase()
{
    QString chosen;
    {
        CSampleDBDialog dialog(m_app.MainFrame(), m_nCurrentField);
        // Cancel keeps the remembered field and opens nothing. The block destroys the dialog
        // before the file is opened.
        if (dialog.exec() != QDialog::Accepted) return;
        m_nCurrentField = dialog.CurrentField();
        chosen = dialog.ChosenPath();
    }
    // Without a row chosen there is nothing to open.
    if (!chosen.isEmpty()) m_app.OpenDocumentFile(chosen);
}

} // namespace velar
