/*
 * Builds the frame the effect dialogs share and runs the path from a changed control to heard or
 * applied processing. A subclass fills Body() and calls SettingsChanged; the preview and Apply()
 * both take their processing from Factory(), so what is heard and what is applied come from the
 * same settings. OK goes through accept(), which reads the fields, stops the preview, may call
 * Apply(), and ends in done(). The flag m_bApplying is the shared lock: while it is set, the
 * preview button, Reset and the ways of closing return without acting.
 */
#include "ui/effects/EffectDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "effects/EffectPreview.h"
#include "ui/effects/BitmapButton.h"
#include "ui/transport/ProgressDlg.h"

namespace velar {
namespace {

const QColor kTextColour(0, 54, 54);

// Builds an object name from a kind and a control number: Id("static", 1219) gives "static1219".
QString Id(const char* kind, int id) { return QString::fromLatin1(kind) + QString::number(id); }

} // namespace

// ResetControls() is not called here: during this constructor a virtual call would not reach the
// subclass, whose controls do not exist yet. Each subclass calls it at the end of its own
// constructor.
CEffectDialog::CEffectDialog(CSoundDoc& doc, int selStart, int selEnd, EffectKind kind, const EffectDialogLook& look, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_nSelStart(selStart), m_nSelEnd(selEnd), m_info(Effect(kind)), m_look(look)
{
    setObjectName(QString::fromLatin1(m_info.name) + QStringLiteral("Dialog"));
    setWindowTitle(QString::fromLatin1(m_info.title));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look.background);
    // Disabled texts keep the desktop's grey, so a group that is off looks off.
    colours.setColor(QPalette::Active, QPalette::WindowText, kTextColour);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, kTextColour);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("EffectControls"));
    row->addWidget(m_body, 1);
    auto* buttons = new QVBoxLayout;
    auto* ok = new CBitmapButton(QStringLiteral("button1"), QStringLiteral("OK"), QStringLiteral(":/effects/ok.svg"),
                                 QStringLiteral(":/effects/ok-down.svg"), this);
    auto* cancel = new CBitmapButton(QStringLiteral("button2"), QStringLiteral("Cancel"), QStringLiteral(":/effects/cancel.svg"),
                                     QStringLiteral(":/effects/cancel-down.svg"), this);
    auto* reset = new CBitmapButton(Id("button", look.resetId), QStringLiteral("Reset"), QStringLiteral(":/effects/reset.svg"),
                                    QStringLiteral(":/effects/reset-down.svg"), this);
    m_preview = new CBitmapButton(QStringLiteral("PreviewButton"), QStringLiteral("Preview"), QStringLiteral(":/effects/preview.svg"),
                                  QStringLiteral(":/effects/preview-down.svg"), this);
    m_preview->setToolTip(QStringLiteral("Play the selection through the effect, over and over; changes are heard as you make them"));
    ok->setDefault(true);
    // Leaving a field for Cancel or Reset must not stop on a range message first.
    cancel->setFocusPolicy(Qt::NoFocus);
    reset->setFocusPolicy(Qt::NoFocus);
    for (QWidget* b : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel), static_cast<QWidget*>(reset), static_cast<QWidget*>(m_preview)})
        buttons->addWidget(b);
    buttons->addStretch(1);
    row->addLayout(buttons);
    layout->addLayout(row, 1);

    auto* status = new QHBoxLayout;
    m_caption = new QLabel(QString::fromLatin1(look.caption), this);
    m_caption->setObjectName(look.captionId ? Id("static", look.captionId) : QStringLiteral("StatusCaption"));
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    if (look.captionBackground.isValid()) {
        QPalette p = m_caption->palette();
        p.setColor(QPalette::Window, look.captionBackground);
        m_caption->setPalette(p);
        m_caption->setAutoFillBackground(true);
    }
    status->addWidget(m_caption, 1);
    // Without a barId both m_bar and m_percent stay null, so code that uses them has to test m_bar
    // first, as OnPlayPosition does.
    if (look.barId) {
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(Id("progress", look.barId));
        m_bar->setRange(0, 100);
        m_bar->setTextVisible(false);
        m_bar->setMaximumWidth(90);
        m_bar->hide();
        m_percent = new QLabel(QStringLiteral("0%"), this);
        m_percent->setObjectName(Id("static", look.percentId));
        m_percent->hide();
        status->addWidget(m_bar);
        status->addWidget(m_percent);
    }
    layout->addLayout(status);

    connect(ok, &QPushButton::clicked, this, &CEffectDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CEffectDialog::reject);
    connect(reset, &QPushButton::clicked, this, &CEffectDialog::Reset);
    connect(m_preview, &QPushButton::clicked, this, &CEffectDialog::TogglePreview);
    // The preview may end without us (a device that went away): the button follows.
    auto* watch = new QTimer(this);
    // TogglePreview never touches the button itself; this poll, ten times a second, is what
    // changes its text and pictures, for a click as well as for a preview that ends by itself.
    // Comparing with m_bShownPlaying keeps the button from being rebuilt on each tick.
    watch->setInterval(100);
    connect(watch, &QTimer::timeout, this, [this] {
        const bool playing = IsPreviewing();
        if (playing == m_bShownPlaying) return;
        m_bShownPlaying = playing;
        m_preview->setText(playing ? QStringLiteral("Stop") : QStringLiteral("Preview"));
        m_preview->SetPictures(playing ? QStringLiteral(":/effects/stop.svg") : QStringLiteral(":/effects/preview.svg"),
                               playing ? QStringLiteral(":/effects/stop-down.svg") : QStringLiteral(":/effects/preview-down.svg"));
    });
    watch->start();
}

