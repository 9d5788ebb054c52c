#pragma once
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;
class QRect;

namespace velar {

class CWaveBuffer;
class CViewGeometry;
struct CViewLayout;
struct CViewSettings;
struct MarkerRecord;

/// A marker tag as the marker strip shows it: its wave-area column, frame and number.
struct MarkerTag {
    int x = 0;
    int frame = 0;
    uint32_t number = 0;
    int index = 0; ///< place in the sound's marker list (numbers may repeat after a load)
};

/// The markers of a sound in the view: for every marker whose column lies in the wave area,
/// in list order, a dotted line through the wave area with the label "%s %s" (the text and
/// the position in the status format) and a tag in the marker strip, all in colour slot 2.
/// A marker beyond the end of the sound (only a file can bring one) is left out; the markers
/// after it are shown.
class CMarkerPainter {
public:
    static constexpr int kTagWidth = 10;
    static constexpr int kTagHeight = 6;
    /// The label starts this far right of the line.
    static constexpr int kLabelGap = 5;

    CMarkerPainter(const CWaveBuffer& sound, const CViewGeometry& geometry, const CViewLayout& layout,
                   const CViewSettings& settings)
        : m_sound(sound), m_geo(geometry), m_layout(layout), m_settings(settings)
    {
    }

    /// The tags of the markers in the wave area, in list order.
    std::vector<MarkerTag> Tags() const;
    /// The tag under a column of the marker strip, or nullptr (the last drawn wins).
    static const MarkerTag* TagAt(const std::vector<MarkerTag>& tags, int x);

    /// The lines and labels, into the wave-area image.
    void PaintLines(QPainter& painter) const;
    /// The tags, into the marker strip (view coordinates).
    void PaintTags(QPainter& painter) const;

    /// "%s %s": the marker's text and its position in the status format.
    QString Label(const MarkerRecord& marker) const;

private:
    const CWaveBuffer& m_sound;
    const CViewGeometry& m_geo;
    const CViewLayout& m_layout;
    const CViewSettings& m_settings;
};

} // namespace velar
