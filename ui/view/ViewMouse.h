#pragma once
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <cstdint>

class QMouseEvent;

namespace velar {

class CSoundView;

/// What the mouse does in the waveform view.
///
/// Left button: in the wave area a click sets the cursor and starts a selection from it
/// (the drag spans cursor … mouse, scrolling while the mouse is left or right of the wave
/// area); Shift moves the nearer selection edge instead; a click inside a selection empties
/// it on release at the release point, which becomes cursor and anchor. In the rulers a drag scrolls that axis; on a marker tag it moves the
/// marker (Shift: the nearer selection edge goes to the marker). A double click selects
/// between the markers around the frame. Dragging from the zoomer corner zooms both axes.
/// Right button: the pop-up menu of the place. Without a button: the sample values under
/// the mouse and the seeker lines, when their switches are on.
class CViewMouse : public QObject {
    Q_OBJECT
public:
    /// Pixels of zoomer movement per time-zoom and per level-zoom step.
    static constexpr int kZoomerTimePixels = 5;
    static constexpr int kZoomerLevelPixels = 2;
    /// How often a drag outside the area repeats its scrolling.
    static constexpr int kRepeatMs = 50;

    explicit CViewMouse(CSoundView& view);

    void Press(QMouseEvent* event);
    void Move(QMouseEvent* event);
    void Release(QMouseEvent* event);
    void DoubleClick(QMouseEvent* event);

    /// One repeat of the scrolling while a drag holds the mouse outside the area (what the
    /// repeat timer runs).
    void RepeatDrag();
    bool IsRepeating() const { return m_repeat.isActive(); }

    enum class Drag { None, Select, CollapseOnRelease, TimeRuler, LevelRuler, Marker, Zoomer };
    Drag Dragging() const { return m_drag; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PressLeft(const QPoint& p, bool shift);
    void PressRight(const QPoint& p, const QPoint& global);
    void DragTo(const QPoint& p);
    void Track(const QPoint& p);
    void ZoomerMove(const QPoint& global);
    /// How far a point lies left (< 0) or right (> 0) of the columns 0 … width − 1.
    static int Outside(int x, int width);

    CSoundView& m_view;
    Drag m_drag = Drag::None;
    QPoint m_last;
    uint32_t m_nMarker = 0;
    QPoint m_zoomStart;
    int m_nZoomDx = 0;
    int m_nZoomDy = 0;
    QTimer m_repeat;
};

} // namespace velar
