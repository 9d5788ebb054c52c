#pragma once
#include "ui/effects/EffectDialog.h"

class QLineEdit;

namespace velar {

class CDynamicsGraph;

/// "Dynamics": the transfer curve dragged in its graph, with the threshold and both slopes
/// read out beside it.
class CDynamicsDlg : public CEffectDialog {
    Q_OBJECT
public:
    explicit CDynamicsDlg(CSoundDoc& doc, int selStart, int selEnd, QWidget* parent = nullptr);
    EffectFactory Factory() const override { return FactoryOf(m_params); }
    const CDynamicsParams& Params() const { return m_params; }
    CDynamicsGraph* Graph() const { return m_graph; }

protected:
    void ResetControls() override;

private:
    void CurveChanged();

    CDynamicsParams m_params;
    CDynamicsGraph* m_graph = nullptr;
    QLineEdit* m_threshold = nullptr;
    QLineEdit* m_above = nullptr;
    QLineEdit* m_below = nullptr;
};

} // namespace velar
