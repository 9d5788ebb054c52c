#include "ui/app/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QTimer>
#include <QWidget>

#include "ui/app/ChildFrame.h"
#include "ui/app/MainFrame.h"
#include "ui/view/SoundView.h"

namespace velar {
namespace {

// A dialog or a window of its own (the progress window), not a menu, tooltip or floating bar.
bool IsDialogWindow(const QWidget* w)
{
    if (!w->isWindow()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Dialog || type == Qt::Window || type == Qt::Sheet;
}

constexpr int kChecks = 20;     // a second of looks at whether the keyboard came back
constexpr int kCheckMs = 50;

} // namespace

CFocusReturn::CFocusReturn(CMainFrame& frame) : QObject(&frame), m_frame(frame) { qApp->installEventFilter(this); }

CFocusReturn::~CFocusReturn() { qApp->removeEventFilter(this); }

bool CFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    // A widget being destroyed hides too, by then no longer of its own class: only its window
    // flags are asked.
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w != &m_frame && IsDialogWindow(w) && !m_bPending) {
            m_bPending = true;
            m_bHadKeyboard = QApplication::activeWindow() != nullptr;
            QTimer::singleShot(0, this, [this] {
                m_bPending = false;
                Return();
                if (m_bHadKeyboard) {
                    m_nChecks = kChecks;
                    CheckLater();
                }
            });
        }
    }
    return false;
}

void CFocusReturn::CheckLater()
{
    QTimer::singleShot(kCheckMs, this, [this] {
        if (m_bPending || m_nChecks <= 0 || QApplication::activeWindow()) return;
        --m_nChecks;
        Return();
        CheckLater();
    });
}

void CFocusReturn::Return()
{
    if (!m_frame.isVisible()) return;
    QWidget* target = QApplication::activeModalWidget();
    if (!target) {
        const QWidget* active = QApplication::activeWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &m_frame && w->isVisible() && IsDialogWindow(w) && (!target || w == active)) target = w;
    }
    if (target) {
        if (QApplication::activeWindow() != target) target->activateWindow();
        return;
    }
    if (QApplication::activeWindow() != &m_frame) m_frame.activateWindow();
    CChildFrame* child = m_frame.ActiveChild();
    if (!child || !child->GetView()) return;
    if (m_frame.MdiArea()->activeSubWindow() != child) m_frame.MdiArea()->setActiveSubWindow(child);
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !child->isAncestorOf(focus)) child->GetView()->setFocus(Qt::OtherFocusReason);
}

} // namespace velar
