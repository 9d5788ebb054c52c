/*
 * Declares the modulator dialog, which holds two sets of controls beside the settings they edit.
 */
#pragma once
#include "ui/effects/EffectDialog.h"

class QLineEdit;
class QScrollBar;

namespace velar {

class CEffectField;
class CUpDownControl;

/// "Modulator": two oscillators, each with its frequency, start delay and amplitude.
class CModulatorDlg : public CEffectDialog {
    Q_OBJECT
public:
    explicit CModulatorDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent = nullptr);
    EffectFactory Factory() const override { return FactoryOf(m_params); }
    const CModulatorParams& Params() const { return m_params; }

protected:
    void ResetControls() override;
    bool ReadFields() override;

private:
    // The widgets of one oscillator; Qt deletes them with their group box, not this struct.
    struct Oscillator {
        QScrollBar* frequency;
        QLineEdit* readout;
        CEffectField* delay;
        CUpDownControl* delaySpin;
        CEffectField* amplitude;
        CUpDownControl* amplitudeSpin;
    };

    // The controls' handlers hold references into this object, so assign to it in place.
    CModulatorParams m_params;
    Oscillator m_controls[2] = {};
};

} // namespace velar
