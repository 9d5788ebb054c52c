/*
 * Caches the painted wave area behind a key of what it shows. KeyOf gathers the key, and Image
 * repaints when it differs from the stored one. The key passed to Image must describe the same
 * sound, geometry, layout and settings as the other arguments, because those are used for painting
 * but not compared.
 */
#include "ui/view/WaveImage.h"

#include <functional>
#include <string>

#include "ui/view/ViewLayout.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// Folds number, position and text into one value that also depends on the record order; a change
// to another marker field does not cause a repaint.
uint64_t MarkerSignature(const MarkerList& markers)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const MarkerRecord& m : markers.Records()) {
        mix(m.number);
        mix(m.position);
        mix(std::hash<std::string>{}(m.text));
    }
    return h;
}

bool Same(const ScrollAxis& a, const ScrollAxis& b) { return a.range == b.range && a.page == b.page && a.pos == b.pos; }

} // namespace

bool CWaveImage::Key::operator==(const Key& o) const
{
    return data == o.data && frames == o.frames && channels == o.channels && bits == o.bits && width == o.width &&
           height == o.height && Same(time, o.time) && Same(level, o.level) && marks.selStart == o.marks.selStart &&
           marks.selEnd == o.marks.selEnd && marks.cursor == o.marks.cursor && content == o.content && settings == o.settings &&
           markers == o.markers;
}

CWaveImage::Key CWaveImage::KeyOf(const CWaveBuffer& sound, const CViewGeometry& geometry, const CViewLayout& layout,
                                  const WaveMarks& marks, uint64_t content, uint64_t settings)
{
    Key k;
    // Just the block's address is compared, so samples edited in place show up through the content
    // counter.
    k.data = sound.GetData();
    k.frames = sound.GetFrameCount();
    k.channels = sound.GetChannels();
    k.bits = sound.GetBitsPerSample();
    k.width = layout.wave.width();
    k.height = layout.wave.height();
    k.time = geometry.time;
    k.level = geometry.level;
    k.marks = marks;
    k.content = content;
    k.settings = settings;
    k.markers = MarkerSignature(sound.Markers());
    return k;
}

const QImage& CWaveImage::Image(const Key& key, const CWaveBuffer& sound, const CViewGeometry& geometry, const CViewLayout& layout,
                                const CViewSettings& settings)
{
    // m_bValid forces the first paint, even if the key equals a default one.
    if (m_bValid && key == m_key) return m_image;
    CWavePainter(sound, geometry, layout, settings).Paint(m_image, key.marks);
    m_key = key;
    m_bValid = true;
    return m_image;
}

} // namespace velar
