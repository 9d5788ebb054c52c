/*
 * Maps frequency and level to pixels and draws the averaged spectrum with them. SetSpectrum fits
 * the level range, and XOf, YOf and FrequencyAt convert through that range and PlotArea, so
 * painting and pointer lookup agree. Mouse moves go through PeakAt, and a changed peak is stored,
 * repainted and signalled. The spectrum is borrowed: its owner must keep it alive while the plot
 * has it, and call SetSpectrum again after changing it.
 */
#include "ui/analyze/SpectrumPlot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/view/FrequencyAxis.h"

namespace velar {
namespace {

// Room around the plot in pixels; the left holds the level labels and the bottom the frequency
// labels.
constexpr int kLeft = 48, kRight = 12, kTop = 10, kBottom = 24;
constexpr double kShownBelowTop = 130.0; // dB the axis reaches below its top at most

} // namespace

CSpectrumPlot::CSpectrumPlot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SpectrumPlot"));
    // Without tracking, moves arrive only while a button is held down.
    setMouseTracking(true);
    setMinimumSize(480, 260);
    // Qt then does not clear the background, so paintEvent has to fill the whole widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSpectrumPlot::SetSpectrum(const AverageSpectrum* spectrum)
{
    m_spectrum = spectrum;
    FitLevels();
    m_peak = {};
    update();
    emit peakChanged(m_peak);
}

void CSpectrumPlot::SetLogAxis(bool on)
{
    m_bLog = on;
    // The same column now stands for another frequency, so the old mark is dropped until the
    // pointer moves again.
    m_peak = {};
    update();
    emit peakChanged(m_peak);
}

// Rounds the range outwards to whole tens, at most 130 dB and at least 20 dB deep. Levels from
// −97.5 to −3.2 give −100 to 0; with a lowest level of −160 the bottom stops at −130. The minimum
// depth also keeps YOf from dividing by zero when all levels are equal.
void CSpectrumPlot::FitLevels()
{
    if (!m_spectrum || m_spectrum->levels.empty()) return;
    const auto [low, high] = std::minmax_element(m_spectrum->levels.begin(), m_spectrum->levels.end());
    m_top = std::ceil(std::max<double>(*high, -200.0) / 10.0) * 10.0;
    m_bottom = std::max(std::floor(*low / 10.0) * 10.0, m_top - kShownBelowTop);
    if (m_top - m_bottom < 20) m_bottom = m_top - 20;
}

QRect CSpectrumPlot::PlotArea() const { return rect().adjusted(kLeft, kTop, -kRight, -kBottom); }

double CSpectrumPlot::LowestHz() const
{
    if (!m_spectrum || m_spectrum->Bins() < 2) return 1.0;
    // A logarithmic axis cannot begin at 0 Hz, so it starts at bin 1.
    return m_bLog ? m_spectrum->Frequency(1) : 0.0;
}

// Equal steps in x multiply the frequency on the log axis and add to it on the linear one. Halfway
// along an axis that ends at 1000 Hz this gives 100 Hz on a log axis from 10 Hz, and 500 Hz on the
// linear one. Columns outside the plot are extrapolated, not clamped.
double CSpectrumPlot::FrequencyAt(double x) const
{
    const QRect a = PlotArea();
    const double top = m_spectrum ? m_spectrum->rate / 2.0 : 1.0, low = LowestHz();
    const double u = (x - a.left()) / std::max(a.width(), 1);
    return m_bLog ? low * std::pow(top / low, u) : low + (top - low) * u;
}

double CSpectrumPlot::XOf(double hz) const
{
    const QRect a = PlotArea();
    const double top = m_spectrum ? m_spectrum->rate / 2.0 : 1.0, low = LowestHz();
    // The floor of 1e-9 keeps the logarithm finite for 0 Hz.
    const double u = m_bLog ? std::log(std::max(hz, 1e-9) / low) / std::log(top / low) : (hz - low) / (top - low);
    return a.left() + u * a.width();
}

double CSpectrumPlot::YOf(double db) const
{
    const QRect a = PlotArea();
    return a.top() + (m_top - db) / (m_top - m_bottom) * a.height();
}

SpectrumPeak CSpectrumPlot::PeakAt(int x) const
{
    // Only the column counts, as the row tested is the plot's own centre. The extra column is
    // where XOf puts half the rate, one past QRect's right().
    if (!m_spectrum || !PlotArea().adjusted(0, 0, 1, 0).contains(x, PlotArea().center().y())) return {};
    return FindPeak(*m_spectrum, FrequencyAt(x - kPeakReach), FrequencyAt(x + kPeakReach));
}

void CSpectrumPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRect a = PlotArea();
    const QColor grid = palette().mid().color(), text = palette().text().color();
    painter.setPen(text);
    const QFontMetrics metrics(font());
    if (!m_spectrum || m_spectrum->Bins() < 2) return;

