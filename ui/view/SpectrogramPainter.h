#pragma once
#include <QImage>

#include "ui/view/WavePainter.h"

namespace velar {

class CSpectrogramCache;
class CViewGeometry;
class CWaveBuffer;
struct CViewLayout;
struct CViewSettings;
struct SpectrogramSettings;

/// Draws the wave area as a spectrogram: one lane per channel, each pixel column the largest
/// levels of the transform's columns it covers (read from the cache: a few entries per column
/// at any zoom), each row the largest of the bins its frequencies hold, through the colour map;
/// columns not computed yet in a flat grey. Over it, as on the waveform: the selection (its
/// columns blended with the selection colour), the end-of-data line, the markers, the bar
/// between stereo lanes and the edit cursor.
class CSpectrogramPainter {
public:
    CSpectrogramPainter(const CWaveBuffer& sound, CSpectrogramCache& cache, const CViewGeometry& geometry, const CViewLayout& layout,
                        const CViewSettings& settings, const SpectrogramSettings& spectrogram)
        : m_sound(sound), m_cache(cache), m_geo(geometry), m_layout(layout), m_settings(settings), m_spectrogram(spectrogram)
    {
    }

    /// Tells the cache what the wave area shows (it computes that first).
    void Want() const;
    /// Paints the whole wave area; the image is resized to the wave area's size.
    void Paint(QImage& image, const WaveMarks& marks) const;

private:
    void PaintLane(QImage& image, int lane, const WaveMarks& marks) const;

    const CWaveBuffer& m_sound;
    CSpectrogramCache& m_cache;
    const CViewGeometry& m_geo;
    const CViewLayout& m_layout;
    const CViewSettings& m_settings;
    const SpectrogramSettings& m_spectrogram;
};

} // namespace velar
