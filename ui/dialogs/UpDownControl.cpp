/*
 * Arrow clicks and the field's keys both end in Step, which moves one clamped position and emits
 * stepped; the listener does the rest, as the field's text is never read or written here. Setting
 * the range or position emits nothing.
 */
#include "ui/dialogs/UpDownControl.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velar {

CUpDownControl::CUpDownControl(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus in the field.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CUpDownControl::SetRange(int low, int high)
{
    // Reversed bounds are swapped, since std::clamp needs low ≤ high: SetRange(20, 0) turns
    // position 50 into 20.
    m_nLow = std::min(low, high);
    m_nHigh = std::max(low, high);
    m_nPos = std::clamp(m_nPos, m_nLow, m_nHigh);
}

void CUpDownControl::SetPosition(int position) { m_nPos = std::clamp(position, m_nLow, m_nHigh); }

void CUpDownControl::TakeKeysOf(QWidget* field)
{
    // One field at a time; null just detaches the old one.
    if (m_field) m_field->removeEventFilter(this);
    m_field = field;
    if (m_field) m_field->installEventFilter(this);
}

bool CUpDownControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys may carry the keypad flag, so it doesn't count as a modifier.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (key->key()) {
    case Qt::Key_Up:
        Step(1);
        // True consumes the key, so the field never sees it.
        return true;
    case Qt::Key_Down:
        Step(-1);
        return true;
    case Qt::Key_PageUp:
        Step(kPageStep);
        return true;
    case Qt::Key_PageDown:
        Step(-kPageStep);
        return true;
    default:
        return false;
    }
}

void CUpDownControl::Step(int delta)
{
    m_nPos = std::clamp(m_nPos + delta, m_nLow, m_nHigh);
    // The delta goes out unclamped: from 95 in 0 … 100, PageUp reports 10 and 100.
    emit stepped(delta, m_nPos);
}

} // namespace velar