    // Levels every 10 dB (20 when the rows are tight), frequencies as the spectrogram's ruler has them.
    const double step = a.height() / (m_top - m_bottom) * 10 < metrics.height() + 4 ? 20 : 10;
    // At the smallest widget height the plot has 226 rows; over 130 dB that is about 17 per 10 dB,
    // so a font 15 high, needing 19, gets steps of 20.
    for (double db = m_top; db >= m_bottom - 1e-9; db -= step) {
        const int y = static_cast<int>(std::lround(YOf(db)));
        painter.setPen(grid);
        painter.drawLine(a.left(), y, a.right(), y);
        painter.setPen(text);
        const QString label = QString::number(static_cast<int>(db));
        painter.drawText(a.left() - 6 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2, label);
    }
    int lastLabel = -1000;
    // Must be called with rising frequencies, since a label is skipped by comparing it only with
    // the end of the last one drawn.
    const auto frequencyLine = [&](double hz, bool labelled) {
        const int x = static_cast<int>(std::lround(XOf(hz)));
        if (x < a.left() || x > a.right()) return;
        painter.setPen(grid);
        painter.drawLine(x, a.top(), x, labelled ? a.bottom() + 4 : a.bottom());
        const QString label = CFrequencyAxis::Label(hz);
        const int w = metrics.horizontalAdvance(label);
        if (!labelled || x - w / 2 < lastLabel + 8) return;
        painter.setPen(text);
        painter.drawText(x - w / 2, a.bottom() + 4 + metrics.ascent(), label);
        lastLabel = x + w / 2;
    };
    if (m_bLog) {
        // Multiples below bin 1 or above half the rate are dropped by frequencyLine.
        for (double decade = 10; decade <= m_spectrum->rate / 2.0; decade *= 10)
            for (int m = 1; m <= 9; ++m) frequencyLine(decade * m, m == 1 || m == 2 || m == 5);
    } else {
        const double nyquist = m_spectrum->rate / 2.0;
        // The first step with room for a label wins. With 600 columns for 22050 Hz and 52 pixels
        // needed, 1000 Hz gives 27 and 2000 Hz gives 54, so 2000 is taken.
        double major = 1000;
        for (double s : {100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0})
            if (a.width() * s / nyquist >= metrics.horizontalAdvance(QStringLiteral("22.05k")) + 12) {
                major = s;
                break;
            }
        for (double hz = 0; hz <= nyquist; hz += major) frequencyLine(hz, true);
    }

    // The curve: every bin on a log axis; on a linear one the loudest bin of each column too.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(a.adjusted(0, -1, 1, 1));
    QPainterPath curve;
    const int first = m_bLog ? 1 : 0;
    for (int k = first; k < m_spectrum->Bins(); ++k) {
        // Very low levels are held 10 dB below the axis: the point stays finite and the curve
        // leaves through the clipped bottom edge.
        const QPointF p(XOf(m_spectrum->Frequency(k)), YOf(std::max<double>(m_spectrum->levels[static_cast<size_t>(k)], m_bottom - 10)));
        if (k == first)
            curve.moveTo(p);
        else
            curve.lineTo(p);
    }
    painter.setPen(QPen(palette().highlight().color(), 1.2));
    painter.drawPath(curve);
    if (m_peak.bin >= 0) {
        const QPointF at(XOf(m_peak.frequency), YOf(m_peak.level));
        painter.setPen(QPen(text, 1));
        painter.drawEllipse(at, 4, 4);
    }
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(text);
    painter.drawRect(a.adjusted(0, 0, 0, 0));
}

void CSpectrumPlot::mouseMoveEvent(QMouseEvent* event)
{
    const SpectrumPeak peak = PeakAt(static_cast<int>(event->position().x()));
    // Moves that find the same peak cause neither a repaint nor a signal.
    if (peak.bin != m_peak.bin || peak.frequency != m_peak.frequency) {
        m_peak = peak;
        update();
        emit peakChanged(m_peak);
    }
}

void CSpectrumPlot::leaveEvent(QEvent* event)
{
    if (m_peak.bin >= 0) {
        m_peak = {};
        update();
        emit peakChanged(m_peak);
    }
    QWidget::leaveEvent(event);
}

} // namespace velar
