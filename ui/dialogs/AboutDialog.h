#pragma once
#include <QDialog>
#include <QStringList>
#include <QTimer>

class QLabel;
class QStackedWidget;

namespace velar {

/// The credits area of the about box: text lines that scroll upward, driven by a timer.
class CCreditsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 40;

    CCreditsView(QStringList lines, QWidget* parent);
    void SetRunning(bool running);
    bool IsRunning() const { return m_timer.isActive(); }
    const QStringList& Lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_lines;
    QTimer m_timer;
    int m_nOffset = 0;
};

/// The about box: the program's name and version, the makers, a legal notice, the credit for
/// the head-related measurements, the physical memory and the free disk space, a picture
/// that a double click on the description swaps for the scrolling credits, and "Logo".
class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent);

    bool ShowsCredits() const;
    /// Switches the credits area on or off in place of the picture.
    void ToggleCredits();
    /// Shows the logo window again, modally.
    void ShowLogo();

    /// The credit the head-related impulse responses need wherever the program names its sources.
    static QString HrirCredit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QStackedWidget* m_picture = nullptr;
    CCreditsView* m_credits = nullptr;
    QLabel* m_description = nullptr;
};

} // namespace velar
