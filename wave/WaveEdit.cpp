// Range operations of CWaveBuffer: delete, insert, overwrite and mix.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int64_t kLargestSound = std::numeric_limits<int32_t>::max();

// Sample values and their storage: 16-bit samples are themselves, 8-bit ones byte − 128.
// Storing holds a value to the range (an overshoot saturates, it does not wrap into a click of
// the other sign); clamping before the conversion truncates toward zero as well.
inline double ValueOf(int16_t s) { return s; }
inline double ValueOf(uint8_t b) { return static_cast<int>(b) - 128; }
inline void Store(int16_t& s, double v) { s = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }
inline void Store(uint8_t& b, double v) { b = static_cast<uint8_t>(static_cast<int>(std::clamp(v, -128.0, 127.0)) + 128); }

// A 16-bit sample where the machine's own order is not the files' (little-endian) one.
struct Le16 {
    uint8_t b[2];
};
inline double ValueOf(Le16 s) { return static_cast<int16_t>(ReadLE16(s.b)); }
inline void Store(Le16& s, double v) { WriteLE16(s.b, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)))); }
using Sample16 = std::conditional_t<std::endian::native == std::endian::little, int16_t, Le16>;

// One run of sample indices from … to − 1 of the region; out and source both start at the
// region's first sample. What takes part is fixed per run so the loop stays branch-free.
template <typename T, bool kSource, bool kSound, bool kRamps>
void MixRun(T* out, const T* source, int64_t from, int64_t to, const MixRamp& sourceLevel, const MixRamp& soundLevel)
{
    const double sg = sourceLevel.start, dg = soundLevel.start;
    for (int64_t i = from; i < to; ++i) {
        double v = 0.0;
        if constexpr (kSource) v += ValueOf(source[i]) * (kRamps ? sourceLevel.At(i) : sg);
        if constexpr (kSound) v += ValueOf(out[i]) * (kRamps ? soundLevel.At(i) : dg);
        Store(out[i], v);
    }
}

template <typename T, bool kRamps>
void MixRegion(T* out, const T* source, int64_t both, int64_t soundOnlyEnd, int64_t sourceOnlyEnd, const MixRamp& sl, const MixRamp& dl)
{
    MixRun<T, true, true, kRamps>(out, source, 0, both, sl, dl);
    MixRun<T, false, true, kRamps>(out, source, both, soundOnlyEnd, sl, dl);
    MixRun<T, true, false, kRamps>(out, source, both, sourceOnlyEnd, sl, dl);
}

template <typename T>
void Mix(uint8_t* out, const uint8_t* source, int64_t both, int64_t soundOnlyEnd, int64_t sourceOnlyEnd, const MixRamp& sl, const MixRamp& dl)
{
    // The blocks come from malloc and every 16-bit sample starts on an even byte.
    T* o = reinterpret_cast<T*>(out);
    const T* s = reinterpret_cast<const T*>(source);
    if (sl.IsConstant() && dl.IsConstant())
        MixRegion<T, false>(o, s, both, soundOnlyEnd, sourceOnlyEnd, sl, dl);
    else
        MixRegion<T, true>(o, s, both, soundOnlyEnd, sourceOnlyEnd, sl, dl);
}

} // namespace

bool CWaveBuffer::DeleteRange(int startFrame, int endFrame)
{
    const int frames = GetFrameCount();
    const int s = std::clamp(std::min(startFrame, endFrame), 0, frames);
    const int e = std::clamp(std::max(startFrame, endFrame), 0, frames);
    return s != e && ReplaceFrames(s, e, 0, [](uint8_t*) {}) >= 0;
}

int CWaveBuffer::InsertFrames(int frame, int frames, const std::function<void(uint8_t* gap)>& fill)
{
    frame = std::clamp(frame, 0, GetFrameCount());
    return ReplaceFrames(frame, frame, frames, fill);
}

int CWaveBuffer::InsertFrames(int frame, const uint8_t* bytes, int frames)
{
    const size_t n = static_cast<size_t>(std::max(frames, 0)) * m_format.blockAlign;
    return InsertFrames(frame, frames, [bytes, n](uint8_t* gap) { std::memcpy(gap, bytes, n); });
}

