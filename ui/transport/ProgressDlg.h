#pragma once
#include <QDialog>
#include <QString>

#include "base/ProgressReporter.h"

class QProgressBar;
class QPushButton;

namespace velar {

/// The modeless "Progress" window of long work (effects, 3D rendering, the wait before a
/// recording): a bar, "Press ESC or Cancel button to abort" and a Cancel button. Cancel, Esc
/// and closing the window only raise the cancel flag; the work that owns the window decides
/// when to stop, and destroys the window when it ends. The flag never goes down again.
///
/// Qt blocks the input of every window outside a modal dialog that is open: work started from
/// a modal dialog passes that dialog as parent, so the Cancel button stays reachable. The
/// window is a window of its own either way.
class CProgressDlg : public QDialog, public IProgressReporter {
    Q_OBJECT
public:
    static constexpr int kBarId = 1108;

    /// The caption is "Progress" followed by the suffix with nothing between ("ProgressVolume",
    /// "Progress Dynamics").
    explicit CProgressDlg(const QString& titleSuffix, QWidget* parent = nullptr);

    /// Shows the window centred on the screen with the bar's range 0 … 100.
    void Create();
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    QProgressBar* Bar() const { return m_bar; }
    bool IsCancelled() const { return m_nCancel != 0; }

    /// Moves the bar (0 … 100).
    void SetPercent(int percent) override;
    /// Handles every event waiting for the program (so all windows repaint and take input)
    /// unless the flag is already up; then tells whether the user cancelled.
    bool CheckCancel() override;
    /// Waits durationMs milliseconds while the bar runs; true when the whole time passed,
    /// false when the user cancelled.
    bool WaitWithProgress(int durationMs);

    /// Cancel and Esc: raise the flag; the window stays.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_nCancel = 0;
};

} // namespace velar
