/*
 * Shows the facts of the clipboard's wave and plays it through a deck the dialog owns. The
 * constructor reads the clipboard once for the text fields; each preview reads it again with
 * samples, inserts them into the deck and starts a timer for the wave's length. Both reads go into
 * the shared ClipWave instance, so they replace what it held. The button's caption and the timer
 * follow the preview: StopPreview ends it early, PreviewEnded when the time is up.
 */
#include "ui/edit/ClipboardContentsDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "audio/DeviceSettings.h"
#include "audio/WaveDeck.h"
#include "document/ClipContents.h"
#include "document/ClipPaste.h"
#include "document/ClipWave.h"
#include "document/WaveClipboard.h"

namespace velar {

CClipboardContentsDlg::CClipboardContentsDlg(QWidget* parent) : QDialog(parent), m_sound(std::make_unique<CWaveDeck>())
{
    setObjectName(QStringLiteral("ClipboardContents"));
    setWindowTitle(QStringLiteral("Clipboard Contents"));
    // Done before any Create or Play, so the deck has the user's device settings when it is used.
    ApplyDeviceSettings(*m_sound);
    // The grey of the preferences dialogs.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(209, 209, 209));
    setPalette(grey);
    setAutoFillBackground(true);

    auto* form = new QFormLayout;
    const char* labels[4] = {"Attributes:", "Total Bytes:", "Samples:", "Length:"};
    const char* names[4] = {"Attributes", "TotalBytes", "Samples", "Length"};
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QString::fromLatin1(names[i]));
        m_fields[i]->setReadOnly(true);
        m_fields[i]->setMinimumWidth(220);
        form->addRow(QString::fromLatin1(labels[i]), m_fields[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_preview = buttons->addButton(QStringLiteral("&Preview"), QDialogButtonBox::ActionRole);
    m_preview->setObjectName(QStringLiteral("Preview"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_preview, &QPushButton::clicked, this, &CClipboardContentsDlg::TogglePreview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    m_timer.setObjectName(QStringLiteral("PreviewTimer"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CClipboardContentsDlg::PreviewEnded);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClipWave& store = ClipWave::Instance();
    // If there is no wave or it cannot be read, the fields stay empty and the dialog still opens.
    if (WaveClipboard().HasWave() && ReadClipboard(store, false)) {
        m_sound->Create(store.GetChannels(), store.GetBitsPerSample(), static_cast<int>(store.GetSamplesPerSec()), 0);
        const ClipContents texts = ClipContents::Of(store);
        const std::string* values[4] = {&texts.attributes, &texts.totalBytes, &texts.samples, &texts.length};
        for (int i = 0; i < 4; ++i) m_fields[i]->setText(QString::fromStdString(*values[i]));
    }
    QApplication::restoreOverrideCursor();
}

// The button is a child widget and is deleted only after this body, so StopPreview may still set
// its text.
CClipboardContentsDlg::~CClipboardContentsDlg() { StopPreview(); }

void CClipboardContentsDlg::StopPreview()
{
    // A paused deck is stopped as well, not just a playing one.
    if (m_sound->IsPlaying() || m_sound->IsPausing()) m_sound->Stop(true);
    m_timer.stop();
    m_preview->setText(QStringLiteral("&Preview"));
}

void CClipboardContentsDlg::TogglePreview()
{
    if (m_sound->IsPlaying()) {
        StopPreview();
        return;
    }
    // The order matters: the deck is emptied, given the format of the wave just read, filled at
    // frame 0 and then played. Each early return below leaves the caption at "&Preview" and the
    // timer idle.
    m_sound->Clear();
    ClipWave& store = ClipWave::Instance();
    if (!ReadClipboard(store, true)) return;
    // The clipboard may hold another format by now than when the dialog opened.
    m_sound->Create(store.GetChannels(), store.GetBitsPerSample(), static_cast<int>(store.GetSamplesPerSec()), 0);
    if (InsertClipboard(*m_sound, store, 0, 0) < 0) return;
    m_sound->Play(0);
    // Play's outcome is judged by the deck's state; the button must not offer "&Stop" when nothing
    // plays.
    if (!m_sound->IsPlaying()) return;
    m_preview->setText(QStringLiteral("&Stop"));
    m_timer.start(ClipContents::Of(store).previewMs);
}

void CClipboardContentsDlg::PreviewEnded()
{
    // Resets the button and timer only; the deck itself is not told to stop.
    m_timer.stop();
    m_preview->setText(QStringLiteral("&Preview"));
}

} // namespace velar
