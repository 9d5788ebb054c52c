#pragma once
#include <QObject>
#include <QTimer>

#include "document/RecoveryStore.h"

namespace velar {

class CSoundApp;

/// The editor's side of crash recovery: keeps the recovery copies of the open documents up
/// to date (the store pumped by a timer, sooner while a copy is under way) and, at start-up,
/// offers back, sound by sound, what a session that did not close left behind.
class CRecoveryKeeper final : public QObject {
    Q_OBJECT
public:
    explicit CRecoveryKeeper(CSoundApp& app);
    /// A clean exit: this session's copies go.
    ~CRecoveryKeeper() override;

    /// For each left-behind sound asks "Restore" (a document opened modified, with its title and
    /// markers), "Discard" (gone for good) or "Keep for Later" (asked again next time).
    void OfferLeftBehind();
    CRecoveryStore& Store() { return m_store; }

private:
    void Tick();

    CSoundApp& m_app;
    CRecoveryStore m_store;
    QTimer m_timer;
};

} // namespace velar
