#pragma once
#include <QWidget>
#include <array>

#include "effects/EqualizerEffect.h"

namespace velar {

/// The equalizer's response over the audible range for the sliders as they stand: gain in dB
/// against frequency on a logarithmic axis, before the result is levelled.
class CEqualizerCurve : public QWidget {
    Q_OBJECT
public:
    explicit CEqualizerCurve(int rate, QWidget* parent = nullptr);
    void SetGains(const std::array<float, CEqualizerParams::kBands>& gains);
    QSize sizeHint() const override { return {280, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nRate;
    std::array<float, CEqualizerParams::kBands> m_gains{};
};

} // namespace velar