// Defined here because the header only declares CEffectPreview, and the unique_ptr needs the
// complete type to delete it.
CEffectDialog::~CEffectDialog() = default;

QLabel* CEffectDialog::Text(const QString& text, QWidget* parent, const char* name) const
{
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

void CEffectDialog::KeepPageSteps(QScrollBar* bar)
{
    // The signal arrives when the slider position has moved but the value has not yet followed.
    // Setting the position back to the value therefore cancels a page step or a jump before
    // valueChanged is sent.
    connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
        if (action != QAbstractSlider::SliderSingleStepAdd && action != QAbstractSlider::SliderSingleStepSub &&
            action != QAbstractSlider::SliderMove)
            bar->setSliderPosition(bar->value());
    });
}

bool CEffectDialog::IsPreviewing() const { return m_player && m_player->IsPlaying(); }

void CEffectDialog::TogglePreview()
{
    if (m_bApplying) return;
    if (IsPreviewing()) {
        m_player->Stop();
        return;
    }
    // A new player is made for each start, with the document's sound and the selection the dialog
    // was opened with. The effect must be accepted before Start; a refusal shows its reason and
    // nothing plays.
    m_player = std::make_unique<CEffectPreview>(m_doc.Sound(), m_nSelStart, m_nSelEnd);
    std::string why;
    if (!m_player->SetEffect(Factory(), why)) {
        ShowMessage(why);
        return;
    }
    m_player->Start();
}

// Does nothing while no preview plays, since TogglePreview asks Factory() afresh at the next
// start.
void CEffectDialog::SettingsChanged()
{
    if (!IsPreviewing()) return;
    std::string why;
    m_player->SetEffect(Factory(), why);
}

// The subclasses block their sliders' signals while they reset, so the preview is told once here,
// after the settings are complete.
void CEffectDialog::Reset()
{
    if (m_bApplying) return;
    ResetControls();
    SettingsChanged();
}

void CEffectDialog::OnPlayPosition(int bytePos, int dataBytes)
{
    if (!m_look.selectCaption || !m_bar) return;
    // The product is widened to 64 bits because it outgrows an int on long sounds: 30,000,000 of
    // 60,000,000 bytes gives 3,000,000,000 before the division brings it to 50. An empty sound
    // counts as 0.
    const int percent = dataBytes > 0 ? static_cast<int>(int64_t(bytePos) * 100 / dataBytes) : 0;
    m_bar->setValue(percent);
    m_percent->setText(QString::fromStdString(Format("%3d%%", percent)));
    // The division truncates, so 99.9 % still counts as 99 and the caption changes only once the
    // report reaches the full length.
    if (percent > 99) {
        m_caption->setText(QString::fromLatin1(m_look.selectCaption));
        m_bar->setValue(0);
    }
}

// The fields come first, so a refused value leaves the dialog open and the preview running. The
// preview is stopped before Apply() changes the document's sound. QDialog::accept comes last
// because it leads to done(), which would return early while m_bApplying is set.
void CEffectDialog::accept()
{
    if (m_bApplying || !ReadFields()) return;
    if (m_player) m_player->Stop();
    if (m_info.dialogComputed) Apply();
    QDialog::accept();
}

void CEffectDialog::reject()
{
    if (!m_bApplying) QDialog::reject();
}

void CEffectDialog::done(int result)
{
    if (m_bApplying) return;
    // Set before the base class hides the dialog, because hiding takes the focus from a field and
    // the field's check on leaving can ask Closing().
    m_bClosing = true;
    m_player.reset();
    QDialog::done(result);
}

void CEffectDialog::closeEvent(QCloseEvent* event)
{
    if (m_bApplying) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CEffectDialog::Apply()
{
    // The flag goes up before anything else, so input that arrives while the effect runs already
    // finds the dialog locked.
    m_bApplying = true;
    setEnabled(false);
    {
        // Not a child of this dialog, which stands disabled; blocking every other window keeps
        // its Cancel the only control that answers while the effect runs.
        CProgressDlg progress(QString::fromLatin1(m_info.progressSuffix), parentWidget());
        progress.setWindowModality(Qt::ApplicationModal);
        progress.Create();
        m_outcome = ApplyEffect(m_doc, m_nSelStart, m_nSelEnd, Factory(), progress, m_info.cancellable);
    }
    // The inner block has ended by now, so the progress window is gone before the dialog takes
    // input again. The flag is cleared before accept() goes on to close the dialog.
    setEnabled(true);
    m_bApplying = false;
}

} // namespace velar
