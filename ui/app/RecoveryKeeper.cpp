/*
 * Drives the recovery store from a timer and turns what it finds left behind into questions for
 * the user. Each tick hands the store the open documents, and the store's busy state then sets the
 * delay before the next tick. A restored sound is loaded into a new document that the application
 * takes over, which needs the main window to exist already.
 */
#include "ui/app/RecoveryKeeper.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "ui/app/MainFrame.h"
#include "ui/app/SoundApp.h"

namespace velar {
namespace {

constexpr int kIdleTickMs = 250;

QString OfferText(const RecoveredSound& sound)
{
    const QString when = QDateTime::fromSecsSinceEpoch(sound.writtenAt).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A zero rate gives a length of 0 instead of a division by zero; 441000 frames at 44100 per
    // second give 10 seconds.
    const double seconds = sound.samplesPerSec ? static_cast<double>(sound.frames) / sound.samplesPerSec : 0.0;
    const std::string length = TimeText(seconds);
    const QString title = QString::fromStdString(sound.facts.title.empty() ? "an untitled sound" : sound.facts.title);
    if (sound.facts.recording)
        return QStringLiteral("Velar Studio ended while recording into \"%1\". What was recorded until %2 (%3) can be "
                              "opened as a sound of its own.")
            .arg(title, when, QString::fromStdString(length));
    return QStringLiteral("Velar Studio ended without saving the changes to \"%1\". A copy of it as it was at %2 (%3) "
                          "can be opened again.")
        .arg(title, when, QString::fromStdString(length));
}

} // namespace

CRecoveryKeeper::CRecoveryKeeper(CSoundApp& app) : m_app(app), m_store(RecoveryArea())
{
    m_store.Open();
    connect(&m_timer, &QTimer::timeout, this, &CRecoveryKeeper::Tick);
    m_timer.start(kIdleTickMs);
}

CRecoveryKeeper::~CRecoveryKeeper() { m_store.CloseSession(); }

void CRecoveryKeeper::Tick()
{
    std::vector<CSoundDoc*> documents;
    const CDocumentList& list = m_app.Documents();
    // The pointers are collected afresh on every tick, so none to a closed document is carried
    // over from an earlier one.
    for (int i = 0; i < list.Count(); ++i) documents.push_back(list.At(i));
    m_store.Pump(documents);
    // An interval of 0 fires again once pending events are handled, so a copy under way continues
    // without a pause while the windows still respond.
    m_timer.setInterval(m_store.Busy() ? 0 : kIdleTickMs);
}

void CRecoveryKeeper::OfferLeftBehind()
{
    for (const RecoveredSound& sound : m_store.FindLeftBehind()) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Recover Sound"), OfferText(sound), QMessageBox::NoButton,
                        m_app.MainFrame());
        box.setObjectName(QStringLiteral("RecoveryOffer"));
        QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
        QPushButton* later = box.addButton(QStringLiteral("Keep for Later"), QMessageBox::RejectRole);
        restore->setObjectName(QStringLiteral("Restore"));
        discard->setObjectName(QStringLiteral("Discard"));
        later->setObjectName(QStringLiteral("KeepForLater"));
        box.setDefaultButton(restore);
        // Escape or closing the box counts as "Keep for Later", which matches neither branch below
        // and so leaves the copy alone.
        box.setEscapeButton(later);
        // The box runs its own event loop, so Tick goes on being called while the question is
        // open.
        box.exec();
        if (box.clickedButton() == discard) {
            m_store.Discard(sound);
        } else if (box.clickedButton() == restore) {
            auto doc = std::make_unique<CSoundDoc>();
            // On failure the half-filled document is dropped with its unique_ptr, and the loop
            // goes on to the next sound without discarding the copy.
            if (!m_store.Restore(sound, *doc)) {
                ShowMessage(Format("The copy of %s could not be read.", sound.facts.title.c_str()));
                continue;
            }
            // The suffix tells the recorded part from the sound it was meant for: "Take" comes
            // back as "Take (recording)".
            if (sound.facts.recording) doc->SetTitle(sound.facts.title + " (recording)");
            m_app.AdoptDocument(std::move(doc));
        }
    }
}

} // namespace velar
