/*
 * Turns mouse events into cursor, selection, scrolling, marker and zoom changes. A left press
 * picks a drag mode from where it lands, moves are carried out by that mode, and the release
 * clears it; a move without a drag reports what lies under the mouse. The last mouse position is
 * shared by the moves and a timer, which repeats the scrolling while the mouse rests outside. The
 * zoomer's events come in through an event filter and use the same drag mode.
 */
#include "ui/view/ViewMouse.h"

#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "ui/app/CommandTable.h"
#include "ui/view/SoundView.h"
#include "ui/view/ViewMarkerCommands.h"

namespace velar {

CViewMouse::CViewMouse(CSoundView& view) : m_view(view)
{
    m_repeat.setInterval(kRepeatMs);
    connect(&m_repeat, &QTimer::timeout, this, &CViewMouse::RepeatDrag);
    m_view.Zoomer()->installEventFilter(this);
}

int CViewMouse::Outside(int x, int width)
{
    // Columns 0 and width − 1 are both inside. With a width of 100, x = −3 gives −3, 99 gives 0
    // and 100 gives 1, so the first column past either edge already scrolls by one.
    if (x < 0) return x;
    if (x >= width) return x - (width - 1);
    return 0;
}

void CViewMouse::Press(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) PressLeft(p, event->modifiers() & Qt::ShiftModifier);
    if (event->button() == Qt::RightButton) PressRight(p, event->globalPosition().toPoint());
}

void CViewMouse::PressLeft(const QPoint& p, bool shift)
{
    const CViewLayout& layout = m_view.Layout();
    // Ruler drags scroll by the difference from this point, so it is set before a mode is chosen;
    // a stale one would make the first move jump.
    m_last = p;
    if (layout.wave.contains(p)) {
        const int frame = m_view.FrameOfColumn(p.x());
        if (shift) {
            m_view.MoveNearerSelectionEdge(frame);
            return;
        }
        const CViewSelection& sel = m_view.Selection();
        // Strictly between the edges: with a selection 100 … 200, a press on frame 150 waits for
        // the release, while one on frame 100 or 200 starts a new selection.
        if (!sel.IsEmpty() && frame > sel.Start() && frame < sel.End()) {
            m_drag = Drag::CollapseOnRelease;
            return;
        }
        // The cursor is the fixed end of the coming drag, since DragTo spans the selection from
        // it. While the sound plays, the click just moves the cursor and starts no drag.
        m_view.SetCursor(frame);
        if (m_view.GetDocument().Sound().IsPlaying()) return;
        m_view.SetSelection(frame, frame);
        m_view.SetAnchor(frame);
        m_drag = Drag::Select;
        return;
    }
    if (layout.markerStrip.contains(p)) {
        MarkerTag tag;
        if (!m_view.MarkerTagAt(p.x(), tag)) return;
        if (shift) {
            m_view.MoveNearerSelectionEdge(tag.frame);
            return;
        }
        m_nMarker = tag.number;
        m_drag = Drag::Marker;
        return;
    }
    if (layout.timeRuler.contains(p)) m_drag = Drag::TimeRuler;
    if (layout.levelRuler.contains(p)) m_drag = Drag::LevelRuler;
}

void CViewMouse::PressRight(const QPoint& p, const QPoint& global)
{
    const CViewLayout& layout = m_view.Layout();
    if (layout.wave.contains(p)) {
        m_view.ShowPopup(m_view.HasSelection() ? kPopupSelection : kPopupNormal, global);
    } else if (layout.timeRuler.contains(p)) {
        m_view.ShowPopup(kPopupStatusFormat, global);
    } else if (layout.markerStrip.contains(p)) {
        MarkerTag tag;
        const bool onTag = m_view.MarkerTagAt(p.x(), tag);
        // The menu's commands act on the tag remembered here, so it is stored before the menu
        // opens; a click beside the tags clears the old one.
        m_view.MarkerCommands().SetPopupMarker(onTag, tag.number);
        m_view.ShowPopup(onTag ? kPopupMarker : kPopupMarkerAdd, global);
    }
}

void CViewMouse::Move(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton)) {
        Track(p);
        return;
    }
    // DragTo needs the previous position in m_last to find the distance moved, so m_last is
    // updated after it.
    DragTo(p);
    m_last = p;
    // Outside the area the drag goes on scrolling by itself while the button is held.
    const bool outside = (m_drag == Drag::Select && Outside(p.x(), m_view.WaveWidth()) != 0) ||
                         ((m_drag == Drag::TimeRuler || m_drag == Drag::LevelRuler) && !m_view.rect().contains(p));
    if (outside && !m_repeat.isActive()) m_repeat.start();
    if (!outside) m_repeat.stop();
}

void CViewMouse::DragTo(const QPoint& p)
{
    switch (m_drag) {
    case Drag::Select: {
        const int width = m_view.WaveWidth();
        const int beyond = Outside(p.x(), width);
        // Scrolling comes first, so that the frame is looked up in the scrolled view. The clamp
        // lets width itself through, one column past the last, so a drag to the right edge can
        // take in the whole last column.
        if (beyond != 0) m_view.ScrollTimeBy(beyond);
        const int frame = m_view.FrameOfColumn(std::clamp(p.x(), 0, width));
        m_view.SetAnchor(frame);
        m_view.SetSelection(m_view.GetCursor(), frame);
        break;
    }
    case Drag::TimeRuler:
        // The strip follows the mouse, like paper pulled along.
        m_view.ScrollTimeBy(m_last.x() - p.x());
        break;
    case Drag::LevelRuler:
        m_view.ScrollLevelBy(m_last.y() - p.y());
        break;
    case Drag::Marker: {
        const int frame = m_view.FrameOfColumn(p.x());
        m_view.GetDocument().Sound().EditMarker(m_nMarker, frame, std::string(), 0);
        m_view.GetDocument().UpdateAllViews();
        break;
    }
    default:
        break;
    }
}

