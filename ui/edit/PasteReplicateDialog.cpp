/*
 * Asks for a count and keeps two controls in step on it: the text field and the up-down control,
 * whose position is the value Count hands out. Stepping writes the field at once, typing moves the
 * control only while the text is a whole number in range, and accept settles the two before the
 * dialog closes.
 */
#include "ui/edit/PasteReplicateDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/MixLevels.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/UpDownControl.h"

namespace velar {

CPasteReplicateDlg::CPasteReplicateDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasteReplicate"));
    setWindowTitle(QStringLiteral("Paste Replicate"));
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("Count"));
    m_count->setValidator(new QIntValidator(kReplicateMin, kReplicateMax, m_count));
    m_spin = new CUpDownControl(QStringLiteral("CountSpin"), this);
    m_spin->SetRange(kReplicateMin, kReplicateMax);
    m_spin->SetPosition(kReplicateMin);
    m_spin->TakeKeysOf(m_count);
    m_count->setText(QString::number(kReplicateMin));
    // setText does not raise textEdited, which comes only from the user's typing, so the two
    // connections cannot set each other off.
    connect(m_spin, &CUpDownControl::stepped, this, [this](int, int position) { m_count->setText(QString::number(position)); });
    connect(m_count, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A count half typed ("", "0") leaves the last whole one until OK checks the field.
        long long value = 0;
        if (DialogFields::ParseInt(text, value) && value >= kReplicateMin && value <= kReplicateMax) m_spin->SetPosition(static_cast<int>(value));
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_count);
    row->addWidget(m_spin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so OK reaches the override below and its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("How many times do you paste?"), this));
    layout->addLayout(row);
    layout->addWidget(buttons);
}

int CPasteReplicateDlg::Count() const { return m_spin->Position(); }

void CPasteReplicateDlg::accept()
{
    long long value = 0;
    // A refused count leaves the dialog open and the position as it was.
    if (!DialogFields::ReadInt(m_count, kReplicateMin, kReplicateMax, value, this)) return;
    m_spin->SetPosition(static_cast<int>(value));
    QDialog::accept();
}

} // namespace velar
