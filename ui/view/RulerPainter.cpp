/*
 * Works out the ticks of the time and level rulers from the geometry and the layout, then paints
 * them. TimeStep() picks the distance between labels and TimeTicks() divides it into short ticks;
 * for levels, LevelDivisor() and LevelStep() set the distance and LevelTicks() applies it lane by
 * lane. Tick columns count from the wave area, so the painter adds the ruler's left edge, while
 * tick rows are view coordinates already. Nothing is kept between calls, so the ticks follow the
 * scroll position and zoom of the moment.
 */
#include "ui/view/RulerPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/view/StatusTexts.h"
#include "ui/view/ViewFonts.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "settings/ViewSettings.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

QColor Slot(const CViewSettings& settings, int slot)
{
    const SlotColor& c = settings.colors[slot];
    return QColor(c.r, c.g, c.b);
}

// Round steps in seconds for time labels, then whole minutes and hours.
constexpr double kSecondSteps[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30,
                                   60, 120, 300, 600, 900, 1800, 3600, 7200, 18000, 36000};
constexpr int kLabelRoom = 12;     // pixels kept free after a label
constexpr int kMinorSpacing = 4;   // short ticks closer than this are left out
constexpr int kLevelLabelGap = 12; // rows between two level labels at least

} // namespace

// The fraction of a frame is dropped before formatting.
QString CRulerPainter::PositionText(double frame) const
{
    return QString::fromStdString(
        StatusTexts::Position(static_cast<long long>(frame), m_sound.GetSamplesPerSec(), m_settings.statusFormat));
}

// The scale comes from the whole strip, so the step changes with the zoom but not with the scroll
// position.
double CRulerPainter::TimeStep() const
{
    const int frames = m_geo.Frames();
    const double fps = m_sound.GetSamplesPerSec();
    if (frames <= 0 || m_geo.time.range <= 0 || fps <= 0) return 0;
    const double pixelsPerFrame = static_cast<double>(m_geo.time.range) / frames;
    const QFontMetrics metrics(ViewFont());
    // The label of the end position stands for the widest one.
    const double room = metrics.horizontalAdvance(PositionText(frames)) + kLabelRoom;
    if (m_settings.statusFormat == StatusFormat::Samples) {
        // The loop ends by itself: a step that reaches the frame count is taken even when its
        // label has no room.
        for (double step = 1;; step *= 10)
            for (double m : {1.0, 2.0, 5.0})
                if (step * m * pixelsPerFrame >= room || step * m >= frames) return step * m;
    }
    // At 44100 frames per second and 0.001 pixels per frame, one second is 44.1 pixels wide; for a
    // room of 72 the 2 second step is taken, 88200 frames. If even the longest step is too narrow,
    // it is used all the same.
    for (double seconds : kSecondSteps)
        if (seconds * fps * pixelsPerFrame >= room) return seconds * fps;
    return kSecondSteps[std::size(kSecondSteps) - 1] * fps;
}

std::vector<RulerTick> CRulerPainter::TimeTicks() const
{
    std::vector<RulerTick> ticks;
    const double step = TimeStep();
    if (step <= 0) return ticks;
    const int frames = m_geo.Frames();
    const double pixelsPerFrame = static_cast<double>(m_geo.time.range) / frames;
    const int width = m_layout.wave.width();
    // Parts of one step, the first being the long tick itself: 5 gives four short ticks, 2 gives
    // one and 1 none. A step of 18 pixels would put them 3.6 apart, below 4, so it is halved
    // instead.
    int minors = 5;
    while (minors > 1 && step / minors * pixelsPerFrame < kMinorSpacing) minors = minors == 5 ? 2 : 1;
    // Begins at or before the left edge, so the short ticks of a step whose long tick lies outside
    // are still found.
    const double first = std::floor(m_geo.FrameOfColumn(0) / step) * step;
    const double last = std::min<double>(frames, m_geo.FrameOfColumn(width));
    for (double major = first; major <= last; major += step) {
        for (int k = 0; k < minors; ++k) {
            const double frame = major + step * k / minors;
            if (frame > frames) break;
            // Rounded on the whole strip before the scroll position is taken off, so the ticks
            // keep their distances while the view scrolls.
            const int x = static_cast<int>(std::floor(frame * pixelsPerFrame)) - m_geo.time.pos;
            if (x < 0 || x >= width) continue;
            ticks.push_back({x, k == 0, k == 0 ? PositionText(frame) : QString()});
        }
    }
    return ticks;
}

