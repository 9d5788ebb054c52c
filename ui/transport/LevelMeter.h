#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "audio/LevelMeterModel.h"

namespace velar {

/// One level meter of the play meter bar: the peak of one channel on a dB scale or as a
/// share of full scale, with the colour-scale picture as its bar and optional scale labels.
/// Taller than wide it stands vertically, else it lies horizontally. A new level repaints
/// only the strip between the old and the new end of the bar, so it does not flicker.
class CLevelMeter : public QWidget {
    Q_OBJECT
public:
    /// controlId becomes the object name ("meter16385"); name is the window's name.
    CLevelMeter(int controlId, const QString& name, QWidget* parent);

    /// A peak: 0 … 128 for 8-bit sounds, 0 … 32768 for 16-bit sounds (negative: nothing measured).
    void SetLevel(int peak);
    /// 0 −30 dB, 1 −60 dB, 2 −90 dB, 3 absolute gain.
    void SetType(int type);
    /// Full scale + 1 (256 or 65536).
    void SetReference(int fullScalePlusOne);
    /// 0 hides the labels, any other value shows them.
    void ShowLabels(int labels);
    void SetBackColor(const QColor& color);
    void SetTickColor(const QColor& color);

    const CLevelMeterModel& Model() const { return m_model; }
    /// The strip the last SetLevel asked to repaint (empty when nothing changed).
    QRect LastInvalidated() const { return m_lastStrip; }
    /// The meter as it paints now, at its current size.
    QImage Render();

    /// The 60 × 300 colour scale the bar is cut from.
    static const QImage& BarPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintLabels(QPainter& painter);

    CLevelMeterModel m_model;
    QRect m_lastStrip;
};

} // namespace velar
