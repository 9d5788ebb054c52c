#pragma once
#include <QImage>
#include <cstdint>
#include <span>

namespace velar {

class CWaveBuffer;
class CViewGeometry;
struct CViewLayout;
struct CViewSettings;

/// What the wave area shows besides the sound: the selection and the edit cursor, in frames.
struct WaveMarks {
    int selStart = 0;
    int selEnd = 0;
    int cursor = 0;
};

/// Draws the wave area into an image of its size: background, selection background, grid,
/// one waveform per lane (from the peak summary when a column spans 256 frames or more,
/// sample by sample otherwise), end-of-data and centre lines, the marker lines, the bar
/// between stereo lanes and the edit cursor. One pass per pixel column.
class CWavePainter {
public:
    CWavePainter(const CWaveBuffer& sound, const CViewGeometry& geometry, const CViewLayout& layout,
                 const CViewSettings& settings)
        : m_sound(sound), m_geo(geometry), m_layout(layout), m_settings(settings)
    {
    }

    /// Paints the whole wave area; the image is resized to the wave area's size.
    void Paint(QImage& image, const WaveMarks& marks) const;
    /// Over whatever the lanes show: the bar between stereo lanes and the edit cursor.
    void PaintFrame(class QPainter& painter, const WaveMarks& marks) const;

    /// Largest and smallest value of a channel over frames f0 … f1 − 1 as the display finds
    /// them (from the summary for spans of 256 frames or more; the sample scan stops once
    /// both reach full scale).
    void ColumnExtremes(int channel, int f0, int f1, int& max, int& min) const;

    /// Largest maximum and smallest minimum over blocks first … last of a summary channel;
    /// blocks beyond the last one the summary holds take its value. max and min only grow
    /// outward from what they hold.
    static void BlockExtremes(std::span<const int16_t> maxes, std::span<const int16_t> mins, int blocks, int first, int last,
                              int& max, int& min);

private:
    void PaintLane(class QPainter& painter, int lane, const WaveMarks& marks) const;

    const CWaveBuffer& m_sound;
    const CViewGeometry& m_geo;
    const CViewLayout& m_layout;
    const CViewSettings& m_settings;
};

} // namespace velar
