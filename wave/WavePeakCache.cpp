#include "wave/WavePeakCache.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int kLanes = 32;

// Minimum and maximum per channel over n interleaved values. Lane k of the accumulators
// only ever sees channel k % channels (kLanes is even), and the fixed lane loop vectorises
// into packed min/max: the summary is rebuilt after every edit and on every load.
template <typename T>
[[gnu::always_inline]] inline void ScanValues(const T* v, int n, int channels, int* lo, int* hi)
{
    T l[kLanes], h[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        l[k] = std::numeric_limits<T>::max();
        h[k] = std::numeric_limits<T>::lowest();
    }
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (int k = 0; k < kLanes; ++k) {
            l[k] = v[i + k] < l[k] ? v[i + k] : l[k];
            h[k] = v[i + k] > h[k] ? v[i + k] : h[k];
        }
    for (int c = 0; c < channels; ++c) {
        lo[c] = std::numeric_limits<int>::max();
        hi[c] = std::numeric_limits<int>::min();
    }
    if (i > 0)
        for (int k = 0; k < kLanes; ++k) {
            lo[k % channels] = std::min<int>(lo[k % channels], l[k]);
            hi[k % channels] = std::max<int>(hi[k % channels], h[k]);
        }
    for (; i < n; ++i) {
        lo[i % channels] = std::min<int>(lo[i % channels], v[i]);
        hi[i % channels] = std::max<int>(hi[i % channels], v[i]);
    }
}

// Built for AVX2 as well (picked at run time): every edit sums up the blocks it changed.
__attribute__((target_clones("avx2", "default"))) void ScanBlock(const uint8_t* p, int frames, int bytes, int channels, int* lo, int* hi)
{
    const int n = frames * channels;
    if (bytes == 1) {
        ScanValues(p, n, channels, lo, hi);
        for (int c = 0; c < channels; ++c) {
            lo[c] -= 128;
            hi[c] -= 128;
        }
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        ScanValues(reinterpret_cast<const int16_t*>(p), n, channels, lo, hi);
    } else {
        int16_t v[CWavePeakCache::kBlockFrames * 2];
        for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
        ScanValues(v, n, channels, lo, hi);
    }
}

} // namespace

int CWavePeakCache::GetBlockCount() const { return m_sound.GetFrameCount() / kBlockFrames + 1; }

void CWavePeakCache::Build()
{
    Reset();
    UpdateFrom(0);
}

void CWavePeakCache::Reset()
{
    for (auto& a : m_min) a.clear();
    for (auto& a : m_max) a.clear();
}

void CWavePeakCache::UpdateFrom(int frame)
{
    const int frames = m_sound.GetFrameCount();
    UpdateBlocks(std::clamp(frame, 0, frames) / kBlockFrames, frames / kBlockFrames + 1);
}

void CWavePeakCache::UpdateBlocks(int firstBlock, int endBlock)
{
    const int frames = m_sound.GetFrameCount();
    const int blocks = frames / kBlockFrames + 1;
    const int channels = std::clamp(m_sound.GetChannels(), 1, 2);
    const int bytes = m_sound.GetBytesPerSample();
    const int stride = m_sound.GetBlockAlign();
    const uint8_t* data = m_sound.GetData();
    const bool readable = data && (bytes == 1 || bytes == 2) && stride == bytes * channels;

    for (int c = 0; c < 2; ++c) {
        if (static_cast<int>(m_min[c].size()) < blocks) {
            m_min[c].resize(static_cast<size_t>(blocks), 0);
            m_max[c].resize(static_cast<size_t>(blocks), 0);
        }
    }
    endBlock = std::min(endBlock, blocks);
    for (int b = std::max(firstBlock, 0); b < endBlock; ++b) {
        const int start = b * kBlockFrames;
        const int count = std::min(kBlockFrames, frames - start);
        int lo[2] = {0xFFFF, 0xFFFF}, hi[2] = {0, 0}; // an entry that covers no frame
        if (count > 0 && readable) {
            ScanBlock(data + static_cast<int64_t>(start) * stride, count, bytes, channels, lo, hi);
        } else if (count > 0) {
            lo[0] = lo[1] = hi[0] = hi[1] = 0;
        }
        for (int c = 0; c < channels; ++c) {
            m_min[c][static_cast<size_t>(b)] = static_cast<int16_t>(static_cast<uint16_t>(lo[c]));
            m_max[c][static_cast<size_t>(b)] = static_cast<int16_t>(static_cast<uint16_t>(hi[c]));
        }
    }
}

int16_t CWavePeakCache::GetMin(int channel, int block) const
{
    if (channel < 0 || channel > 1 || block < 0 || block >= static_cast<int>(m_min[channel].size())) return 0;
    return m_min[channel][static_cast<size_t>(block)];
}

int16_t CWavePeakCache::GetMax(int channel, int block) const
{
    if (channel < 0 || channel > 1 || block < 0 || block >= static_cast<int>(m_max[channel].size())) return 0;
    return m_max[channel][static_cast<size_t>(block)];
}

} // namespace velar
