/*
 * A tool button that either requests a zoom or flips its own direction, depending on where it was
 * pressed; mousePressEvent records the place and OnClicked decides from it.
 */
#include "ui/view/ZoomButton.h"

#include <QIcon>
#include <QMouseEvent>

namespace velar {
namespace {

QIcon Picture(const char* name) { return QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(name))); }

} // namespace

CZoomButton::CZoomButton(const char* caption, const char* inIcon, const char* outIcon, QWidget* parent)
    : QToolButton(parent), m_inIcon(inIcon), m_outIcon(outIcon)
{
    setObjectName(QString::fromLatin1(caption));
    setToolTip(QString::fromLatin1(caption));
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::NoFocus);
    setIcon(Picture(m_inIcon));
    connect(this, &QToolButton::clicked, this, &CZoomButton::OnClicked);
}

void CZoomButton::SetMode(int mode)
{
    m_nMode = mode == 1 ? 1 : 0;
    setIcon(Picture(m_nMode == 0 ? m_inIcon : m_outIcon));
}

void CZoomButton::mousePressEvent(QMouseEvent* event)
{
    // Stored at the press because the clicked signal carries no position.
    m_press = event->position().toPoint();
    QToolButton::mousePressEvent(event);
}

void CZoomButton::OnClicked()
{
    // Both coordinates must reach the inset: (20, 20) flips, (20, 5) zooms.
    if (m_press.x() >= kCornerInset && m_press.y() >= kCornerInset) {
        SetMode(1 - m_nMode);
    } else {
        emit zoomRequested(m_nMode == 0);
    }
    // A later click without a mouse press then counts as away from the corner and zooms.
    m_press = QPoint(0, 0);
}

} // namespace velar
