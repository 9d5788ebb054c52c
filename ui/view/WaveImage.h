#pragma once
#include <QImage>
#include <cstdint>

#include "ui/view/ViewGeometry.h"
#include "ui/view/WavePainter.h"

namespace velar {

class CWaveBuffer;
struct CViewLayout;
struct CViewSettings;

/// The view's off-screen image of its wave area, drawn again only when something it shows
/// changed: the sound's block, length or format, the geometry, the selection and cursor, the
/// markers, the settings, or the content (the view's count of InvalidateView calls). So the
/// play cursor, the seeker lines and the rulers repaint without drawing the waveform again.
class CWaveImage {
public:
    /// Everything the image is drawn from.
    struct Key {
        const void* data = nullptr;
        int frames = 0, channels = 0, bits = 0, width = 0, height = 0;
        ScrollAxis time, level;
        WaveMarks marks;
        uint64_t content = 0, settings = 0, markers = 0;
        bool operator==(const Key& o) const;
    };

    /// The key of what a view shows now; content and settings are the view's counters.
    static Key KeyOf(const CWaveBuffer& sound, const CViewGeometry& geometry, const CViewLayout& layout, const WaveMarks& marks,
                     uint64_t content, uint64_t settings);

    /// The image for the key, drawn anew when the key differs from the last one.
    const QImage& Image(const Key& key, const CWaveBuffer& sound, const CViewGeometry& geometry, const CViewLayout& layout,
                        const CViewSettings& settings);

private:
    QImage m_image;
    Key m_key;
    bool m_bValid = false;
};

} // namespace velar
