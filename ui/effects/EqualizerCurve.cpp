/*
 * Draws the combined response of the band gains as one curve over a grid. SetGains() stores the
 * gains and asks for a repaint; paintEvent() computes the curve anew from them, the rate and the
 * widget's size.
 */
#include "ui/effects/EqualizerCurve.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace velar {
namespace {

constexpr double kLowest = 20.0;
constexpr double kTopDb = 42.0; // the axis spans ±kTopDb

} // namespace

// A rate of zero or less becomes 44100, because half the rate ends the logarithmic axis and has to
// be positive.
CEqualizerCurve::CEqualizerCurve(int rate, QWidget* parent) : QWidget(parent), m_nRate(rate > 0 ? rate : 44100)
{
    setObjectName(QStringLiteral("EqResponse"));
    m_gains.fill(1.0f);
    setMinimumSize(200, 70);
    setToolTip(QStringLiteral("Response of the seven bands, before the result is brought back to the input's peak"));
}

void CEqualizerCurve::SetGains(const std::array<float, CEqualizerParams::kBands>& gains)
{
    m_gains = gains;
    update();
}

void CEqualizerCurve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.fillRect(rect(), QColor(11, 38, 36));
    const double highest = m_nRate / 2.0;
    // At 44100 Hz the axis runs from 20 to 22050 Hz, with about 664 Hz in the middle.
    auto xOf = [&](double hz) { return area.left() + area.width() * std::log(hz / kLowest) / std::log(highest / kLowest); };
    // 0 dB lies in the middle, 21 dB a quarter down from the top; gains beyond 42 dB stay on the
    // edge.
    auto yOf = [&](double db) { return area.center().y() - area.height() / 2 * std::clamp(db, -kTopDb, kTopDb) / kTopDb; };
    p.setPen(QPen(QColor(31, 86, 82), 1));
    for (double db = -40; db <= 40; db += 20) p.drawLine(QPointF(area.left(), yOf(db)), QPointF(area.right(), yOf(db)));
    for (double hz : {100.0, 1000.0, 10000.0})
        if (hz < highest) p.drawLine(QPointF(xOf(hz), area.top()), QPointF(xOf(hz), area.bottom()));
    QPainterPath path;
    const int steps = std::max(2, static_cast<int>(area.width()));
    // Equal frequency ratios make equally spaced points, about one per pixel.
    for (int i = 0; i <= steps; ++i) {
        const double hz = kLowest * std::pow(highest / kLowest, double(i) / steps);
        // The floor keeps a zero response from reaching log10; it gives -180 dB, which yOf()
        // clamps.
        const double db = 20.0 * std::log10(std::max(1e-9, std::abs(EqualizerResponse(m_gains, hz, m_nRate))));
        const QPointF at(xOf(hz), yOf(db));
        if (i == 0) path.moveTo(at);
        else path.lineTo(at);
    }
    p.setPen(QPen(QColor(242, 193, 78), 1.5));
    p.drawPath(path);
}

} // namespace velar
