/*
 * Shows a ball number and three coordinates as text fields and gives them back as integers. The
 * fields are the only storage: SetValues writes them, and the getters convert the current text at
 * every call. OK first replaces each coordinate's text by its converted number and then checks the
 * range, so what the user sees is what the getters return.
 */
#include "ui/scene/SourcePositionDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/ProfileFile.h"
#include "spatial/UserScene.h"
#include "ui/dialogs/DialogFields.h"

namespace velar {
namespace {

// The control id becomes part of the object name, so 1178 gives "edit1178", by which the field can
// be found.
QLineEdit* Field(int id, QWidget* parent)
{
    auto* field = new QLineEdit(QStringLiteral("0"), parent);
    field->setObjectName(QStringLiteral("edit%1").arg(id));
    return field;
}

// The one conversion used by both the getters and accept(), so the checked value and the returned
// value cannot differ.
int Value(const QLineEdit* field) { return ProfileInt(field->text().toStdString()); }

} // namespace

CSourcePositionDlg::CSourcePositionDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SourcePositionDialog"));
    setWindowTitle(QStringLiteral("Source Position Assignment"));
    m_ball = Field(1177, this);
    m_x = Field(1178, this);
    m_y = Field(1021, this);
    m_z = Field(1022, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ball number"), m_ball);
    form->addRow(QStringLiteral("x"), m_x);
    form->addRow(QStringLiteral("y"), m_y);
    form->addRow(QStringLiteral("z"), m_z);
    auto* ok = DialogFields::Button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    auto* cancel = DialogFields::Button(QStringLiteral("Cancel"), 2, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CSourcePositionDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSourcePositionDlg::reject);
}

void CSourcePositionDlg::SetValues(int ball, int x, int y, int z, bool editBall)
{
    m_ball->setText(QString::number(ball));
    m_x->setText(QString::number(x));
    m_y->setText(QString::number(y));
    m_z->setText(QString::number(z));
    // Read-only rather than disabled: the number stays readable and selectable, and Ball() still
    // returns it.
    m_ball->setReadOnly(!editBall);
}

int CSourcePositionDlg::Ball() const { return Value(m_ball); }
int CSourcePositionDlg::X() const { return Value(m_x); }
int CSourcePositionDlg::Y() const { return Value(m_y); }
int CSourcePositionDlg::Z() const { return Value(m_z); }

// Stops at the first coordinate out of range, leaving later fields untouched. Text such as "abc"
// is rewritten as 0 and checked as 0. The ball number gets no range check here, so a caller must
// judge it.
void CSourcePositionDlg::accept()
{
    for (QLineEdit* field : {m_x, m_y, m_z}) {
        // What the plain conversion makes of the text is what is checked, and shown.
        field->setText(QString::number(Value(field)));
        long long v = 0;
        if (!DialogFields::ReadInt(field, CUserScene::kMinCoordinate, CUserScene::kMaxCoordinate, v, this)) return;
    }
    QDialog::accept();
}

} // namespace velar
