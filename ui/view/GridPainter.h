#pragma once

class QPainter;

namespace velar {

class CWaveBuffer;
class CViewGeometry;
struct CViewLayout;
struct CViewSettings;

/// The grid of the wave area in colour slot 2: width-grid lines every so many milliseconds
/// along the time axis, height-grid lines every so many percent of the half scale on either
/// side of each lane's centre, or small crosses where the two meet; with "present location"
/// the width grid also marks and labels its lines in seconds.
class CGridPainter {
public:
    CGridPainter(const CWaveBuffer& sound, const CViewGeometry& geometry, const CViewLayout& layout,
                 const CViewSettings& settings)
        : m_sound(sound), m_geo(geometry), m_layout(layout), m_settings(settings)
    {
    }

    void Paint(QPainter& painter) const;

private:
    const CWaveBuffer& m_sound;
    const CViewGeometry& m_geo;
    const CViewLayout& m_layout;
    const CViewSettings& m_settings;
};

} // namespace velar
