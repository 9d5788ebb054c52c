/*
 * Turns cached spectrum levels into the pixels of the wave area. Want converts the visible pixel
 * columns to a range of transform columns for the cache. Paint fills the background, has PaintLane
 * write the lanes straight into the image and then draws lines over them. A column the cache lacks
 * gets the pending colour, so the caller has to paint again once it has arrived.
 */
#include "ui/view/SpectrogramPainter.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "settings/SpectrogramSettings.h"
#include "settings/ViewSettings.h"
#include "ui/view/FrequencyAxis.h"
#include "ui/view/MarkerPainter.h"
#include "ui/view/SlotColors.h"
#include "ui/view/SpectrogramColors.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "wave/SpectrogramCache.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// The transform's columns a pixel column of frames f0 … f1 − 1 covers (at least the one f0 is in).
std::pair<int64_t, int64_t> CoveredColumns(int64_t f0, int64_t f1, int hop)
{
    // The end is excluded and rounded up: with hop 256, frames 0 … 599 give columns 0 … 2,
    // returned as {0, 3}. The max keeps one column when f1 equals f0 on a boundary: 512 and 512
    // give {2, 3}.
    const int64_t first = f0 / hop;
    return {first, std::max(first + 1, (f1 + hop - 1) / hop)};
}

} // namespace

void CSpectrogramPainter::Want() const
{
    const int hop = m_cache.Transform().Hop();
    const int width = m_layout.wave.width();
    const int64_t f0 = m_geo.ClampedFrameOfColumn(0), f1 = m_geo.ClampedFrameOfColumn(width);
    const auto [first, end] = CoveredColumns(f0, f1, hop);
    // Fewer than a block's columns to a pixel: the columns themselves are drawn, not their maxima.
    const bool fine = width > 0 && (end - first) < static_cast<int64_t>(CSpectrogramCache::kBlockColumns) * width;
    m_cache.SetWanted(first, end, fine);
}

void CSpectrogramPainter::Paint(QImage& image, const WaveMarks& marks) const
{
    const QRect& w = m_layout.wave;
    // At least 1 × 1, since a QImage without pixels is null and could not be filled.
    if (image.size() != w.size()) image = QImage(w.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const CColorScheme& colors = m_settings.colors;
    image.fill(ToQColor(colors[CColorScheme::Background]));
    if (w.isEmpty()) return;
    const int frames = m_geo.Frames();
    if (frames > 0)
        for (int lane = 0; lane < m_layout.laneCount; ++lane) PaintLane(image, lane, marks);

    // Opened after PaintLane has written its pixels directly, so that the lines land on top of the
    // lanes.
    QPainter painter(&image);
    if (frames > 0 && m_layout.lanes[0].width() > frames) {
        painter.setPen(QPen(ToQColor(colors[CColorScheme::EndLine]), 0));
        painter.drawLine(frames, 0, frames, w.height() - 1);
    }
    if (frames > 0) CMarkerPainter(m_sound, m_geo, m_layout, m_settings).PaintLines(painter);
    CWavePainter(m_sound, m_geo, m_layout, m_settings).PaintFrame(painter, marks);
}

void CSpectrogramPainter::PaintLane(QImage& image, int lane, const WaveMarks& marks) const
{
    const QRect& r = m_layout.lanes[lane];
    if (r.isEmpty() || lane >= m_cache.Channels()) return;
    const int frames = m_geo.Frames();
    const int hop = m_cache.Transform().Hop();
    const int bins = m_cache.Bins();
    const CFrequencyAxis axis(m_sound.GetRate() / 2.0, m_spectrogram.logScale, r.height());
    // One pair of first and last bin per pixel row, both included. It does not depend on x, so
    // once per lane is enough.
    const std::vector<std::pair<int, int>> rows = axis.RowBins(bins);
    const SpectrogramPalette palette = MakeSpectrogramPalette(m_spectrogram.range, m_spectrogram.gain);
    const SpectrogramPalette selected = SelectedPalette(palette, ToQColor(m_settings.colors[CColorScheme::SelectionBackground]).rgb());
    // The selection's columns, as the waveform fills its background.
    int selLeft = 0, selRight = 0;
    const int c0 = m_geo.ColumnOfFrame(marks.selStart), c1 = m_geo.ColumnOfFrame(marks.selEnd);
    // Columns 10 and 14 select 11 … 14; equal columns leave the empty range 0 … 0.
    if (c0 != c1) {
        selLeft = c0 + 1;
        selRight = c1 + 1;
    }

    std::vector<uint8_t> levels(static_cast<size_t>(bins));
    auto* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // A sound with fewer frames than the lane has pixels ends early; the background stays to its
    // right.
    const int columns = std::min(r.width(), frames);
    for (int x = 0; x < columns; ++x) {
        const int64_t f0 = m_geo.FrameOfColumn(x);
        if (f0 >= frames) break;
        const int64_t f1 = std::min<int64_t>(m_geo.FrameOfColumn(x + 1), frames);
        const auto [first, end] = CoveredColumns(f0, std::max(f1, f0 + 1), hop);
        const bool missing = m_cache.Columns(lane, first, end, levels.data()) == CSpectrogramCache::Quality::Missing;
        const SpectrogramPalette& colours = x >= selLeft && x < selRight ? selected : palette;
        // Format_RGB32 has 4 bytes a pixel; adding the stride moves one row down.
        uchar* pixel = bits + static_cast<qsizetype>(r.top()) * stride + static_cast<qsizetype>(r.left() + x) * 4;
        for (int y = 0; y < r.height(); ++y, pixel += stride) {
            QRgb c = kSpectrogramPending;
            if (!missing) {
                const auto [a, b] = rows[static_cast<size_t>(y)];
                // The largest code wins, so a narrow peak stays visible where several bins share a
                // row: 40, 90 and 60 are drawn as 90.
                uint8_t most = levels[static_cast<size_t>(a)];
                for (int k = a + 1; k <= b; ++k) most = std::max(most, levels[static_cast<size_t>(k)]);
                c = colours[most];
            }
            *reinterpret_cast<QRgb*>(pixel) = c;
        }
    }
}

} // namespace velar
