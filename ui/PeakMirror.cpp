/*
 * Keeps a flat copy of a sound's per-block peaks and finds the extremes of a block range in it.
 * Sync has to fill the copy before Extremes reads it, because the clamping there needs at least
 * one block.
 */
#include "ui/PeakMirror.h"

#include <algorithm>
#include <cstdint>

#include "wave/WaveBuffer.h"

namespace velar {

void CPeakMirror::Sync(const CWaveBuffer& sound)
{
    // Samples changed in place alter neither length nor pointer, so only Invalidate forces a new
    // copy then.
    if (m_bValid && m_nFrames == sound.GetFrameCount() && m_pData == sound.GetData()) return;
    const CWavePeakCache& peaks = sound.Peaks();
    m_nBlocks = peaks.GetBlockCount();
    for (int c = 0; c < 2; ++c) {
        m_min[c].resize(static_cast<size_t>(m_nBlocks));
        m_max[c].resize(static_cast<size_t>(m_nBlocks));
        for (int b = 0; b < m_nBlocks; ++b) {
            m_min[c][static_cast<size_t>(b)] = peaks.GetMin(c, b);
            m_max[c][static_cast<size_t>(b)] = peaks.GetMax(c, b);
        }
    }
    m_nFrames = sound.GetFrameCount();
    m_pData = sound.GetData();
    m_bValid = true;
}

void CPeakMirror::Extremes(int channel, int first, int last, int& max, int& min) const
{
    const size_t c = channel == 1 ? 1 : 0;
    // Blocks 2 to 40 give b = 2 and end = 41: two rounds of 16 reach 34, and the second loop takes
    // the other seven.
    size_t b = static_cast<size_t>(std::clamp(first, 0, m_nBlocks - 1));
    const size_t end = static_cast<size_t>(std::clamp(last, 0, m_nBlocks - 1)) + 1;
    const int16_t* hi = m_max[c].data();
    const int16_t* lo = m_min[c].data();
    // A fixed number of lanes, so the compiler makes packed min and max of the inner loop.
    constexpr size_t kLanes = 16;
    int16_t h[kLanes], l[kLanes];
    for (size_t k = 0; k < kLanes; ++k) {
        h[k] = INT16_MIN;
        l[k] = INT16_MAX;
    }
    for (; b + kLanes <= end; b += kLanes)
        for (size_t k = 0; k < kLanes; ++k) {
            h[k] = hi[b + k] > h[k] ? hi[b + k] : h[k];
            l[k] = lo[b + k] < l[k] ? lo[b + k] : l[k];
        }
    for (; b < end; ++b) {
        h[0] = hi[b] > h[0] ? hi[b] : h[0];
        l[0] = lo[b] < l[0] ? lo[b] : l[0];
    }
    for (size_t k = 0; k < kLanes; ++k) {
        // Results merge into the caller's max and min, so both must be initialised beforehand.
        max = std::max(max, static_cast<int>(h[k]));
        min = std::min(min, static_cast<int>(l[k]));
    }
}

} // namespace velar
