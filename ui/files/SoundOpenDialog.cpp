/*
 * Lets the user choose sound files while showing the facts of the current one and playing it. A
 * new current file stops the old sound, has its facts read into the four fields, and sets the
 * playable flag that decides on the Play button and autoplay. The button's text follows the
 * preview: "Stop" once playing has started, "Play" after it was stopped or ended. The autoplay
 * choice is kept in the settings between uses.
 */
#include "ui/files/SoundOpenDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/TextFormat.h"
#include "document/SoundFileFacts.h"
#include "settings/FileDialogSettings.h"
#include "settings/SettingsWriteReport.h"
#include "ui/files/SoundPreview.h"

namespace velar {
namespace {

// In the order of the grid rows and of the m_fields indexes that ShowFacts() fills.
constexpr const char* kPropertyLabels[] = {"Type:", "Format:", "Length:", "Attributes:"};

} // namespace

CSoundOpenDialog::CSoundOpenDialog(QWidget* parent)
    : CSoundFileDialog(parent, QStringLiteral("Open"), QFileDialog::AcceptOpen, QStringLiteral("Recent (&M) :"), QStringLiteral("More...(&i)"))
{
    setObjectName(QStringLiteral("OpenFileDialog"));
    setFileMode(QFileDialog::ExistingFiles);

    m_preview = new CSoundPreview(this);
    m_group = new QGroupBox(QStringLiteral("File Property"), this);
    m_group->setObjectName(QStringLiteral("FilePropertyGroup"));
    auto* grid = new QGridLayout(m_group);
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new QLineEdit(m_group);
        // The object names run from edit1012 to edit1015.
        m_fields[i]->setObjectName(QStringLiteral("edit%1").arg(1012 + i));
        m_fields[i]->setReadOnly(true);
        grid->addWidget(new QLabel(QString::fromUtf8(kPropertyLabels[i]), m_group), i, 0);
        grid->addWidget(m_fields[i], i, 1);
    }
    m_autoPlay = new QCheckBox(QStringLiteral("Autoplay(&A)"), this);
    m_autoPlay->setObjectName(QStringLiteral("check1008"));
    m_autoPlay->setChecked(kAutoPlay.Read() != 0);
    m_play = new QPushButton(QStringLiteral("Play"), this);
    m_play->setObjectName(QStringLiteral("button1009"));
    m_play->setAutoDefault(false);
    // Disabled until OnCurrentFile() has found a file that can be played.
    m_play->setEnabled(false);

    // Row 2 is the first one the base class leaves free. The group spans the label and value
    // columns, and the buttons stand in column 2 under the properties button.
    Panel()->addWidget(m_group, 2, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_play);
    buttons->addWidget(m_autoPlay);
    buttons->addStretch();
    Panel()->addLayout(buttons, 2, 2);

    connect(m_play, &QPushButton::clicked, this, &CSoundOpenDialog::TogglePlay);
    connect(m_preview, &CSoundPreview::ended, this, [this] {
        // Another sound may already be playing when the signal arrives, and the button must then
        // keep saying "Stop".
        if (!m_preview->IsPlaying()) m_play->setText(QStringLiteral("Play"));
    });
}

CSoundOpenDialog::~CSoundOpenDialog() { m_preview->Stop(); }

QStringList CSoundOpenDialog::AskFiles(QWidget* parent)
{
    CSoundOpenDialog dialog(parent);
    // Cancel gives an empty list, which callers can take as nothing to open.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

// Stopping and resetting the button's text belong together, so the handlers for the button, a new
// file and closing all go through here.
void CSoundOpenDialog::StopPreview()
{
    m_preview->Stop();
    m_play->setText(QStringLiteral("Play"));
}

void CSoundOpenDialog::TogglePlay()
{
    if (m_preview->IsPlaying()) {
        StopPreview();
        return;
    }
    // The text changes only when playing really started, so a file that fails to play leaves the
    // button at "Play".
    if (m_preview->Play(CurrentFile())) m_play->setText(QStringLiteral("Stop"));
}

void CSoundOpenDialog::ShowFacts(const QString& path)
{
    SoundFileFacts facts;
    const bool readable = QFileInfo(path).isFile() && ReadSoundFileFacts(path.toStdString(), facts);
    // A file whose header reads but whose samples the program cannot open is shown, not played.
    m_bPlayable = readable && facts.refusal.empty();
    if (!readable) {
        // Nothing of the file before stays beside a file that cannot be read.
        for (QLineEdit* field : m_fields) field->clear();
        return;
    }
    const WaveFormat& f = facts.format.format;
    m_fields[0]->setText(QString::fromStdString(SoundFileTypeText(facts.type)));
    m_fields[1]->setText(QString::fromStdString(facts.formatName));
    m_fields[2]->setText(QString::fromStdString(LengthText(facts.seconds, facts.frames)));
    m_fields[3]->setText(QString::fromStdString(AttributesText(static_cast<int>(f.samplesPerSec), f.bitsPerSample, f.channels)));
}

void CSoundOpenDialog::OnCurrentFile(const QString& path)
{
    // The old sound stops before the new file is read, so it does not play on beside the facts of
    // another file.
    StopPreview();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowFacts(path);
    QApplication::restoreOverrideCursor();
    // Relies on ShowFacts() having just set the flag for this path.
    m_play->setEnabled(m_bPlayable);
    if (m_bPlayable && m_autoPlay->isChecked() && m_preview->Play(path)) m_play->setText(QStringLiteral("Stop"));
}

// Runs after Cancel as well, so a changed autoplay box is remembered even when no file was opened.
void CSoundOpenDialog::OnClosing(bool)
{
    StopPreview();
    const int autoPlay = m_autoPlay->isChecked() ? 1 : 0;
    // Written only when it changed, so a read-only settings folder is not reported at every close.
    CSettingsWriteReport report;
    // The box is compared as 1 or 0 with the stored number. A stored 2 shows as checked, differs
    // from 1, and is rewritten as 1.
    if (autoPlay != kAutoPlay.Read()) kAutoPlay.Write(autoPlay);
}

} // namespace velar
