/*
 * Lets the user choose a new rate, depth and channel count for a document's sound and shows the
 * format before and after. The choices are gathered in a CFormatChange and touch the sound only in
 * Apply. Each accepted choice goes through SetModified, which refreshes the last column, sets the
 * flag and emits modified. Fill starts afresh from the sound's present format, both at
 * construction and after each conversion.
 */
#include "ui/files/FilePropertiesFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/FormatChange.h"
#include "document/SoundDoc.h"
#include "ui/files/ColumnFit.h"
#include "ui/dialogs/NewSoundDialog.h"

namespace velar {

CFilePropertiesFormat::CFilePropertiesFormat(CSoundDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("FilePropertiesFormat"));
    m_rate = new QComboBox(this);
    m_rate->setObjectName(QStringLiteral("RateBox"));
    m_rate->setEditable(true);
    auto* rateLabel = new QLabel(QStringLiteral("Sampling Rate( 2000 Hz To 60000 Hz ) :(&S)"), this);
    rateLabel->setBuddy(m_rate);
    m_bits = new QCheckBox(this);
    m_bits->setObjectName(QStringLiteral("BitsBox"));
    m_channels = new QCheckBox(this);
    m_channels->setObjectName(QStringLiteral("ChannelBox"));
    auto* modes = new QButtonGroup(this);
    const char* modeTexts[] = {"Left(&L)", "Right(&R)", ""};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(QString::fromUtf8(modeTexts[i]), this);
        m_modes[i]->setObjectName(QStringLiteral("ChannelMode%1").arg(i));
        modes->addButton(m_modes[i], i);
    }
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("FormatList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("속성"), QStringLiteral("변경전"), QStringLiteral("변경후")});
    // Two widths serve three columns: a list 300 wide gives 100 to each of the first two, and the
    // tree's header stretches the last over the rest.
    KeepColumnsFitted(m_list, [](int width, int) { return std::vector<int>{width / 3, width / 3}; });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rateLabel);
    layout->addWidget(m_rate);
    layout->addWidget(m_bits);
    layout->addWidget(m_channels);
    auto* modeRow = new QHBoxLayout;
    for (QRadioButton* b : m_modes) modeRow->addWidget(b);
    modeRow->addStretch();
    layout->addLayout(modeRow);
    auto* group = new QGroupBox(QStringLiteral("Format Update Information"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);
    layout->addWidget(group, 1);

    // Runs before the connections are made, so every handler below finds m_change already created.
    Fill();

    // activated comes from the user's choice and not from setCurrentIndex, so Fill does not set it
    // off. The page counts as modified only if SetRate returns true.
    connect(m_rate, &QComboBox::activated, this, [this](int index) {
        if (m_change->SetRate(m_rate->itemText(index).toInt())) SetModified();
    });
    connect(m_rate->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_change->SetRateText(text.toStdString())) SetModified();
    });
    // Clearing the box again also marks the page as modified; the flag is not worked back from the
    // choices.
    connect(m_bits, &QCheckBox::toggled, this, [this](bool on) {
        m_change->SetConvertBits(on);
        SetModified();
    });
    connect(m_channels, &QCheckBox::toggled, this, [this](bool on) {
        m_change->SetConvertChannels(on);
        // The choice of channel has a meaning only while the channel count is to be converted.
        for (QRadioButton* b : m_modes) b->setEnabled(on);
        SetModified();
    });
    connect(modes, &QButtonGroup::idClicked, this, [this](int mode) {
        m_change->SetChannelMode(mode);
        SetModified();
    });
}

// Defined here, where CFormatChange is a complete type, because the unique_ptr needs that to
// delete it.
CFilePropertiesFormat::~CFilePropertiesFormat() = default;

void CFilePropertiesFormat::Fill()
{
    const CDocSound& sound = m_doc.Sound();
    // A new object drops all pending choices and takes the sound's present format as the one
    // before.
    m_change = std::make_unique<CFormatChange>(sound.GetWaveFormat(), sound.GetDataSize());
    // After a conversion the handlers are already connected. Without these blockers, unchecking a
    // box here would reach SetModified and emit modified while the page is being refilled.
    const QSignalBlocker quietRate(m_rate), quietBits(m_bits), quietChannels(m_channels);
    m_rate->clear();
    for (int rate : CNewSoundDlg::kRates) m_rate->addItem(QString::number(rate));
    const QString own = QString::number(sound.GetRate());
    // A sound whose rate is not among the standard ones still finds its own in the box, added at
    // the end.
    if (m_rate->findText(own) < 0) m_rate->addItem(own);
    m_rate->setCurrentIndex(m_rate->findText(own));
    const bool mono = sound.GetChannels() == 1;
    // The boxes name what the sound would become: an 8-bit sound is offered 16 bits, any other 8
    // bits, and mono is offered stereo.
    m_bits->setText(sound.GetBitsPerSample() == 8 ? QStringLiteral("&16비트 샘플 변환") : QStringLiteral("&8 비트 샘플 변환"));
    m_channels->setText(mono ? QStringLiteral("스테레오 변환") : QStringLiteral("모노변환"));
    m_modes[2]->setText(mono ? QStringLiteral("모두") : QStringLiteral("믹스"));
    m_bits->setChecked(false);
    m_channels->setChecked(false);
    m_modes[2]->setChecked(true);
    for (QRadioButton* b : m_modes) b->setEnabled(false);
    m_list->clear();
    for (const auto& row : m_change->Rows())
        m_list->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(row[0]), QString::fromStdString(row[1]), QString::fromStdString(row[2])}));
    m_bModified = false;
}

void CFilePropertiesFormat::UpdateAfter()
{
    const auto rows = m_change->Rows();
    // Stops at the shorter of the list and the new rows. Only the last column is rewritten, as the
    // format before does not change while choices are made.
    for (int i = 0; i < m_list->topLevelItemCount() && i < static_cast<int>(rows.size()); ++i)
        m_list->topLevelItem(i)->setText(2, QString::fromStdString(rows[static_cast<size_t>(i)][2]));
}

void CFilePropertiesFormat::SetModified()
{
    // The list and the flag are brought up to date first, so whoever receives modified sees the
    // new state.
    UpdateAfter();
    m_bModified = true;
    emit modified();
}

QString CFilePropertiesFormat::Cell(int row, int column) const
{
    // A row out of range gives a null item, which is answered with an empty text.
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->text(column) : QString();
}

bool CFilePropertiesFormat::Apply()
{
    if (!m_bModified) return true;
    const bool ok = m_change->Apply(m_doc);
    // The page is refilled whether or not the conversion worked, so the choices are cleared and
    // the flag drops in both cases. The result is kept first, since Fill replaces m_change.
    Fill();
    return ok;
}

} // namespace velar