void CViewMouse::RepeatDrag()
{
    if (m_drag == Drag::Select) {
        const int width = m_view.WaveWidth();
        const int beyond = Outside(m_last.x(), width);
        if (beyond == 0) {
            m_repeat.stop();
            return;
        }
        // Replaying the resting position scrolls by the distance outside, so the farther away the
        // mouse is held, the faster the view runs.
        DragTo(m_last);
        return;
    }
    if (m_drag == Drag::TimeRuler || m_drag == Drag::LevelRuler) {
        const QRect r = m_view.rect();
        const int dx = Outside(m_last.x() - r.left(), r.width());
        const int dy = Outside(m_last.y() - r.top(), r.height());
        // The sign matches a pull in DragTo: held 4 pixels beyond the right edge, the view scrolls
        // by −4 at every tick.
        if (m_drag == Drag::TimeRuler && dx != 0) m_view.ScrollTimeBy(-dx);
        if (m_drag == Drag::LevelRuler && dy != 0) m_view.ScrollLevelBy(-dy);
        if (dx == 0 && dy == 0) m_repeat.stop();
        return;
    }
    m_repeat.stop();
}

void CViewMouse::Release(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    if (m_drag == Drag::CollapseOnRelease) {
        // The selection empties where the cursor lands, so Shift and the arrows extend from the click.
        m_view.SetCursor(m_view.FrameOfColumn(std::clamp(p.x(), 0, m_view.WaveWidth())));
        const int frame = m_view.GetCursor();
        m_view.SetSelection(frame, frame);
        m_view.SetAnchor(frame);
    }
    m_repeat.stop();
    m_drag = Drag::None;
}

void CViewMouse::DoubleClick(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !m_view.Layout().wave.contains(p)) return;
    m_repeat.stop();
    // Ending the drag here keeps the following moves and the release from overwriting the new
    // selection.
    m_drag = Drag::None;
    m_view.MarkerCommands().SelectBetweenMarkers(m_view.FrameOfColumn(p.x()));
}

void CViewMouse::Track(const QPoint& p)
{
    CSoundDoc& doc = m_view.GetDocument();
    const CDocSound& sound = doc.Sound();
    const CViewLayout& layout = m_view.Layout();
    const bool inWave = layout.wave.contains(p);
    if (doc.Switches().displaySeeker) {
        // Each axis is judged alone, so one coordinate can be set while the other receives −1.
        // QRect::bottom() is the last row inside, hence the + 1.
        m_view.SetSeeker(p.x() >= 0 && p.x() < layout.wave.width() ? p.x() : -1,
                         p.y() >= 0 && p.y() < layout.wave.bottom() + 1 ? p.y() : -1);
    }
    if (!inWave || !doc.Switches().displaySampleData || sound.IsPlaying() || sound.IsRecording()) return;
    const int frames = sound.GetFrameCount();
    if (frames <= 0) return;
    const int frame = std::min(m_view.FrameOfColumn(p.x()), frames - 1);
    const std::string values = sound.GetChannels() == 2
                                   ? Format("Left,Right : %-d, %-d", sound.GetSample(0, frame), sound.GetSample(1, frame))
                                   : Format("Left,Right : %-d", sound.GetSample(0, frame));
    m_view.SetMessageText(QString::fromStdString("(Sample Value) " + values));
}

// Returning false throughout lets the zoomer handle its own events too; this object just listens.
// Global positions give the start and the moves one coordinate system.
bool CViewMouse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view.Zoomer()) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        m_drag = Drag::Zoomer;
        m_zoomStart = mouse->globalPosition().toPoint();
        m_nZoomDx = m_nZoomDy = 0;
        return false;
    case QEvent::MouseMove:
        if (m_drag == Drag::Zoomer) ZoomerMove(mouse->globalPosition().toPoint());
        return false;
    case QEvent::MouseButtonRelease:
        if (m_drag == Drag::Zoomer) m_drag = Drag::None;
        return false;
    default:
        return false;
    }
}

void CViewMouse::ZoomerMove(const QPoint& global)
{
    // Division truncates toward zero, so a step needs a full 5 pixels sideways or 2 up or down.
    // Moving left or up gives a positive count and zooms out: from x = 100 to 93 is 7 / 5 = 1, one
    // step out. A longer jump within one event still makes a single step.
    const int dx = (m_zoomStart.x() - global.x()) / kZoomerTimePixels;
    const int dy = (m_zoomStart.y() - global.y()) / kZoomerLevelPixels;
    bool stepped = false;
    if (dx != m_nZoomDx && dx != 0) {
        if (dx > 0 && dx > m_nZoomDx) m_view.ZoomTimeOut();
        if (dx < 0 && dx < m_nZoomDx) m_view.ZoomTimeIn();
        stepped = true;
    }
    if (dy != m_nZoomDy && dy != 0) {
        if (dy > 0 && dy > m_nZoomDy) m_view.ZoomLevelOut();
        if (dy < 0 && dy < m_nZoomDy) m_view.ZoomLevelIn();
        stepped = true;
    }
    // Each step measures from where the mouse is now.
    if (stepped) {
        m_zoomStart = global;
        m_nZoomDx = m_nZoomDy = 0;
    }
}

} // namespace velar
