/*
 * Paints the wave area back to front, so that later layers cover earlier ones. Paint runs the
 * order; PaintLane reduces the frames of a pixel column to a largest and a smallest value, taken
 * from the peak summary or from the samples, and joins them into lines. The objects handed to the
 * constructor are held by reference, so they must outlive the painter, and nothing is kept between
 * calls.
 */
#include "ui/view/WavePainter.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/view/GridPainter.h"
#include "ui/view/MarkerPainter.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "settings/ViewSettings.h"
#include "wave/WaveBuffer.h"
#include "ui/view/SlotColors.h"

namespace velar {
namespace {

// One-pixel cosmetic pens take the raster engine's fast line path.
QPen Pen(const SlotColor& c) { return QPen(ToQColor(c), 0); }

} // namespace

void CWavePainter::Paint(QImage& image, const WaveMarks& marks) const
{
    const QRect& w = m_layout.wave;
    // At least one pixel, because QPainter cannot paint on a null image; an empty wave area still
    // yields a filled image.
    if (image.size() != w.size()) image = QImage(w.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const CColorScheme& colors = m_settings.colors;
    image.fill(ToQColor(colors[CColorScheme::Background]));
    if (w.isEmpty()) return;

    QPainter painter(&image);
    const int frames = m_geo.Frames();

    if (frames > 0) {
        const int c0 = m_geo.ColumnOfFrame(marks.selStart);
        const int c1 = m_geo.ColumnOfFrame(marks.selEnd);
        if (c0 != c1) {
            // The tint starts one column right of the start frame's column, where PaintFrame also
            // puts the cursor: columns 10 and 20 tint 11 … 20. A selection within one column gets
            // no tint.
            const int left = std::clamp(c0 + 1, 0, w.width());
            const int right = std::clamp(c1 + 1, 0, w.width());
            if (right > left)
                painter.fillRect(QRect(left, 0, right - left, w.height()), ToQColor(colors[CColorScheme::SelectionBackground]));
        }
    }

    const CGridPainter grid(m_sound, m_geo, m_layout, m_settings);
    // Location 1 lays the grid under the waveform, 0 over it; other values draw none here.
    if (m_settings.grid.location == 1) grid.Paint(painter);
    if (frames > 0)
        for (int lane = 0; lane < m_layout.laneCount; ++lane) PaintLane(painter, lane, marks);
    if (m_settings.grid.location == 0) grid.Paint(painter);
    if (frames > 0) CMarkerPainter(m_sound, m_geo, m_layout, m_settings).PaintLines(painter);

    PaintFrame(painter, marks);
}

void CWavePainter::PaintFrame(QPainter& painter, const WaveMarks& marks) const
{
    const QRect& w = m_layout.wave;
    const QRect bar = m_layout.LaneSeparator();
    if (!bar.isEmpty()) {
        const QPalette palette;
        // The bar lies between the lanes, so a clip left over from a lane would hide it.
        painter.setClipping(false);
        painter.fillRect(bar, palette.button());
        painter.setPen(palette.light().color());
        painter.drawLine(bar.left(), bar.top(), bar.right(), bar.top());
        painter.setPen(palette.dark().color());
        painter.drawLine(bar.left(), bar.bottom(), bar.right(), bar.bottom());
    }

    const int cursorX = std::min(m_geo.ColumnOfFrame(marks.cursor) + 1, w.width() - 1);
    if (cursorX >= 0) painter.fillRect(QRect(cursorX, 0, 1, w.height()), ToQColor(m_settings.colors[CColorScheme::EditCursor]));
}

void CWavePainter::BlockExtremes(std::span<const int16_t> maxes, std::span<const int16_t> mins, int blocks, int first,
                                 int last, int& max, int& min)
{
    const int n = std::min({blocks, static_cast<int>(maxes.size()), static_cast<int>(mins.size())});
    if (n <= 0) {
        // A summary never built reads as silence, block by block.
        max = std::max(max, 0);
        min = std::min(min, 0);
        return;
    }
    // Past the end the last block answers: of 10 blocks, first 12 and last 14 both become 9, and
    // end is 10.
    size_t b = static_cast<size_t>(std::clamp(first, 0, n - 1));
    const size_t end = static_cast<size_t>(std::clamp(last, 0, n - 1)) + 1;
    const int16_t* hi = maxes.data();
    const int16_t* lo = mins.data();
    // A fixed number of lanes, so the compiler makes packed min and max of the inner loop.
    constexpr size_t kLanes = 16;
    int16_t h[kLanes], l[kLanes];
    for (size_t k = 0; k < kLanes; ++k) {
        h[k] = INT16_MIN;
        l[k] = INT16_MAX;
    }
    for (; b + kLanes <= end; b += kLanes)
        for (size_t k = 0; k < kLanes; ++k) {
            h[k] = hi[b + k] > h[k] ? hi[b + k] : h[k];
            l[k] = lo[b + k] < l[k] ? lo[b + k] : l[k];
        }
    for (; b < end; ++b) {
        h[0] = hi[b] > h[0] ? hi[b] : h[0];
        l[0] = lo[b] < l[0] ? lo[b] : l[0];
    }
    // Lanes that met no block still hold INT16_MIN and INT16_MAX, which at best tie with a real
    // value, so ranges shorter than 16 blocks merge correctly. Of 40 blocks, two rounds use all
    // lanes and the last 8 go to lane 0.
    for (size_t k = 0; k < kLanes; ++k) {
        max = std::max(max, static_cast<int>(h[k]));
        min = std::min(min, static_cast<int>(l[k]));
    }
}

void CWavePainter::ColumnExtremes(int channel, int f0, int f1, int& max, int& min) const
{
    // The start values lie outside the 16-bit range, so the first value read replaces both. An
    // empty span would return them as they are; PaintLane skips such columns.
    max = -999999;
    min = 999999;
    if (f1 - f0 >= CWavePeakCache::kBlockFrames) {
        // Every 256th frame from f0: the blocks f0 ÷ 256 onward, one per step.
        const CWavePeakCache& peaks = m_sound.Peaks();
        // Frames 1000 … 1599 give first = 3 and last = 3 + 599 / 256 = 5. Block 6 goes to the next
        // column, whose f0 of 1600 starts there.
        const int first = f0 / CWavePeakCache::kBlockFrames;
        const int last = first + (f1 - f0 - 1) / CWavePeakCache::kBlockFrames;
        BlockExtremes(peaks.Maxes(channel), peaks.Mins(channel), peaks.GetBlockCount(), first, last, max, min);
        return;
    }
    const int half = m_geo.Full() / 2 - 1;
    for (int f = f0; f < f1; ++f) {
        const int v = m_sound.GetSample(channel, f);
        max = std::max(max, v);
        min = std::min(min, v);
        if (max >= half && -min >= half) break;
    }
}

void CWavePainter::PaintLane(QPainter& painter, int lane, const WaveMarks& marks) const
{
    const QRect& r = m_layout.lanes[lane];
    if (r.isEmpty()) return;
    const CColorScheme& colors = m_settings.colors;
    const int frames = m_geo.Frames();
    const int h = r.height();
    painter.setClipRect(r);

    int columns = r.width();
    if (columns > frames) {
        // A sound of 300 frames in an 800-pixel lane gets its end line at column 300 and its
        // waveform in columns 0 … 299.
        painter.setPen(Pen(colors[CColorScheme::EndLine]));
        painter.drawLine(frames, r.top(), frames, r.bottom());
        columns = frames;
    }
    if (m_settings.centreLine) {
        const int y = r.top() + m_geo.CentreRow(h);
        painter.setPen(Pen(colors[CColorScheme::CentreLine]));
        painter.drawLine(r.left(), y, r.right(), y);
    }

    // Consecutive columns join into one polyline; each piece takes the pen of its column.
    std::vector<QLine> outside, inside;
    outside.reserve(static_cast<size_t>(2 * columns));
    const bool selection = marks.selStart != marks.selEnd;
    QPoint previous(r.left(), r.top() + h / 2);
    for (int x = 0; x < columns; ++x) {
        const int f0 = m_geo.FrameOfColumn(x);
        if (f0 >= frames) break;
        const int f1 = std::min(m_geo.FrameOfColumn(x + 1), frames);
        if (f1 <= f0) continue;
        int max, min;
        ColumnExtremes(lane, f0, f1, max, min);
        const QPoint top(r.left() + x, r.top() + m_geo.RowOfValue(max, h));
        const QPoint bottom(r.left() + x, r.top() + m_geo.RowOfValue(min, h));
        // A column counts as inside when all its frames are selected. For the selection 100 … 200,
        // frames 190 … 199 (f1 = 200) are inside and 95 … 104 outside.
        auto& lines = selection && f0 >= marks.selStart && f1 <= marks.selEnd ? inside : outside;
        lines.emplace_back(previous, top);
        lines.emplace_back(top, bottom);
        previous = bottom;
    }
    painter.setPen(Pen(colors[CColorScheme::WaveOutside]));
    painter.drawLines(outside.data(), static_cast<int>(outside.size()));
    // Drawn second, the inside lines win where both sets share a pixel.
    painter.setPen(Pen(colors[CColorScheme::WaveInside]));
    painter.drawLines(inside.data(), static_cast<int>(inside.size()));
    painter.setClipping(false);
}

} // namespace velar
