// Range operations of CWaveBuffer: delete, insert, overwrite and mix.
#include <algorithm>
#include <cstring>
#include <limits>

#include "wave/MixKernel.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int64_t kLargestSound = std::numeric_limits<int32_t>::max();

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
    const int64_t newFrames = newSize / align;
    const int64_t to = s + static_cast<int64_t>(frames); // where the frames after the range go
    const int64_t tail = oldFrames - e;
    SetDataSize(static_cast<int>(newSize)); // the summary counts the new frames; a shrink keeps its block until the end
    uint8_t* data = m_pData.get();
    // The frames after the range move in pieces of whole summary blocks (of their new places),
    // each summed up while it is still in the cache: one pass over the bytes that move.
    constexpr int64_t kBlock = CWavePeakCache::kBlockFrames, kPiece = 64 * kBlock;
    auto movePiece = [&](int64_t a, int64_t b) { // new frames a … b − 1
        std::memmove(data + a * align, data + (a - to + e) * align, static_cast<size_t>((b - a) * align));
        m_pPeaks->UpdateBlocks(static_cast<int>(a / kBlock), static_cast<int>((b - 1) / kBlock + 1));
    };
    if (tail > 0 && to < e) {
        for (int64_t a = to; a < to + tail;) {
            const int64_t b = std::min(to + tail, (a / kPiece + 1) * kPiece);
            movePiece(a, b);
            a = b;
        }
    } else if (tail > 0 && to > e) {
        for (int64_t b = to + tail; b > to;) {
            const int64_t a = std::max(to, (b - 1) / kPiece * kPiece);
            movePiece(a, b);
            b = a;
        }
    }
    if (frames > 0) fill(data + s * align);
    if (newSize < oldSize) ReallocData(newSize); // a refused shrink keeps the larger block, which holds everything
    UpdateDuration();
    // The blocks of the new frames and the one the range starts in, and the summary's last entry.
    m_pPeaks->UpdateBlocks(static_cast<int>(s / kBlock), static_cast<int>(to / kBlock + 1));
    m_pPeaks->UpdateBlocks(static_cast<int>(newFrames / kBlock), static_cast<int>(newFrames / kBlock + 1));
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

    if (newFrames > frames) {
        SetDataSize(static_cast<int>(newFrames * align));
        UpdateDuration();
    }

    // Sample indices of the region: both take part up to the first end, then whichever is left.
    const int64_t n = length * channels;
    const MixSpans spans{std::min(std::min(n, soundFrames * channels), static_cast<int64_t>(source.GetFrameCount()) * channels),
                         std::min(n, soundFrames * channels), std::min(n, static_cast<int64_t>(source.GetFrameCount()) * channels)};
    uint8_t* out = m_pData.get() + start * align;
    // In pieces of whole summary blocks, each summed up while it is still in the cache.
    constexpr int64_t kBlock = CWavePeakCache::kBlockFrames, kPiece = 64 * kBlock;
    for (int64_t f = start; f < start + length;) {
        const int64_t next = std::min(start + length, (f / kPiece + 1) * kPiece);
        const int64_t from = (f - start) * channels, to = (next - start) * channels;
        if (bytes == 2)
            MixSamples16(out, source.GetData(), spans, from, to, sourceLevel, soundLevel);
        else
            MixSamples8(out, source.GetData(), spans, from, to, sourceLevel, soundLevel);
        m_pPeaks->UpdateBlocks(static_cast<int>(f / kBlock), static_cast<int>((next - 1) / kBlock + 1));
        f = next;
    }
    m_pPeaks->UpdateBlocks(static_cast<int>(newFrames / kBlock), static_cast<int>(newFrames / kBlock + 1));
    m_bModified = true;
    return true;
}

} // namespace velar
