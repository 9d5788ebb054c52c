#pragma once
#include <QPixmap>
#include <QWidget>

#include "effects/DynamicsEffect.h"

namespace velar {

/// The Dynamics graph: the curve's three handles on our own background picture, moved with
/// the left mouse button. Drawn off screen and copied in one piece.
class CDynamicsGraph : public QWidget {
    Q_OBJECT
public:
    explicit CDynamicsGraph(QWidget* parent = nullptr);
    CDynamicsCurve& Curve() { return m_curve; }
    const CDynamicsCurve& Curve() const { return m_curve; }
    /// The picture as the widget shows it.
    QImage Render() const;

signals:
    /// A handle moved.
    void curveChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Track(const QPoint& at);

    CDynamicsCurve m_curve;
    QPixmap m_background;
    QPixmap m_handle;
};

} // namespace velar
