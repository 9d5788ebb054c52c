#pragma once
#include <QString>
#include <vector>

class QPainter;

namespace velar {

class CWaveBuffer;
class CViewGeometry;
struct CViewLayout;
struct CViewSettings;

/// One tick of a ruler: its column (time ruler, wave-area x) or row (level ruler, view y),
/// whether it is a long one, and its label (empty for none).
struct RulerTick {
    int pos = 0;
    bool major = false;
    QString label;
};

/// The time ruler below the marker strip and the level ruler right of the wave area.
///
/// The time ruler (background slot 11, ticks and labels slot 9) labels positions in the
/// status format, at the smallest round step whose labels do not run into each other, with
/// five short ticks between two labels where they stand apart far enough. The level ruler
/// (background slot 13, ticks and labels slot 10) has a tick every half scale ÷ 10, 20, 50
/// or 100 by the level zoom factor (at most 5, 10, 15 or above), every fifth tick long and
/// labelled in percent of the half scale.
class CRulerPainter {
public:
    static constexpr int kLongTick = 5;
    static constexpr int kShortTick = 2;

    CRulerPainter(const CWaveBuffer& sound, const CViewGeometry& geometry, const CViewLayout& layout,
                  const CViewSettings& settings)
        : m_sound(sound), m_geo(geometry), m_layout(layout), m_settings(settings)
    {
    }

    /// The time ruler; seekX ≥ 0 draws the seeker line at that wave-area column (slot 7).
    void PaintTimeRuler(QPainter& painter, int seekX = -1) const;
    /// The level ruler; seekY ≥ 0 draws the seeker line at that row (slot 7).
    void PaintLevelRuler(QPainter& painter, int seekY = -1) const;

    std::vector<RulerTick> TimeTicks() const;
    /// The ticks of one lane, rows in view coordinates.
    std::vector<RulerTick> LevelTicks(int lane) const;
    /// The level ruler's step in sample values: half scale ÷ 10, 20, 50 or 100.
    int LevelStep() const;
    /// 10, 20, 50 or 100 by the level zoom factor.
    int LevelDivisor() const;
    /// Frames between two labelled ticks of the time ruler (0 when there are none).
    double TimeStep() const;

private:
    QString PositionText(double frame) const;

    const CWaveBuffer& m_sound;
    const CViewGeometry& m_geo;
    const CViewLayout& m_layout;
    const CViewSettings& m_settings;
};

} // namespace velar
