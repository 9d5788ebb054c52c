/*
 * Paints a peak level as a bar cut from a shared colour-scale picture, inside a sunken frame and
 * with optional ticks. The values and the geometry are kept in m_model; the widget converts
 * rectangles and colours and decides what to repaint. SetLevel repaints just the strip the model
 * returns, while paintEvent asks the model for the bar afresh at the current size.
 */
#include "ui/transport/LevelMeter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>

namespace velar {
namespace {

// An empty MeterRect becomes a null QRect, so the isEmpty() tests in SetLevel and paintEvent catch
// it.
QRect ToQRect(const MeterRect& r) { return r.IsEmpty() ? QRect() : QRect(r.left, r.top, r.Width(), r.Height()); }

// Packs red, green and blue and drops the alpha: QColor(255, 255, 0) becomes 0xFFFF00.
uint32_t ToRgb(const QColor& c) { return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue()); }

QColor FromRgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr int kTickLength = 4;

} // namespace

CLevelMeter::CLevelMeter(int controlId, const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("meter%1").arg(controlId));
    setWindowTitle(name);
    setAccessibleName(name);
    // Partial repaints paint over what is there; nothing may be erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    setFont(font);
}

const QImage& CLevelMeter::BarPicture()
{
    // Built once, at the first call, and then shared by all meters.
    static const QImage picture = [] {
        QImage image(CLevelMeterModel::kPictureWidth, CLevelMeterModel::kPictureHeight, QImage::Format_RGB32);
        const std::vector<uint32_t>& pixels = MeterBarPicture();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Format_RGB32 expects the top byte to be 0xFF. The source pixels lie row after row,
            // so with a width of 60, x = 5 in row 2 is pixel 125.
            for (int x = 0; x < image.width(); ++x) line[x] = 0xFF000000u | pixels[size_t(y) * image.width() + x];
        }
        return image;
    }();
    return picture;
}

void CLevelMeter::SetLevel(int peak)
{
    m_lastStrip = ToQRect(m_model.SetLevel(peak, width(), height()));
    if (!m_lastStrip.isEmpty()) update(m_lastStrip);
}

void CLevelMeter::SetType(int type)
{
    m_model.SetType(type);
    update();
}

void CLevelMeter::SetReference(int fullScalePlusOne) { m_model.SetReference(fullScalePlusOne); }

void CLevelMeter::ShowLabels(int labels)
{
    m_model.ShowLabels(labels);
    update();
}

void CLevelMeter::SetBackColor(const QColor& color)
{
    m_model.SetBackColor(ToRgb(color));
    update();
}

void CLevelMeter::SetTickColor(const QColor& color)
{
    m_model.SetTickColor(ToRgb(color));
    update();
}

QImage CLevelMeter::Render()
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    render(&image);
    return image;
}

void CLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width(), h = height();
    painter.fillRect(rect(), FromRgb(m_model.GetBackColor()));
    // The frame needs two pixels each way.
    if (w < 2 || h < 2) return;
    // The sunken frame: shadow above and left, highlight below and right.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, w - 1, 0);
    painter.drawLine(0, 0, 0, h - 1);
    painter.setPen(palette().color(QPalette::Light));
    // Drawn after the shadow, so the bottom left corner turns light; the right line starts at 1
    // and leaves the top right corner dark.
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, 1, w - 1, h - 1);

    const QRect bar = ToQRect(m_model.Bar(w, h));
    const QRect source = ToQRect(m_model.PictureSource(w, h));
    // The picture part is scaled if its size differs from the bar's. Labels follow, so they lie on
    // top.
    if (!bar.isEmpty() && !source.isEmpty()) painter.drawImage(bar, BarPicture(), source);
    if (m_model.GetLabels()) PaintLabels(painter);
}

void CLevelMeter::PaintLabels(QPainter& painter)
{
    const int w = width(), h = height();
    const MeterRect in = CLevelMeterModel::Inner(w, h);
    const QRect inner(in.left, in.top, in.Width(), in.Height());
    const bool vertical = CLevelMeterModel::IsVertical(w, h);
    const QColor tick = FromRgb(m_model.GetTickColor());
    const QFontMetrics metrics(font());
    painter.setPen(tick);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const MeterTick& t : m_model.Ticks(w, h)) {
        const QString label = QString::fromStdString(t.label);
        QRect text;
        if (vertical) {
            // End points are inclusive, so - 1 gives exactly kTickLength pixels. With a font
            // height of 14 and a tick at y = 100, the label covers rows 87 to 100.
            painter.drawLine(t.x, t.y, t.x + kTickLength - 1, t.y);
            // The label stands just above its tick, so the lowest one fits too.
            text = QRect(t.x + kTickLength + 1, t.y - metrics.height() + 1, metrics.horizontalAdvance(label), metrics.height());
        } else {
            painter.drawLine(t.x, t.y, t.x, t.y + kTickLength - 1);
            text = QRect(t.x + 2, t.y + kTickLength, metrics.horizontalAdvance(label), metrics.height());
        }
        // A label that would be cut off is left out, but its tick stays.
        if (inner.contains(text)) painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, label);
    }
}

} // namespace velar
