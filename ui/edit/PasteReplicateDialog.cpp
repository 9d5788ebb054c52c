/*
 * Asks for a repeat count with a read-only field beside an up-down control. The control holds the
 * count that the caller gets; the field is a copy for the eye, refreshed on each stepped signal.
 * Code that sets the control's position by another way must see to the field as well.
 */
#include "ui/edit/PasteReplicateDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/MixLevels.h"
#include "ui/dialogs/UpDownControl.h"

namespace velar {

CPasteReplicateDlg::CPasteReplicateDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasteReplicate"));
    setWindowTitle(QStringLiteral("Paste Replicate"));
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("Count"));
    m_count->setReadOnly(true);
    m_spin = new CUpDownControl(QStringLiteral("CountSpin"), this);
    m_spin->SetRange(kReplicateMin, kReplicateMax);
    m_spin->SetPosition(kReplicateMin);
    // The signal is connected only further down, so the first text is written by hand from the
    // same minimum as the position.
    m_count->setText(QString::number(kReplicateMin));
    connect(m_spin, &CUpDownControl::stepped, this, [this](int, int position) { m_count->setText(QString::number(position)); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_count);
    row->addWidget(m_spin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("How many times do you paste?"), this));
    layout->addLayout(row);
    layout->addWidget(buttons);
}

int CPasteReplicateDlg::Count() const { return m_spin->Position(); }

} // namespace velar
