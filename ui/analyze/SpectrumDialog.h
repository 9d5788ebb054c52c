#pragma once
#include <QDialog>
#include <cstdint>

#include "wave/AverageSpectrum.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace velar {

class CSoundView;
class CSpectrumPlot;

/// The Spectrum window (Analyze > Spectrum): the averaged spectrum of the view's selection, or
/// of the whole sound without one, as it was when the window opened (wave/AverageSpectrum.h).
/// The window size and shape compute it again; the axis is logarithmic or linear; the peak
/// under the pointer is named below the plot; Export writes the text the command line writes.
/// The choices are kept for the next window. It closes with the view.
class CSpectrumDialog : public QDialog {
    Q_OBJECT
public:
    explicit CSpectrumDialog(CSoundView& view);

    const AverageSpectrum& Spectrum() const { return m_spectrum; }
    int64_t First() const { return m_first; }
    int64_t End() const { return m_end; }
    CSpectrumPlot* Plot() const { return m_plot; }
    QComboBox* SizeBox() const { return m_size; }
    QComboBox* ShapeBox() const { return m_shape; }
    QCheckBox* LogAxisBox() const { return m_log; }
    QLabel* PeakLabel() const { return m_peakLabel; }
    QPushButton* ExportButton() const { return m_export; }

    /// Writes the spectrum to a file; on failure a message names the file and the reason.
    bool Export(const QString& path);
    /// Asks for a file, then exports to it.
    void ExportAs();

private:
    void Compute();
    void ShowPeak(const SpectrumPeak& peak);

    CSoundView& m_view;
    int64_t m_first = 0, m_end = 0;
    AverageSpectrum m_spectrum;
    CSpectrumPlot* m_plot;
    QComboBox* m_size;
    QComboBox* m_shape;
    QCheckBox* m_log;
    QLabel* m_peakLabel;
    QLabel* m_facts;
    QPushButton* m_export;
};

} // namespace velar
