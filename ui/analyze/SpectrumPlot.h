#pragma once
#include <QWidget>

#include "wave/AverageSpectrum.h"

namespace velar {

/// The plot of the Spectrum window: level in dB against frequency, on a logarithmic axis
/// (from the first bin) or a linear one (from 0 Hz) up to half the rate, with a grid and its
/// labels. Under the pointer it marks the peak nearest it (the highest bin within a few pixels,
/// found between bins) and reports it.
class CSpectrumPlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPeakReach = 6; ///< pixels each side of the pointer the peak is looked for in

    explicit CSpectrumPlot(QWidget* parent = nullptr);

    void SetSpectrum(const AverageSpectrum* spectrum);
    void SetLogAxis(bool on);
    bool IsLogAxis() const { return m_bLog; }

    /// Where the curve is drawn, in widget coordinates.
    QRect PlotArea() const;
    /// The frequency at a column of the widget, and back.
    double FrequencyAt(double x) const;
    double XOf(double hz) const;
    /// The row of a level, in widget coordinates.
    double YOf(double db) const;
    /// The peak the pointer at column x points to (bin −1 when none).
    SpectrumPeak PeakAt(int x) const;
    /// The lowest and highest level of the axis.
    double BottomDb() const { return m_bottom; }
    double TopDb() const { return m_top; }

signals:
    /// The pointer moved to another peak, or off the plot (bin −1).
    void peakChanged(const SpectrumPeak& peak);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double LowestHz() const;
    void FitLevels();

    const AverageSpectrum* m_spectrum = nullptr;
    bool m_bLog = true;
    double m_top = 0, m_bottom = -120;
    SpectrumPeak m_peak;
};

} // namespace velar
