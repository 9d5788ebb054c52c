/*
 * Keeps one window's spectrogram picture up to date while its columns are computed in the
 * background. A worker's arrival is queued to this object's thread, where OnArrival takes the
 * columns in and starts the repaint timer; the view's update then leads to Image, which paints
 * only when something changed. Three things decide that: the key, the cache's arrival count and
 * m_nVersion, which has to be raised by whatever else alters the picture.
 */
#include "ui/view/SpectrogramView.h"

#include "base/ThreadPool.h"
#include "ui/view/FrequencyAxis.h"
#include "document/SoundDoc.h"
#include "ui/app/CommandIds.h"
#include "ui/view/SoundView.h"
#include "ui/view/SpectrogramPainter.h"
#include "wave/SpectrogramCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velar {

CSpectrogramView::CSpectrogramView(CSoundView& view) : m_view(view)
{
    // OnArrival and Image start the timer only when it is idle. Restarting it at each arrival
    // would put the repaint off for as long as columns kept coming.
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintMs);
    connect(&m_repaint, &QTimer::timeout, this, [this] {
        // The spectrogram may have been switched off while the timer ran.
        if (m_bShown) m_view.update(m_view.Layout().wave);
    });
    OnCommand(ID_VIEW_SPECTROGRAM, [this] { m_view.ShowSpectrogram(!m_bShown); });
    OnUpdate(ID_VIEW_SPECTROGRAM, [this](CommandState& s) { s.SetCheck(m_bShown); });
}

// Defined here because the unique_ptr needs the complete CSpectrogramCache, which the header only
// declares.
CSpectrogramView::~CSpectrogramView() = default;

void CSpectrogramView::Show(bool on)
{
    m_bShown = on;
    SpectrogramSettings::WriteShow(on);
    ++m_nVersion;
}

void CSpectrogramView::ReadSettings(bool takeSwitch)
{
    const SpectrogramSettings read = SpectrogramSettings::Read();
    // Only the window's size and shape go into the cached columns. Range, gain and scale are
    // applied while painting, so a change of those keeps the cache and just raises the version.
    if (read.windowSize != m_settings.windowSize || read.windowType != m_settings.windowType) m_cache.reset();
    m_settings = read;
    if (takeSwitch) m_bShown = read.show;
    ++m_nVersion;
}

CSpectrogramCache& CSpectrogramView::Cache()
{
    if (!m_cache) {
        m_cache = std::make_unique<CSpectrogramCache>(m_view.GetDocument().Sound(),
                                                      SpectrumWindow{m_settings.windowSize, WindowShapeFromValue(m_settings.windowType)},
                                                      &CThreadPool::Shared());
        // From a worker: only a word to this thread, which takes the columns in.
        m_cache->SetArrivalHandler([this] { QMetaObject::invokeMethod(this, [this] { OnArrival(); }, Qt::QueuedConnection); });
        // A new cache has its own arrival count, which could happen to equal m_nArrivals; the
        // version forces the paint.
        ++m_nVersion;
    }
    return *m_cache;
}

void CSpectrogramView::OnArrival()
{
    // A queued call can come in after the switch was turned off or the cache dropped.
    if (!m_bShown || !m_cache) return;
    m_cache->Update();
    if (m_cache->Arrivals() != m_nArrivals && !m_repaint.isActive()) m_repaint.start();
}

const QImage& CSpectrogramView::Image(const CWaveImage::Key& key)
{
    // Fetched before the version is compared, since making the cache raises it.
    CSpectrogramCache& cache = Cache();
    const CSpectrogramPainter painter(m_view.GetDocument().Sound(), cache, m_view.Geometry(), m_view.Layout(), m_view.Settings(), m_settings);
    // Want goes before Update, so that the cache already knows the visible columns when it is
    // updated.
    painter.Want();
    cache.Update();
    if (m_nDrawnVersion == m_nVersion && key == m_key && cache.Arrivals() == m_nArrivals) return m_image;
    painter.Paint(m_image, key.marks);
    m_key = key;
    // Columns taken in during a paint of part of the window (a menu closing over it) are drawn
    // into the picture, but only that part reaches the screen: the rest is asked for here.
    if (cache.Arrivals() != m_nArrivals && !m_repaint.isActive()) m_repaint.start();
    // Set only after the test above, which needs the count from before this paint.
    m_nArrivals = cache.Arrivals();
    m_nDrawnVersion = m_nVersion;
    return m_image;
}

CFrequencyRuler CSpectrogramView::Ruler() const
{
    return CFrequencyRuler(m_view.GetDocument().Sound().GetRate() / 2.0, m_settings.logScale, m_view.Layout(), m_view.Settings());
}

} // namespace velar

namespace velar {

QString CSpectrogramView::PointText(const QPoint& at)
{
    const CViewLayout& layout = m_view.Layout();
    for (int lane = 0; lane < layout.laneCount; ++lane) {
        const QRect& r = layout.lanes[lane];
        if (!r.contains(at)) continue;
        CSpectrogramCache& cache = Cache();
        const CFrequencyAxis axis(m_view.GetDocument().Sound().GetRate() / 2.0, m_settings.logScale, r.height());
        const int row = at.y() - r.top();
        // Half a row is added to take the frequency at the middle of the pixel row.
        QString text = QStringLiteral("(Spectrogram) %1 Hz").arg(std::lround(axis.FrequencyAt(row + 0.5)));
        const int hop = cache.Transform().Hop();
        const int64_t f0 = m_view.FrameOfColumn(at.x()), f1 = std::max<int64_t>(m_view.FrameOfColumn(at.x() + 1), f0 + 1);
        const int64_t first = f0 / hop;
        std::vector<uint8_t> levels(static_cast<size_t>(cache.Bins()));
        // Past the sound's end or before the column is computed, the text has the frequency alone.
        if (f0 >= m_view.GetDocument().Sound().GetFrameCount() ||
            cache.Columns(lane, first, std::max(first + 1, (f1 + hop - 1) / hop), levels.data()) == CSpectrogramCache::Quality::Missing)
            return text;
        const auto [a, b] = axis.RowBins(cache.Bins())[static_cast<size_t>(row)];
        uint8_t most = 0;
        // The same maximum over the row's bins as PaintLane draws; code 0 is given as silence
        // instead of a level.
        for (int k = a; k <= b; ++k) most = std::max(most, levels[static_cast<size_t>(k)]);
        return text + (most == 0 ? QStringLiteral(", silence") : QStringLiteral(", %1 dB").arg(CodeLevel(most), 0, 'f', 1));
    }
    return {};
}

} // namespace velar
