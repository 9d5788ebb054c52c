/*
 * Draws the frequency scale beside the spectrogram lanes. An axis is built afresh from each lane's
 * height, so the ticks follow the current layout; Ticks and RowOf turn its lane-relative rows into
 * view coordinates, and Paint draws what Ticks returns. Layout and settings are held by reference
 * and must outlive the ruler.
 */
#include "ui/view/FrequencyRuler.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "settings/ViewSettings.h"
#include "ui/view/FrequencyAxis.h"
#include "ui/view/SlotColors.h"
#include "ui/view/ViewFonts.h"
#include "ui/view/ViewLayout.h"

namespace velar {

int CFrequencyRuler::Width()
{
    const QFontMetrics metrics(ViewFont());
    // The 4 extra pixels cover the gap of 2 that Paint leaves between the long tick and the label,
    // and a margin of 2 after it.
    return std::max(CViewLayout::kRulerSize, metrics.horizontalAdvance(QStringLiteral("22.05k")) + CRulerPainter::kLongTick + 4);
}

std::vector<RulerTick> CFrequencyRuler::Ticks(int lane) const
{
    std::vector<RulerTick> ticks;
    if (lane < 0 || lane >= m_layout.laneCount || m_layout.lanes[lane].isEmpty()) return ticks;
    const QRect& r = m_layout.lanes[lane];
    const QFontMetrics metrics(ViewFont());
    const CFrequencyAxis axis(m_nyquist, m_log, r.height());
    // Labels need the font's height plus 2 rows, so a font 14 pixels high puts them at least 16
    // rows apart.
    for (const CFrequencyAxis::Tick& t : axis.Ticks(metrics.height() + 2)) {
        const int row = axis.RowOf(t.hz);
        if (row < 0) continue;
        // Row 30 of a lane that starts 100 below the top of a wave area at 20 becomes view row
        // 150.
        ticks.push_back({m_layout.wave.top() + r.top() + row, t.labelled, t.labelled ? CFrequencyAxis::Label(t.hz) : QString()});
    }
    return ticks;
}

int CFrequencyRuler::RowOf(int lane, double hz) const
{
    if (lane < 0 || lane >= m_layout.laneCount) return -1;
    const QRect& r = m_layout.lanes[lane];
    const int row = CFrequencyAxis(m_nyquist, m_log, r.height()).RowOf(hz);
    return row < 0 ? -1 : m_layout.wave.top() + r.top() + row;
}

void CFrequencyRuler::Paint(QPainter& painter, int seekY) const
{
    const QRect& r = m_layout.levelRuler;
    if (r.isEmpty()) return;
    painter.fillRect(r, ToQColor(m_settings.colors[CColorScheme::LevelRulerBackground]));
    const QFont font = ViewFont();
    const QFontMetrics metrics(font);
    painter.save();
    painter.setClipRect(r);
    painter.setFont(font);
    painter.setPen(ToQColor(m_settings.colors[CColorScheme::LevelRulerText]));
    for (int lane = 0; lane < m_layout.laneCount; ++lane) {
        const QRect& lr = m_layout.lanes[lane];
        for (const RulerTick& t : Ticks(lane)) {
            painter.drawLine(r.left(), t.pos, r.left() + (t.major ? CRulerPainter::kLongTick : CRulerPainter::kShortTick) - 1, t.pos);
            if (t.label.isEmpty()) continue;
            // Beside the tick, moved inside the lane at its edges.
            const int baseline = std::clamp(t.pos + metrics.ascent() / 2, lr.top() + metrics.ascent(), lr.bottom());
            painter.drawText(r.left() + CRulerPainter::kLongTick + 2, baseline, t.label);
        }
    }
    // The seeker goes on last, over ticks and labels; a negative row leaves it out.
    if (seekY >= 0 && seekY < r.bottom()) {
        painter.setPen(ToQColor(m_settings.colors[CColorScheme::EditCursor]));
        painter.drawLine(r.left(), seekY, r.right(), seekY);
    }
    painter.restore();
}

} // namespace velar
