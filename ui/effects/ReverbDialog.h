#pragma once
#include "ui/effects/EffectDialog.h"

class QLabel;
class QScrollBar;

namespace velar {

class CEffectField;
class CUpDownControl;

/// "Reverberation": early reflection and late reverberation times, dry and wet levels, and the
/// number of early reflections.
class CReverbDlg : public CEffectDialog {
    Q_OBJECT
public:
    explicit CReverbDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent = nullptr);
    EffectFactory Factory() const override { return FactoryOf(m_params); }
    const CReverbParams& Params() const { return m_params; }

protected:
    void ResetControls() override;
    bool ReadFields() override;

private:
    struct Bar {
        QScrollBar* bar;
        QLabel* readout;
        int* value;
        bool level; ///< dry or wet: shown in percent
    };

    CReverbParams m_params;
    Bar m_bars[4] = {};
    CEffectField* m_reflections = nullptr;
    CUpDownControl* m_spin = nullptr;
};

} // namespace velar
