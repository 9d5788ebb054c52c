#include "ui/transport/ProgressBar.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "ui/app/MainStatusBar.h"

namespace velar {

CProgressBar::CProgressBar(CMainStatusBar& statusBar, const QString& text, int panePercent, int maximum, bool smooth)
    : QProgressBar(&statusBar), m_status(statusBar), m_text(text), m_nPercent(panePercent)
{
    setObjectName(QStringLiteral("StatusProgress"));
    setTextVisible(false);
    setRange(0, maximum);
    // A segmented bar where the style has one; Qt's styles draw the smooth kind either way.
    setProperty("smooth", smooth);
    m_status.SetMessage(text);
    m_status.installEventFilter(this);
    Relayout();
    show();
}

CProgressBar::~CProgressBar()
{
    m_status.removeEventFilter(this);
    hide();
    m_status.SetMessage(QString::fromLatin1(kIdleMessage));
}

void CProgressBar::Relayout()
{
    const QRect pane = m_status.MessagePane()->geometry();
    const QFontMetrics metrics(m_status.font());
    const int left = pane.left() + metrics.horizontalAdvance(m_text) + 4 * metrics.horizontalAdvance(QLatin1Char(' '));
    const int rest = std::max(0, pane.right() + 1 - left);
    const int inset = pane.height() / 10;
    setGeometry(left, pane.top() + inset, rest * std::clamp(m_nPercent, 0, 100) / 100, std::max(0, pane.height() - 2 * inset));
}

void CProgressBar::SetRange(int lower, int upper)
{
    show();
    setRange(lower, upper);
}

void CProgressBar::SetPos(int pos)
{
    show();
    // Readers report every few kilobytes; painting is only worth it when the bar moves.
    const int before = value();
    setValue(pos);
    // The work that moves the bar runs without the event loop: paint now.
    if (value() != before || !m_bPainted) {
        repaint();
        m_bPainted = true;
    }
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_status && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) Relayout();
    return QProgressBar::eventFilter(watched, event);
}

CStatusBarProgress::CStatusBarProgress(CMainStatusBar& statusBar) : m_status(statusBar) {}

CStatusBarProgress::~CStatusBarProgress() { delete m_bar; }

void CStatusBarProgress::Show(const std::string& text, int panePercent, int lower, int upper, bool smooth)
{
    delete m_bar;
    m_bar = new CProgressBar(m_status, QString::fromStdString(text), panePercent, upper, smooth);
    m_bar->SetRange(lower, upper);
    m_shown << m_bar->Text();
    m_lastPos << lower;
    m_status.MessagePane()->repaint();
}

void CStatusBarProgress::SetPos(int pos)
{
    if (!m_bar) return;
    m_bar->SetPos(pos);
    m_lastPos.back() = pos;
}

void CStatusBarProgress::Remove()
{
    delete m_bar;
    m_bar = nullptr;
}

void CStatusBarProgress::ShowNote(const std::string& text)
{
    const QString note = QString::fromStdString(text);
    m_status.SetMessage(note);
    m_notes << note;
    // The note gives way to the idle text after a while, unless something else was shown.
    QTimer::singleShot(kNoteMs, &m_status, [status = &m_status, note] {
        if (status->Message() == note) status->SetMessage(QString::fromLatin1(kIdleMessage));
    });
}

} // namespace velar
