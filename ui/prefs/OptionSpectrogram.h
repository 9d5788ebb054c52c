#pragma once
#include "ui/prefs/OptionPage.h"

class QComboBox;
class QRadioButton;
class QSpinBox;

namespace velar {

/// The "Spectrogram" page: the transform's window (a size from 256 to 8192 frames, the hop a
/// quarter of it, Hann or Blackman-Harris), the levels the colours span (range and gain in dB)
/// and the frequency scale of the views that show a spectrogram.
class COptionSpectrogram : public COptionPage {
    Q_OBJECT
public:
    COptionSpectrogram();

    QComboBox* SizeBox() const { return m_size; }
    QComboBox* ShapeBox() const { return m_shape; }
    QSpinBox* RangeBox() const { return m_range; }
    QSpinBox* GainBox() const { return m_gain; }
    QRadioButton* LinearButton() const { return m_linear; }
    QRadioButton* LogButton() const { return m_logarithmic; }

protected:
    void OnInitPage() override;
    bool OnApply() override;

private:
    QComboBox* m_size;
    QComboBox* m_shape;
    QSpinBox* m_range;
    QSpinBox* m_gain;
    QRadioButton* m_linear;
    QRadioButton* m_logarithmic;
};

} // namespace velar
