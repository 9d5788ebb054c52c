#pragma once
#include "ui/effects/EffectDialog.h"

class QLabel;
class QSlider;

namespace velar {

/// "Volume": one vertical slider, 300 % at the top, 0 % at the bottom.
class CVolumeDlg : public CEffectDialog {
    Q_OBJECT
public:
    explicit CVolumeDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent = nullptr);
    EffectFactory Factory() const override { return FactoryOf(m_params); }
    const CVolumeParams& Params() const { return m_params; }

protected:
    void ResetControls() override;

private:
    void Show();

    CVolumeParams m_params;
    QSlider* m_slider = nullptr;
    QLabel* m_readout = nullptr;
};

} // namespace velar
