/*
 * Asks which channels take part when a clipboard wave is converted between mono and stereo. The
 * constructor fits the caption and the third choice to the wave's channel count, and Mode reads
 * the chosen button's index after the dialog closes.
 */
#include "ui/edit/ConvertChannelDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velar {

CConvertChannelDlg::CConvertChannelDlg(int storeChannels, QWidget* parent) : QDialog(parent)
{
    // A count other than 1 is treated as stereo. For 1 channel the caption ends in "Stereo" and
    // the third button reads "&Both"; for 2 they are "Mono" and "&Mix".
    const bool mono = storeChannels == 1;
    setObjectName(QStringLiteral("ConvertChannelType"));
    // The template's caption with the channel type the wave becomes, appended directly.
    setWindowTitle(QStringLiteral("Convert Channel Type") + (mono ? QStringLiteral("Stereo") : QStringLiteral("Mono")));
    setMinimumWidth(320); // room for the whole caption
    const QString texts[3] = {QStringLiteral("Left(&L)"), QStringLiteral("Right(&R)"), mono ? QStringLiteral("&Both") : QStringLiteral("&Mix")};
    const char* names[3] = {"Left", "Right", "BothOrMix"};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        // Radio buttons with the same parent exclude each other, so no button group is needed.
        m_modes[i] = new QRadioButton(texts[i], this);
        m_modes[i]->setObjectName(QString::fromLatin1(names[i]));
        row->addWidget(m_modes[i]);
    }
    m_modes[2]->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Convert Channel:"), this));
    layout->addLayout(row);
    layout->addWidget(buttons);
}

int CConvertChannelDlg::Mode() const
{
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked()) return i;
    // Falls back to the button that starts chosen.
    return 2;
}

} // namespace velar