int CWaveBuffer::ReplaceFrames(int startFrame, int endFrame, int frames, const std::function<void(uint8_t* gap)>& fill)
{
    const int oldFrames = GetFrameCount();
    const int s = std::clamp(std::min(startFrame, endFrame), 0, oldFrames);
    const int e = std::clamp(std::max(startFrame, endFrame), 0, oldFrames);
    frames = std::max(frames, 0);
    if (s == e && frames == 0) return s;
    const int64_t align = m_format.blockAlign;
    const int64_t oldSize = m_nDataSize;
    const int64_t newSize = oldSize + (static_cast<int64_t>(frames) - (e - s)) * align;
    if (align <= 0 || newSize > kLargestSound) return -1;
    // Growing asks for the memory before anything moves, so a refusal changes nothing.
    if (newSize > oldSize && !ReallocData(newSize)) return -1;
    uint8_t* data = m_pData.get();
    std::memmove(data + (s + static_cast<int64_t>(frames)) * align, data + e * align, static_cast<size_t>(oldSize - e * align));
    if (frames > 0) fill(data + s * align);
    if (newSize < oldSize) ReallocData(newSize); // a refused shrink keeps the larger block, which holds everything
    SetDataSize(static_cast<int>(newSize));
    UpdateDuration();
    m_pPeaks->UpdateFrom(s);
    if (s == e) {
        m_markers.ShiftMarkers(s, frames, 0);
    } else {
        m_markers.RemoveMarkersInRange(s, e);
        if (frames >= e - s)
            m_markers.ShiftMarkers(e, frames - (e - s), 0);
        else
            m_markers.ShiftMarkers(e, (e - s) - frames, 1);
    }
    m_bModified = true;
    return s + frames;
}

int CWaveBuffer::OverwriteFrames(int frame, const uint8_t* bytes, int frames)
{
    const int total = GetFrameCount();
    frame = std::clamp(frame, 0, total);
    const int n = std::clamp(frames, 0, total - frame);
    if (n == 0) return 0;
    const int64_t align = m_format.blockAlign;
    std::memcpy(m_pData.get() + frame * align, bytes, static_cast<size_t>(n * align));
    m_pPeaks->UpdateBlocks(frame / CWavePeakCache::kBlockFrames, (frame + n - 1) / CWavePeakCache::kBlockFrames + 1);
    m_bModified = true;
    return n;
}

bool CWaveBuffer::MixFrames(int startFrame, int lengthFrames, const CWaveBuffer& source, const MixRamp& sourceLevel, const MixRamp& soundLevel)
{
    const int frames = GetFrameCount();
    const int channels = m_nChannels;
    const int bytes = m_nBytesPerSample;
    if (frames == 0 || lengthFrames <= 0 || !source.HasData() || source.m_nChannels != channels || source.m_nBytesPerSample != bytes ||
        (bytes != 1 && bytes != 2))
        return false;
    const int start = std::clamp(startFrame, 0, frames);
    // Beyond the sound's end only the source has samples, so the sound grows at most to its end.
    const int64_t soundFrames = frames - start;
    const int64_t length = std::min<int64_t>(lengthFrames, std::max<int64_t>(soundFrames, source.GetFrameCount()));
    const int64_t newFrames = std::max<int64_t>(frames, start + length);
    const int64_t align = m_format.blockAlign;
    if (newFrames * align > kLargestSound) return false;
    if (newFrames > frames && !ReallocData(newFrames * align)) return false;

    // Sample indices of the region: both take part up to the first end, then whichever is left.
    const int64_t n = length * channels;
    const int64_t soundN = std::min(n, soundFrames * channels);
    const int64_t sourceN = std::min(n, static_cast<int64_t>(source.GetFrameCount()) * channels);
    const int64_t both = std::min(soundN, sourceN);
    uint8_t* out = m_pData.get() + start * align;
    if (bytes == 2)
        Mix<Sample16>(out, source.GetData(), both, soundN, sourceN, sourceLevel, soundLevel);
    else
        Mix<uint8_t>(out, source.GetData(), both, soundN, sourceN, sourceLevel, soundLevel);

    constexpr int kBlock = CWavePeakCache::kBlockFrames;
    if (newFrames > frames) {
        SetDataSize(static_cast<int>(newFrames * align));
        UpdateDuration();
        m_pPeaks->UpdateFrom(start);
    } else {
        m_pPeaks->UpdateBlocks(start / kBlock, static_cast<int>((start + length - 1) / kBlock + 1));
    }
    m_bModified = true;
    return true;
}

} // namespace velar
