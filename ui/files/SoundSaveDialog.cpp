/*
 * Builds the Save As panel on top of the shared file dialog and keeps it in step with the name
 * being typed. The constructor creates the widgets, sets them from the sound and connects the
 * signals last. A new name or filter goes to FillFormats, which reloads the codings when the
 * target type changes and then calls UpdateTexts; a click on channels, bits or format goes
 * straight to UpdateTexts. No sound is written here: the caller reads ChosenPath, Choice and
 * SaveMarkers. The sound is held by reference, so it must outlive the dialog.
 */
#include "ui/files/SoundSaveDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "document/SoundDoc.h"
#include "ui/files/FileFilters.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

QRadioButton* Radio(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLineEdit* ReadOnlyField(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    return field;
}

} // namespace

CSoundSaveDialog::CSoundSaveDialog(QWidget* parent, const CWaveBuffer& sound, const QString& formatName, bool saveMarkers, bool converting)
    : CSoundFileDialog(parent, QStringLiteral("Save As"), QFileDialog::AcceptSave, QStringLiteral("Recent(&M):"), QStringLiteral("More(&I)...")),
      m_sound(sound), m_bConverting(converting)
{
    setObjectName(QStringLiteral("SaveFileDialog"));
    RecentBox()->setCurrentIndex(0);

    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    m_format = new QComboBox(box);
    m_format->setObjectName(QStringLiteral("combo1133"));
    m_format->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_format->setMinimumContentsLength(6);
    m_original = ReadOnlyField("edit1016", box);
    m_update = ReadOnlyField("edit1015", box);
    m_channels[0] = Radio(QStringLiteral("&Mono Channel"), "MonoChannel", box);
    m_channels[1] = Radio(QStringLiteral("&Stereo Channel"), "StereoChannel", box);
    m_bits[0] = Radio(QStringLiteral("&8 Bit Data"), "Bits8", box);
    m_bits[1] = Radio(QStringLiteral("&16Bit Data"), "Bits16", box);
    // Radio buttons under one parent exclude each other, so without these two groups picking "8
    // Bit" would clear "Mono" or "Stereo".
    auto* channelGroup = new QButtonGroup(box);
    auto* bitsGroup = new QButtonGroup(box);
    for (int i = 0; i < 2; ++i) {
        channelGroup->addButton(m_channels[i]);
        bitsGroup->addButton(m_bits[i]);
    }
    m_markers = new QCheckBox(QStringLiteral("Save markers"), box);
    m_markers->setObjectName(QStringLiteral("check1221"));
    m_markers->setChecked(saveMarkers);
    m_note = new QLabel(box);
    m_note->setObjectName(QStringLiteral("QualityNote"));
    m_note->setWordWrap(true);
    QPalette warning = m_note->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_note->setPalette(warning);

    grid->addWidget(new QLabel(QStringLiteral("Format:"), box), 0, 0);
    grid->addWidget(m_format, 0, 1);
    auto* radios = new QHBoxLayout;
    for (QRadioButton* b : {m_channels[0], m_channels[1], m_bits[0], m_bits[1]}) radios->addWidget(b);
    radios->addStretch();
    radios->addWidget(m_markers);
    grid->addLayout(radios, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Original:"), box), 1, 0);
    grid->addWidget(m_original, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Update:"), box), 2, 0);
    grid->addWidget(m_update, 2, 1, 1, 2);
    grid->addWidget(m_note, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    Panel()->addWidget(box, 2, 0, 1, 3);

    m_original->setText(QString::fromStdString(SaveFormatText(formatName.toStdString(), sound.GetRate(), sound.GetBitsPerSample(), sound.GetChannels())));
    // Only 8 bits and 1 channel are tested: every other depth checks the 16-bit button, and every
    // other channel count checks the stereo one.
    m_bits[sound.GetBitsPerSample() == 8 ? 0 : 1]->setChecked(true);
    m_channels[sound.GetChannels() == 1 ? 0 : 1]->setChecked(true);
    // Without converting, these five stay disabled, so the user cannot move channels and bits away
    // from what the sound gave them. The marker box is left out and stays usable.
    for (QWidget* w : {static_cast<QWidget*>(m_format), static_cast<QWidget*>(m_channels[0]), static_cast<QWidget*>(m_channels[1]),
                       static_cast<QWidget*>(m_bits[0]), static_cast<QWidget*>(m_bits[1])})
        w->setEnabled(converting);
    // Has to follow the radio buttons' setup, because it ends in UpdateTexts, which reads them
    // through Choice.
    FillFormats();

    connect(channelGroup, &QButtonGroup::buttonClicked, this, &CSoundSaveDialog::UpdateTexts);
    connect(bitsGroup, &QButtonGroup::buttonClicked, this, &CSoundSaveDialog::UpdateTexts);
    connect(m_format, &QComboBox::currentIndexChanged, this, &CSoundSaveDialog::UpdateTexts);
    connect(this, &QFileDialog::filterSelected, this, &CSoundSaveDialog::FillFormats);
    // The name field is found by the object name Qt's own file dialog gives it. If it is not
    // there, only a change of filter refreshes the formats.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        connect(name, &QLineEdit::textChanged, this, &CSoundSaveDialog::FillFormats);
        // The file a save would write is the one "Full Path:" and "More" speak of.
        const auto showTarget = [this, name] {
            // absoluteFilePath joins the folder and the name, so "take.wav" in /music gives
            // /music/take.wav, while a name typed as an absolute path is kept as it is.
            if (!name->text().isEmpty()) SetCurrentFile(directory().absoluteFilePath(name->text()));
        };
        connect(name, &QLineEdit::textChanged, this, showTarget);
        connect(this, &QFileDialog::directoryEntered, this, showTarget);
    }
}

// An extension in the typed name wins over the filter, and its type is returned even if it is
// Unknown. Without an extension the filter decides, and a filter that names no single format falls
// back to Wav.
SoundFileType CSoundSaveDialog::TargetType() const
{
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = name ? name->text() : QString();
    if (!DocumentExtension(typed.toStdString()).empty()) return SoundFileTypeOf(typed.toStdString());
    const SoundFileType filtered = SoundFileTypeOfFilter(selectedNameFilter());
    return filtered != SoundFileType::Unknown ? filtered : SoundFileType::Wav;
}

// Works on the dialog's selected file, not on the typed text, and is empty when nothing is
// selected. No dot is added before the extension, so FirstExtension has to supply it.
QString CSoundSaveDialog::ChosenPath() const
{
    if (selectedFiles().isEmpty()) return {};
    QString path = selectedFiles().front();
    const SoundFileType filtered = SoundFileTypeOfFilter(selectedNameFilter());
    if (DocumentExtension(path.toStdString()).empty() && filtered != SoundFileType::Unknown) path += FirstExtension(filtered).toLower();
    return path;
}

SaveChoice CSoundSaveDialog::Choice() const
{
    SaveChoice choice;
    choice.channels = m_channels[0]->isChecked() ? 1 : 2;
    choice.bitsPerSample = m_bits[0]->isChecked() ? 8 : 16;
    // The item data is the coding number stored by FillFormats; an empty box would yield 0.
    choice.coding = static_cast<SaveCoding>(m_format->currentData().toInt());
    return choice;
}

bool CSoundSaveDialog::SaveMarkers() const { return m_markers->isChecked(); }

void CSoundSaveDialog::FillFormats()
{
    const SoundFileType type = TargetType();
    // While the type stays the same the user's coding survives: going from "take1.wav" to
    // "take12.wav" must not reset it to the default. The count test lets the first fill through
    // even if the type is Unknown, the starting value of m_shownType.
    if (type == m_shownType && m_format->count() > 0) return;
    m_shownType = type;
    // Clearing and adding items would otherwise run UpdateTexts on a half-filled box; the call at
    // the end does it once instead.
    const QSignalBlocker quiet(m_format);
    m_format->clear();
    for (SaveCoding coding : SaveCodingsFor(type)) m_format->addItem(QString::fromLatin1(SaveCodingName(coding)), static_cast<int>(coding));
    // findData gives -1 when the default coding is not listed, and the first row is then taken.
    m_format->setCurrentIndex(std::max(0, m_format->findData(static_cast<int>(DefaultSaveCoding(m_sound, type)))));
    UpdateTexts();
}

void CSoundSaveDialog::UpdateTexts()
{
    const SaveChoice choice = Choice();
    // The rate comes from the sound itself, since the dialog offers no choice of it.
    m_update->setText(QString::fromStdString(SaveFormatText(m_format->currentText().toStdString(), m_sound.GetRate(), choice.bitsPerSample, choice.channels)));
    m_note->setText(QString::fromStdString(SaveLossText(m_sound, m_shownType, choice)));
}

} // namespace velar
