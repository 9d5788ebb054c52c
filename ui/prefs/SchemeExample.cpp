/*
 * Paints a small picture of a wave view from the colours given to SetColors, which stores them and
 * asks for a repaint. paintEvent works from back to front: frame and background, the two rulers
 * with DrawTicks, then the selection band, the lines and the curve. That order matters, as each
 * layer covers what lies under it.
 */
#include "ui/prefs/SchemeExample.h"

#include <QPainter>
#include <QPolygonF>
#include <QtMath>
#include <qdrawutil.h>

#include "ui/view/SlotColors.h"
#include "ui/view/ViewFonts.h"

namespace velar {
namespace {

constexpr int kSegments = 600;

// Ticks every 5 pixels along a ruler, longer ones with the offset every 10; a label that
// would run into the one before it is left out.
void DrawTicks(QPainter& p, const QRect& ruler, bool vertical, const QColor& color)
{
    p.setPen(color);
    const QFontMetrics metrics(p.font());
    const int length = vertical ? ruler.height() : ruler.width();
    // Far enough below zero that the label at 0 is drawn.
    int labelEnd = -1000;
    for (int at = 0; at < length; at += 5) {
        const bool major = at % 10 == 0;
        const int tick = major ? 5 : 2;
        if (vertical) {
            p.drawLine(ruler.left(), ruler.top() + at, ruler.left() + tick - 1, ruler.top() + at);
        } else {
            p.drawLine(ruler.left() + at, ruler.top(), ruler.left() + at, ruler.top() + tick - 1);
        }
        if (!major) continue;
        const QString label = QStringLiteral(" %1").arg(at);
        const int extent = vertical ? metrics.height() : metrics.horizontalAdvance(label);
        // Only a drawn label moves labelEnd. On the vertical ruler with a font 15 pixels high, the
        // label at 0 reaches to 15, so 10 is left out, 20 is drawn and reaches to 35, and 30 is
        // left out again.
        if (at < labelEnd) continue;
        labelEnd = at + extent;
        if (vertical)
            p.drawText(QRect(ruler.left() + tick, ruler.top() + at - metrics.height() / 2, ruler.width() - tick, metrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, label);
        else
            p.drawText(QPoint(ruler.left() + at, ruler.top() + tick + metrics.ascent()), label);
    }
}

} // namespace

CSchemeExample::CSchemeExample(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SchemeExample"));
    setMinimumSize(160, 110);
}

void CSchemeExample::SetColors(const CColorScheme& colors)
{
    m_colors = colors;
    update();
}

void CSchemeExample::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto color = [this](int slot) { return ToQColor(m_colors[slot]); };
    qDrawShadePanel(&p, rect(), palette(), true, 1);
    // Leaves out the one-pixel frame; the clip below then keeps ruler labels from running over it.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    p.fillRect(inner, color(CColorScheme::Background));
    p.setFont(ViewFont());
    p.setClipRect(inner);

    // A widget of 160 by 110 has an inner area of 158 by 108 and a wave area of 138 by 88. The
    // time ruler takes the full inner width, so the corner under the level ruler belongs to it.
    const QRect wave(inner.left(), inner.top(), inner.width() - kRuler, inner.height() - kRuler);
    const QRect level(wave.right() + 1, inner.top(), kRuler, wave.height());
    const QRect time(inner.left(), wave.bottom() + 1, inner.width(), kRuler);
    p.fillRect(level, color(CColorScheme::LevelRulerBackground));
    DrawTicks(p, level, true, color(CColorScheme::LevelRulerText));
    p.fillRect(time, color(CColorScheme::TimeRulerBackground));
    DrawTicks(p, time, false, color(CColorScheme::TimeRulerText));

    // In a very small widget the rulers are still drawn, but there is no room for a wave.
    if (wave.width() <= 0 || wave.height() <= 0) return;
    p.setClipRect(wave);
    // For a width of 138 the band runs from offset 34 up to, but not including, 103.
    const int bandLeft = wave.left() + wave.width() / 4, bandRight = wave.left() + wave.width() * 3 / 4;
    p.fillRect(QRect(bandLeft, wave.top(), bandRight - bandLeft, wave.height()), color(CColorScheme::SelectionBackground));
    const int middle = wave.top() + wave.height() / 2;
    p.setPen(color(CColorScheme::CentreLine));
    p.drawLine(wave.left(), middle, wave.right(), middle);
    p.setPen(color(CColorScheme::EndLine));
    p.drawLine(wave.right(), wave.top(), wave.right(), wave.bottom());

    // The curve swings 0.4 of the height to either side, 35.2 pixels for a height of 88, and so
    // keeps clear of the edges.
    const double amplitude = wave.height() * 0.4;
    QPointF last(wave.left(), middle);
    // Width 0 is a cosmetic pen, one pixel wide at any scale.
    const QPen outside(color(CColorScheme::WaveOutside), 0), inside(color(CColorScheme::WaveInside), 0);
    for (int i = 1; i <= kSegments; ++i) {
        const double x = wave.left() + static_cast<double>(wave.width()) * i / kSegments;
        // Subtracted because y grows downwards. 4π over 600 segments makes 300 segments a period,
        // with the first crest at i = 75.
        const QPointF next(x, middle - amplitude * std::sin(4.0 * M_PI * i / kSegments));
        // The end point of a segment decides its colour, with the same half-open limits as the
        // band.
        p.setPen(x >= bandLeft && x < bandRight ? inside : outside);
        p.drawLine(last, next);
        last = next;
    }
}

} // namespace velar
