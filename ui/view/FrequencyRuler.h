#pragma once
#include <vector>

#include "ui/view/RulerPainter.h"

class QPainter;

namespace velar {

struct CViewLayout;
struct CViewSettings;

/// The vertical ruler of the spectrogram: frequencies from the bottom of each lane to half the
/// rate at its top (CFrequencyAxis), drawn in the level ruler's colours (background slot 13,
/// ticks and labels slot 10), each label beside its long tick.
class CFrequencyRuler {
public:
    CFrequencyRuler(double nyquist, bool logarithmic, const CViewLayout& layout, const CViewSettings& settings)
        : m_nyquist(nyquist), m_log(logarithmic), m_layout(layout), m_settings(settings)
    {
    }

    /// Wide enough for the longest label the rates give ("22.05k") beside its tick.
    static int Width();
    /// The ticks of one lane, rows in view coordinates, lowest frequency first.
    std::vector<RulerTick> Ticks(int lane) const;
    /// The row of a frequency in a lane (view coordinates), −1 outside the axis.
    int RowOf(int lane, double hz) const;
    /// seekY ≥ 0 draws the seeker line at that row (slot 7).
    void Paint(QPainter& painter, int seekY = -1) const;

private:
    double m_nyquist;
    bool m_log;
    const CViewLayout& m_layout;
    const CViewSettings& m_settings;
};

} // namespace velar