void CRulerPainter::PaintTimeRuler(QPainter& painter, int seekX) const
{
    const QRect& r = m_layout.timeRuler;
    if (r.isEmpty()) return;
    painter.fillRect(r, Slot(m_settings, CColorScheme::TimeRulerBackground));
    const QFont font = ViewFont();
    const QFontMetrics metrics(font);
    painter.save();
    painter.setClipRect(r);
    painter.setFont(font);
    painter.setPen(Slot(m_settings, CColorScheme::TimeRulerText));
    for (const RulerTick& t : TimeTicks()) {
        const int x = r.left() + t.pos;
        // drawLine includes its end point, hence the - 1.
        painter.drawLine(x, r.top(), x, r.top() + (t.major ? kLongTick : kShortTick) - 1);
        if (!t.label.isEmpty()) painter.drawText(x + 2, r.top() + kLongTick + metrics.ascent(), t.label);
    }
    if (seekX >= 0 && seekX < m_layout.wave.width()) {
        painter.setPen(Slot(m_settings, CColorScheme::EditCursor));
        painter.drawLine(r.left() + seekX, r.top(), r.left() + seekX, r.bottom());
    }
    painter.restore();
}

// Higher zoom gives finer ticks, and each limit belongs to the coarser side: a factor of 5 gives
// 10, one of 5.1 gives 20.
int CRulerPainter::LevelDivisor() const
{
    const double factor = m_geo.LevelFactor();
    return factor <= 5 ? 10 : factor <= 10 ? 20 : factor <= 15 ? 50 : 100;
}

// With Full() at 65536 and divisor 10 the step is 3276. It is at least 1, because LevelTicks()
// divides by it.
int CRulerPainter::LevelStep() const { return std::max(1, m_geo.Full() / 2 / LevelDivisor()); }

std::vector<RulerTick> CRulerPainter::LevelTicks(int lane) const
{
    std::vector<RulerTick> ticks;
    if (lane < 0 || lane >= m_layout.laneCount) return ticks;
    const QRect& r = m_layout.lanes[lane];
    if (r.isEmpty()) return ticks;
    const int half = m_geo.Full() / 2;
    const int step = LevelStep();
    const int divisor = LevelDivisor();
    // Far enough above the lane that the first long tick gets its label.
    int lastLabel = -1000;
    // From the top of the lane down: the largest value first.
    for (int k = half / step; k * step >= -half; --k) {
        const int value = k * step;
        const int row = m_geo.RowOfValue(value, r.height());
        if (row < 0 || row >= r.height()) continue;
        // k counts steps from the centre, so zero is a long tick and the pattern is mirrored below
        // it; negative multiples of 5 also leave the remainder 0.
        RulerTick t{m_layout.wave.top() + r.top() + row, k % 5 == 0, QString()};
        // A long tick too near the last label stays long but goes without one. With divisor 10, k
        // = 5 and k = -5 both read 50.
        if (t.major && t.pos - lastLabel >= kLevelLabelGap) {
            // The magnitude only: the ruler is narrow, and the centre line tells the sign.
            t.label = QString::number(std::abs(k) * 100 / divisor);
            lastLabel = t.pos;
        }
        ticks.push_back(t);
    }
    return ticks;
}

void CRulerPainter::PaintLevelRuler(QPainter& painter, int seekY) const
{
    const QRect& r = m_layout.levelRuler;
    if (r.isEmpty()) return;
    painter.fillRect(r, Slot(m_settings, CColorScheme::LevelRulerBackground));
    const QFont font = ViewFont();
    const QFontMetrics metrics(font);
    painter.save();
    painter.setClipRect(r);
    painter.setFont(font);
    painter.setPen(Slot(m_settings, CColorScheme::LevelRulerText));
    for (int lane = 0; lane < m_layout.laneCount; ++lane) {
        for (const RulerTick& t : LevelTicks(lane)) {
            painter.drawLine(r.left(), t.pos, r.left() + (t.major ? kLongTick : kShortTick) - 1, t.pos);
            if (t.label.isEmpty()) continue;
            // Labels sit on their tick; those at a lane's edges are moved inside it.
            const QRect& lr = m_layout.lanes[lane];
            const int baseline = std::clamp(t.pos + metrics.ascent() / 2, lr.top() + metrics.ascent(), lr.bottom());
            // right() is the last column inside the ruler, so the + 1 lets the text end flush with
            // the edge.
            painter.drawText(r.right() + 1 - metrics.horizontalAdvance(t.label), baseline, t.label);
        }
    }
    // Drawn last, so the seeker line lies over ticks and labels; a negative seekY draws none.
    if (seekY >= 0 && seekY < r.bottom()) {
        painter.setPen(Slot(m_settings, CColorScheme::EditCursor));
        painter.drawLine(r.left(), seekY, r.right(), seekY);
    }
    painter.restore();
}

} // namespace velar
