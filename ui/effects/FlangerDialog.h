/*
 * Declares the flanger dialog, whose sliders write into one settings object that Factory() turns
 * into processing.
 */
#pragma once
#include "ui/effects/EffectDialog.h"

class QLabel;
class QSlider;

namespace velar {

/// "Flanger": the largest delay (0.0 … 15.0 ms) and the sweep rate (0.0 … 10.0 Hz).
class CFlangerDlg : public CEffectDialog {
    Q_OBJECT
public:
    explicit CFlangerDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent = nullptr);
    EffectFactory Factory() const override { return FactoryOf(m_params); }
    const CFlangerParams& Params() const { return m_params; }

protected:
    void ResetControls() override;

private:
    // Slider positions in tenths of the shown units. Update it before calling SettingsChanged.
    CFlangerParams m_params;
    QSlider* m_delay = nullptr;
    QSlider* m_modulation = nullptr;
    QLabel* m_delayText = nullptr;
    QLabel* m_modulationText = nullptr;
};

} // namespace velar
