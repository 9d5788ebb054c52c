#pragma once
#include "ui/effects/EffectDialog.h"

class QLabel;
class QSlider;

namespace velar {

class CEqualizerCurve;

/// "Graphic EQ": seven band sliders, +40 dB at the top and −40 dB at the bottom, with their
/// gains and the bands' frequencies at the sound's rate, and the response they make.
class CGraphicEqDlg : public CEffectDialog {
    Q_OBJECT
public:
    explicit CGraphicEqDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent = nullptr);
    EffectFactory Factory() const override { return FactoryOf(m_params); }
    const CEqualizerParams& Params() const { return m_params; }

protected:
    void ResetControls() override;

private:
    CEqualizerParams m_params;
    QSlider* m_sliders[CEqualizerParams::kBands] = {};
    QLabel* m_gains[CEqualizerParams::kBands] = {};
    CEqualizerCurve* m_curve = nullptr;
};

} // namespace velar
