#pragma once
#include <QProgressBar>
#include <QString>
#include <QStringList>

#include "base/StatusProgress.h"

namespace velar {

class CMainStatusBar;

/// A progress bar placed into the first pane of the main status bar for the length of an
/// operation: the text stands in the pane, the bar starts right after it and spans the
/// given percentage of the rest of the pane. Going away puts "Ready" back.
class CProgressBar : public QProgressBar {
    Q_OBJECT
public:
    CProgressBar(CMainStatusBar& statusBar, const QString& text, int panePercent, int maximum, bool smooth);
    ~CProgressBar() override;

    void SetRange(int lower, int upper);
    void SetPos(int pos);
    /// Places the bar in the pane again (on creation and when the status bar is resized).
    void Relayout();
    const QString& Text() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainStatusBar& m_status;
    QString m_text;
    int m_nPercent;
    bool m_bPainted = false;
};

/// The core's status-bar indicator shown in the main window: each Show makes a CProgressBar,
/// Remove takes it away.
class CStatusBarProgress final : public IStatusProgress {
public:
    explicit CStatusBarProgress(CMainStatusBar& statusBar);
    ~CStatusBarProgress() override;
    void Show(const std::string& text, int panePercent, int lower, int upper, bool smooth) override;
    void SetPos(int pos) override;
    void Remove() override;
    /// Shows the note in the message pane for kNoteMs.
    void ShowNote(const std::string& text) override;
    static constexpr int kNoteMs = 10000;
    /// The bar while it shows, else nullptr.
    CProgressBar* Bar() const { return m_bar; }
    /// The texts of every bar shown so far, oldest first, and the last position each reached.
    const QStringList& ShownTexts() const { return m_shown; }
    const QList<int>& LastPositions() const { return m_lastPos; }
    /// The notes shown so far, oldest first.
    const QStringList& Notes() const { return m_notes; }

private:
    CMainStatusBar& m_status;
    CProgressBar* m_bar = nullptr;
    QStringList m_shown;
    QList<int> m_lastPos;
    QStringList m_notes;
};

} // namespace velar
