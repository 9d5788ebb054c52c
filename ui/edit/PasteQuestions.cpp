/*
 * Asks the paste's two questions in modal windows and waits for the answer. Cancelling or closing
 * a window gives false, and ChooseChannelMode then leaves mode untouched, so it counts only after
 * true.
 */
#include "ui/edit/PasteQuestions.h"

#include <QMessageBox>

#include "ui/edit/ConvertChannelDialog.h"

namespace velar {

bool CPasteQuestions::ConfirmFormat()
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kFormatQuestionCaption), QString::fromUtf8(kFormatQuestion),
                    QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.setObjectName(QStringLiteral("FormatQuestion"));
    return box.exec() == QMessageBox::Ok;
}

bool CPasteQuestions::ChooseChannelMode(int storeChannels, int& mode)
{
    CConvertChannelDlg dialog(storeChannels, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    mode = dialog.Mode();
    return true;
}

} // namespace velar
