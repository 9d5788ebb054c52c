#pragma once
#include <QStatusBar>

class QLabel;

namespace velar {

/// The main window's status bar: the message pane, then the five format panes "Sampling
/// Rate", "Bit Per Sample", "Channel", "Time" and "Data Size" (ids 59143 … 59147).
class CMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kFirstPaneId = 59143;
    enum Pane { Rate, Bits, Channels, Time, DataSize, kPaneCount };

    explicit CMainStatusBar(QWidget* parent);

    /// The message pane ("Ready" when idle).
    QLabel* MessagePane() const { return m_message; }
    void SetMessage(const QString& text);
    QString Message() const;
    void SetPane(Pane pane, const QString& text);
    QString PaneText(Pane pane) const;
    void ClearPanes();

private:
    QLabel* m_message;
    QLabel* m_panes[kPaneCount];
};

/// The idle message of the message pane.
inline constexpr const char* kIdleMessage = "Ready";

} // namespace velar
