/*
 * Draws a three-point curve and lets the left mouse button drag it. The mouse handlers pass the
 * position to Track, and the curve itself decides whether anything moved; only then does the
 * widget repaint and send curveChanged. Painting goes through Render, so the screen and a caller
 * of Render get the same picture.
 */
#include "ui/effects/DynamicsGraph.h"

#include <QMouseEvent>
#include <QPainter>

namespace velar {

CDynamicsGraph::CDynamicsGraph(QWidget* parent)
    : QWidget(parent), m_background(QStringLiteral(":/effects/dynamics-graph.svg")), m_handle(QStringLiteral(":/effects/dynamics-handle.svg"))
{
    setObjectName(QStringLiteral("static1250"));
    // The widget has the size of the curve's image, so mouse positions and curve points share one
    // coordinate system without scaling.
    setFixedSize(CDynamicsCurve::kImageSize, CDynamicsCurve::kImageSize);
    setCursor(Qt::CrossCursor);
}

QImage CDynamicsGraph::Render() const
{
    QImage image(CDynamicsCurve::kImageSize, CDynamicsCurve::kImageSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.drawPixmap(0, 0, m_background);
    const auto s = m_curve.At(CDynamicsCurve::Start), k = m_curve.At(CDynamicsCurve::Knee), e = m_curve.At(CDynamicsCurve::End);
    // Where the knee sits on both axes.
    p.setPen(QPen(QColor(0, 200, 200), 1, Qt::DotLine));
    p.drawLine(k.x, k.y, CDynamicsCurve::kPlotMax, k.y);
    p.drawLine(k.x, k.y, k.x, CDynamicsCurve::kPlotMax);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(s.x, s.y, k.x, k.y);
    p.drawLine(k.x, k.y, e.x, e.y);
    // Half the hit size is taken off because a pixmap is placed by its top left corner: with a
    // size of 8, a point at 100, 60 is drawn from 96, 56. The handles come last, to lie over the
    // lines.
    for (const auto& h : {s, k, e}) p.drawPixmap(h.x - CDynamicsCurve::kHitSize / 2, h.y - CDynamicsCurve::kHitSize / 2, m_handle);
    return image;
}

void CDynamicsGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

void CDynamicsGraph::Track(const QPoint& at)
{
    if (m_curve.Track(at.x(), at.y())) {
        update();
        emit curveChanged();
    }
}

void CDynamicsGraph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) Track(event->position().toPoint());
}

void CDynamicsGraph::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the held set is tested; a drag with a second button
    // down is ignored.
    if (event->buttons() == Qt::LeftButton) Track(event->position().toPoint());
}

void CDynamicsGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) Track(event->position().toPoint());
}

} // namespace velar
