/*
 * Asks for the format of a new sound and hands it back as a NewSoundFormat. The constructor fills
 * the rate list and builds two pairs of radio buttons through Group; Format reads the controls at
 * the moment it is called. It returns the current choice even after Cancel, so the caller has to
 * check how the dialog was closed.
 */
#include "ui/dialogs/NewSoundDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velar {
namespace {

// Returns the box and passes its two buttons back through the references. Both buttons are
// children of the box, which makes them exclude each other without affecting the other pair. The
// captions double as object names, so a changed caption also changes the name a lookup needs.
QGroupBox* Group(const char* title, QRadioButton*& first, const char* firstText, QRadioButton*& second, const char* secondText,
                 QWidget* parent)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    auto* layout = new QHBoxLayout(group);
    first = new QRadioButton(QString::fromLatin1(firstText), group);
    second = new QRadioButton(QString::fromLatin1(secondText), group);
    first->setObjectName(QString::fromLatin1(firstText));
    second->setObjectName(QString::fromLatin1(secondText));
    first->setChecked(true);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

} // namespace

CNewSoundDlg::CNewSoundDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewSoundDialog"));
    setWindowTitle(QStringLiteral("New"));
    m_rate = new QComboBox(this);
    m_rate->setObjectName(QStringLiteral("SamplingRate"));
    // The rate is stored as item data besides the label, so findData can locate the default and
    // Format needs no text parsing.
    for (int rate : kRates) m_rate->addItem(QString::number(rate), rate);
    m_rate->setCurrentIndex(m_rate->findData(kDefaultRate));

    auto* rateRow = new QFormLayout;
    rateRow->addRow(QStringLiteral("Sampling Rate :"), m_rate);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rateRow);
    layout->addWidget(Group("Audio Channel Type", m_mono, "Mono", m_stereo, "Stereo", this));
    layout->addWidget(Group("Wave Data Bits", m_bits8, "8bit Data", m_bits16, "16bit Data", this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

NewSoundFormat CNewSoundDlg::Format() const
{
    NewSoundFormat f;
    f.samplesPerSec = m_rate->currentData().toInt();
    // Asking one button of the pair is enough: the first starts checked and the two exclude each
    // other.
    f.channels = m_stereo->isChecked() ? 2 : 1;
    f.bitsPerSample = m_bits16->isChecked() ? 16 : 8;
    return f;
}

} // namespace velar
