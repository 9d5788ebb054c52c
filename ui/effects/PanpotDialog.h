#pragma once
#include "ui/effects/EffectDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollBar;

namespace velar {

/// "Panpot/Crossfade": Pan (one position) or Crossfade (from one position to another), each
/// with its group of scroll bars; positions are tenths of a percent toward Left or Right.
class CPanpotDlg : public CEffectDialog {
    Q_OBJECT
public:
    explicit CPanpotDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent = nullptr);
    EffectFactory Factory() const override { return FactoryOf(m_params); }
    const CPanpotParams& Params() const { return m_params; }

    /// A position's read-out: "Left : %5.2f", "Right : %.2f" or "Center".
    static QString PositionText(int position);

protected:
    void ResetControls() override;

private:
    struct Bar {
        QScrollBar* bar;
        QLabel* readout;
        QLabel* percent;
        int* value;
    };
    void ChooseMode(int mode);
    void Arrange();
    void Moved(Bar& bar);
    void ShowPosition(const Bar& bar);

    CPanpotParams m_params;
    QRadioButton* m_pan = nullptr;
    QRadioButton* m_crossfade = nullptr;
    QGroupBox* m_panGroup = nullptr;
    QGroupBox* m_fadeGroup = nullptr;
    QCheckBox* m_nonlinear = nullptr;
    Bar m_bars[3] = {};
};

} // namespace velar
