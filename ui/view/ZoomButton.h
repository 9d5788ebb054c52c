#pragma once
#include <QPoint>
#include <QToolButton>

namespace velar {

/// One of the two zoom buttons left of the horizontal scroll bar. A click zooms once in the
/// button's direction; a click in its corner (15 pixels or more in from the left and the top
/// edge) turns the direction round and changes the picture instead.
class CZoomButton : public QToolButton {
    Q_OBJECT
public:
    /// caption "TimeZoom" or "LevelZoom"; the pictures for zooming in and out.
    CZoomButton(const char* caption, const char* inIcon, const char* outIcon, QWidget* parent);

    static constexpr int kCornerInset = 15;

    /// 0 zooms in, 1 zooms out.
    int Mode() const { return m_nMode; }
    void SetMode(int mode);

signals:
    /// A click away from the corner: zoom once, in (true) or out (false).
    void zoomRequested(bool in);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnClicked();

    const char* m_inIcon;
    const char* m_outIcon;
    int m_nMode = 0;
    QPoint m_press{0, 0};
};

} // namespace velar
