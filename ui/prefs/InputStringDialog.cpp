/*
 * Asks for one line of text in a modal dialog; Ask runs the whole cycle, from filling the field to
 * handing back the answer.
 */
#include "ui/prefs/InputStringDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velar {

CInputStringDlg::CInputStringDlg(const QString& prompt, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InputStringDialog"));
    setWindowTitle(prompt);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("InputField"));
    // The limit also cuts text set from code, so a longer string passed to SetText loses its tail.
    m_field->setMaxLength(kMaxLength);
    m_field->setMinimumWidth(280);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
}

QString CInputStringDlg::Text() const { return m_field->text(); }

void CInputStringDlg::SetText(const QString& text) { m_field->setText(text); }

// The text is both input and output: it fills the field at the start and is left untouched after
// Cancel. An empty answer confirmed with OK still returns true, so callers must check the content.
bool CInputStringDlg::Ask(QWidget* parent, const QString& prompt, QString& text)
{
    CInputStringDlg dialog(prompt, parent);
    dialog.SetText(text);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.Text();
    return true;
}

} // namespace velar
