/*
 * Lets the user pick the set of responses and keeps the label in step with it. LoadKept, Choose
 * and ChooseBuiltIn each change m_choice, then refresh the name, then emit changed, so a listener
 * that reads Choice() in its slot finds the new set. Browse only obtains a path and leaves the
 * rest to Choose.
 */
#include "ui/scene/HrirSetBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "base/MessageSink.h"
#include "ui/dialogs/DialogFields.h"

namespace velar {

CHrirSetBox::CHrirSetBox(int rate, QWidget* parent) : QGroupBox(QStringLiteral("HRTF set"), parent), m_nRate(rate)
{
    setObjectName(QStringLiteral("groupHrtf"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("staticHrtf"));
    m_name->setMinimumWidth(120);
    auto* browse = new QPushButton(QStringLiteral("SOFA..."), this);
    browse->setObjectName(QStringLiteral("buttonSofa"));
    // Keeps Enter in the surrounding dialog from pressing this button instead of the dialog's
    // default.
    browse->setAutoDefault(false);
    browse->setToolTip(QStringLiteral("Use your own measured responses (a SimpleFreeFieldHRIR SOFA file)"));
    auto* builtIn = new QPushButton(QStringLiteral("Built-in"), this);
    builtIn->setObjectName(QStringLiteral("buttonBuiltIn"));
    builtIn->setAutoDefault(false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_name, 0, 0, 1, 2);
    layout->addWidget(browse, 1, 0);
    layout->addWidget(builtIn, 1, 1);
    connect(browse, &QPushButton::clicked, this, &CHrirSetBox::Browse);
    connect(builtIn, &QPushButton::clicked, this, &CHrirSetBox::ChooseBuiltIn);
    ShowName();
}

void CHrirSetBox::ShowName()
{
    m_name->setText(QString::fromStdString(m_choice.Name()));
    // Set() can be null; the tooltip is then cleared, so the path of an earlier file does not
    // linger.
    m_name->setToolTip(m_choice.Set() ? QString::fromStdString(m_choice.Set()->Source()) : QString());
}

void CHrirSetBox::LoadKept()
{
    // The name is refreshed and changed is sent even when the kept file is refused, so listeners
    // still learn which set they start with. Choose, in contrast, sends nothing on a refusal.
    const SofaReadResult read = m_choice.LoadKept(m_nRate);
    ShowName();
    emit changed();
    // After the dialog is up, so the message stands in front of it.
    if (!read) QTimer::singleShot(0, this, [text = CHrirSetChoice::KeptRefusalText(read)] { ShowMessage(text); });
}

bool CHrirSetBox::Choose(const QString& path)
{
    const SofaReadResult read = m_choice.Choose(path.toStdString(), m_nRate);
    if (!read) {
        ShowMessage(CHrirSetChoice::RefusalText(read));
        return false;
    }
    ShowName();
    emit changed();
    return true;
}

void CHrirSetBox::ChooseBuiltIn()
{
    m_choice.ChooseBuiltIn();
    ShowName();
    emit changed();
}

void CHrirSetBox::Browse()
{
    // The file dialog opens in the folder of the set in use: a source of /data/ears/own.sofa gives
    // /data/ears. Cancelling returns an empty path and changes nothing.
    const QString kept = m_choice.Set() ? QString::fromStdString(m_choice.Set()->Source()) : QString();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("HRTF set"), kept.isEmpty() ? QString() : QFileInfo(kept).path(),
                                                      QStringLiteral("SOFA files (*.sofa *.SOFA);;All files (*)"));
    if (!path.isEmpty()) Choose(path);
}

} // namespace velar
