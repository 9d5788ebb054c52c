/*
 * Gathers the columns of the time grid and the rows of the level grid, draws them as full lines or
 * as small crosses, and last adds the time marks along the top. Both lists hold coordinates of the
 * wave-area image, counted from its own top left corner. Each column keeps its time in seconds, so
 * the labels need no conversion back from pixels.
 */
#include "ui/view/GridPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/TextFormat.h"
#include "ui/view/ViewFonts.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "settings/ViewSettings.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// A cross spans 2 × 2 + 1 = 5 pixels each way; the time marks along the top use the same arm.
constexpr int kCrossArm = 2;
// Columns of the cross grid when the width grid is off.
constexpr int kCrossColumns = 50;
// Pixels at least between two lines of the width grid.
constexpr double kMinLineSpacing = 5;

} // namespace

void CGridPainter::Paint(QPainter& painter) const
{
    const GridSettings& grid = m_settings.grid;
    const QRect& w = m_layout.wave;
    const int frames = m_geo.Frames();
    const double fps = m_sound.GetSamplesPerSec();
    // Past this test the width and the rate are positive, which the divisions by the width and by
    // step rely on.
    if (w.isEmpty() || frames <= 0 || fps <= 0 || (!grid.widthGrid && !grid.heightGrid)) return;

    struct Column {
        int x;
        double seconds;
    };
    std::vector<Column> columns;
    if (grid.widthGrid && grid.widthSpacing > 0) {
        const double step = grid.widthSpacing * fps / 1000.0;
        // Index of the last line at or before the left edge; line k stands at frame k × step.
        const double first = std::floor(m_geo.FrameOfColumn(0) / step);
        // Lines a few pixels apart would only paint the area over: then every 2nd, 5th, 10th …
        // line is drawn, so the ones shown still stand at round times.
        const double visible = (m_geo.FrameOfColumn(w.width()) - m_geo.FrameOfColumn(0)) / step;
        // Line intervals that go into 5 pixels: 4000 lines over 800 pixels give 25, and kStep
        // climbs through 1, 2, 5, 10 and 20 to 50.
        const double needed = visible * kMinLineSpacing / w.width();
        double kStep = 1;
        for (double decade = 1; kStep < needed; decade *= 10)
            for (double m : {1.0, 2.0, 5.0})
                if (kStep < needed) kStep = decade * m;
        int lastX = -1;
        // Starting at a multiple of kStep keeps the same lines chosen while the view scrolls.
        for (double k = std::floor(first / kStep) * kStep;; k += kStep) {
            const double frame = k * step;
            if (frame > frames) break;
            const int x = m_geo.ColumnOfFrame(static_cast<int>(frame));
            if (x >= w.width()) break;
            // The start can lie left of the area, and two lines can fall on one column.
            if (x < 0 || x == lastX) continue;
            columns.push_back({x, k * grid.widthSpacing / 1000.0});
            lastX = x;
        }
    }
    std::vector<int> rows;
    if (grid.heightGrid && grid.heightSpacing > 0) {
        for (int lane = 0; lane < m_layout.laneCount; ++lane) {
            const QRect& r = m_layout.lanes[lane];
            for (int p = 0; p < 100; p += grid.heightSpacing) {
                // The product is 64 bits wide, as a large scale times the percentage could
                // overflow an int. With Full() at 65536, 25 percent gives 8192.
                const int value = static_cast<int>(static_cast<int64_t>(m_geo.Full() / 2) * p / 100);
                for (int v : {value, -value}) {
                    const int row = m_geo.RowOfValue(v, r.height());
                    if (row >= 0 && row < r.height()) rows.push_back(r.top() + row);
                    // Zero has no mirrored row, so the centre line is added once.
                    if (p == 0) break;
                }
            }
        }
    }

    const SlotColor& c = m_settings.colors[CColorScheme::Grid];
    painter.setPen(QColor(c.r, c.g, c.b));
    if (grid.type == 0) {
        for (const Column& col : columns) painter.drawLine(col.x, 0, col.x, w.height() - 1);
        for (int y : rows) painter.drawLine(0, y, w.width() - 1, y);
    } else {
        std::vector<int> xs;
        for (const Column& col : columns) xs.push_back(col.x);
        // Crosses need both coordinates: without time columns they stand every 50 pixels, without
        // level rows on the centre of each lane.
        if (xs.empty())
            for (int x = 0; x < w.width(); x += kCrossColumns) xs.push_back(x);
        std::vector<int> ys = rows;
        if (ys.empty())
            for (int lane = 0; lane < m_layout.laneCount; ++lane)
                ys.push_back(m_layout.lanes[lane].top() + m_geo.CentreRow(m_layout.lanes[lane].height()));
        for (int x : xs)
            for (int y : ys) {
                painter.drawLine(x - kCrossArm, y, x + kCrossArm, y);
                painter.drawLine(x, y - kCrossArm, x, y + kCrossArm);
            }
    }

    if (grid.presentLocation && !columns.empty()) {
        const QFont font = ViewFont();
        painter.setFont(font);
        const QFontMetrics metrics(font);
        int freeFrom = 0;
        for (const Column& col : columns) {
            painter.drawLine(col.x - kCrossArm, 2, col.x + kCrossArm, 2);
            painter.drawLine(col.x, 0, col.x, 2 + kCrossArm);
            // Labels that would run into the one before are left out.
            if (col.x + 3 < freeFrom) continue;
            const QString label = QString::fromStdString(Format("%.3f Sec", col.seconds));
            painter.drawText(col.x + 3, 2 + metrics.ascent(), label);
            // At x = 100 a label 50 pixels wide gives 157, so the next label needs a column at 154
            // or later. Marks without a label are still drawn.
            freeFrom = col.x + 3 + metrics.horizontalAdvance(label) + 4;
        }
    }
}

} // namespace velar
