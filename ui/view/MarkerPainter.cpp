/*
 * Turns the sound's marker list into tags for the markers in view and paints from them. The lines
 * and the strip both start from Tags(), so a marker's pennant and its line share a column. The
 * tags are worked out anew for each painting, so they follow the markers, the scroll position and
 * the zoom of the moment.
 */
#include "ui/view/MarkerPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/view/StatusTexts.h"
#include "ui/view/ViewFonts.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "settings/ViewSettings.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

QColor TagColor(const CViewSettings& settings)
{
    const SlotColor& c = settings.colors[CColorScheme::Grid];
    return QColor(c.r, c.g, c.b);
}

} // namespace

std::vector<MarkerTag> CMarkerPainter::Tags() const
{
    std::vector<MarkerTag> tags;
    const int frames = m_geo.Frames();
    const int width = m_layout.wave.width();
    if (frames <= 0) return tags;
    const auto& records = m_sound.Markers().Records();
    for (size_t i = 0; i < records.size(); ++i) {
        const MarkerRecord& m = records[i];
        // Compared as unsigned before the cast, so a position above the int range is dropped too.
        // A marker exactly at the end, position = frames, is kept.
        if (m.position > static_cast<uint32_t>(frames)) continue;
        const int frame = static_cast<int>(m.position);
        const int x = m_geo.ColumnOfFrame(frame);
        if (x >= 0 && x < width) tags.push_back({x, frame, m.number, static_cast<int>(i)});
    }
    return tags;
}

// The result points into tags, so it is valid only while that vector lives unchanged.
const MarkerTag* CMarkerPainter::TagAt(const std::vector<MarkerTag>& tags, int x)
{
    const MarkerTag* hit = nullptr;
    // The range is half open and as wide as the pennant's top row: a tag at 100 takes columns 95
    // to 104. The search runs on after a hit, because later tags are painted over earlier ones.
    for (const MarkerTag& t : tags)
        if (x >= t.x - kTagWidth / 2 && x < t.x + kTagWidth / 2) hit = &t;
    return hit;
}

QString CMarkerPainter::Label(const MarkerRecord& marker) const
{
    const std::string position = StatusTexts::Position(marker.position, m_sound.GetSamplesPerSec(), m_settings.statusFormat);
    return QString::fromStdString(marker.text) + ' ' + QString::fromStdString(position);
}

void CMarkerPainter::PaintLines(QPainter& painter) const
{
    const QRect& w = m_layout.wave;
    const std::vector<MarkerTag> tags = Tags();
    if (tags.empty()) return;
    const QColor color = TagColor(m_settings);
    QPen dotted(color, 0, Qt::DotLine);
    const QFont font = ViewFont();
    const QFontMetrics metrics(font);
    painter.save();
    painter.setClipping(false);
    painter.setFont(font);
    for (const MarkerTag& tag : tags) {
        painter.setPen(dotted);
        painter.drawLine(tag.x, 0, tag.x, w.height() - 1);
        // Tags() took the index from this same list, so it is in range here.
        const QString label = Label(m_sound.Markers().Records()[static_cast<size_t>(tag.index)]);
        // Shown only when about half of it fits before the right edge.
        if (tag.x + kLabelGap + metrics.horizontalAdvance(label) / 2 > w.width()) continue;
        // The text takes the solid pen; the next turn sets the dotted one again for its line.
        painter.setPen(color);
        painter.drawText(tag.x + kLabelGap, w.height() - 1 - metrics.descent(), label);
    }
    painter.restore();
}

void CMarkerPainter::PaintTags(QPainter& painter) const
{
    const QRect& strip = m_layout.markerStrip;
    if (strip.isEmpty()) return;
    const QColor color = TagColor(m_settings);
    painter.save();
    painter.setClipRect(strip);
    for (const MarkerTag& tag : Tags()) {
        // A pennant pointing down at the line: 10 pixels across at the top, 6 rows high.
        const int left = strip.left() + tag.x - kTagWidth / 2;
        for (int row = 0; row < kTagHeight; ++row) {
            // Integer division gives the insets 0, 0, 1, 2, 3, 4 and so the widths 10, 10, 8, 6,
            // 4, 2.
            const int inset = row * kTagWidth / (2 * kTagHeight);
            painter.fillRect(left + inset, strip.top() + row, std::max(1, kTagWidth - 2 * inset), 1, color);
        }
    }
    painter.restore();
}

} // namespace velar
