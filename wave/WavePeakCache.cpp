#include "wave/WavePeakCache.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <type_traits>

#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int kLanes = 32;

// Minimum and maximum per channel over n interleaved values. Lane k of the accumulators
// only ever sees channel k % channels (kLanes is even), and the fixed lane loop vectorises
// into packed min/max: the summary is rebuilt after every edit and on every load. The
// channel count is a constant so that the lanes fold without a division each.
template <typename T, int channels>
[[gnu::always_inline]] inline void ScanValues(const T* v, int n, int* lo, int* hi)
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
    if (i > 0) {
        // Halves folded onto halves: lanes w apart hold the same channel while w is even.
        for (int w = kLanes / 2; w >= channels; w /= 2)
            for (int k = 0; k < w; ++k) {
                l[k] = l[k + w] < l[k] ? l[k + w] : l[k];
                h[k] = h[k + w] > h[k] ? h[k + w] : h[k];
            }
        for (int c = 0; c < channels; ++c) {
            lo[c] = l[c];
            hi[c] = h[c];
        }
    }
    for (; i < n; ++i) {
        lo[i % channels] = std::min<int>(lo[i % channels], v[i]);
        hi[i % channels] = std::max<int>(hi[i % channels], v[i]);
    }
}

[[gnu::always_inline]] inline void ScanBlock(const uint8_t* p, int frames, int bytes, int channels, int* lo, int* hi)
{
    const int n = frames * channels;
    const auto scan = [&](const auto* v) { channels == 1 ? ScanValues<std::remove_cvref_t<decltype(*v)>, 1>(v, n, lo, hi)
                                                         : ScanValues<std::remove_cvref_t<decltype(*v)>, 2>(v, n, lo, hi); };
    if (bytes == 1) {
        scan(p);
        for (int c = 0; c < channels; ++c) {
            lo[c] -= 128;
            hi[c] -= 128;
        }
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        scan(reinterpret_cast<const int16_t*>(p));
    } else {
        int16_t v[CWavePeakCache::kBlockFrames * 2];
        for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
        scan(static_cast<const int16_t*>(v));
    }
}

// The entries of blocks first … end − 1, each of which holds frames of the sound. Built for
// AVX2 as well (picked at run time, once per call rather than per block): every edit sums up
// the blocks it changed.
__attribute__((target_clones("avx2", "default"))) void ScanBlocks(const uint8_t* data, int first, int end, int frames, int bytes, int channels,
                                                                  int16_t* const* mins, int16_t* const* maxes)
{
    constexpr int kBlock = CWavePeakCache::kBlockFrames;
    for (int b = first; b < end; ++b) {
        const int start = b * kBlock;
        int lo[2], hi[2];
        ScanBlock(data + static_cast<int64_t>(start) * bytes * channels, std::min(kBlock, frames - start), bytes, channels, lo, hi);
        for (int c = 0; c < channels; ++c) {
            mins[c][b] = static_cast<int16_t>(lo[c]);
            maxes[c][b] = static_cast<int16_t>(hi[c]);
        }
    }
}

} // namespace

int CWavePeakCache::GetBlockCount() const { return m_sound.GetFrameCount() / kBlockFrames + 1; }

void CWavePeakCache::Build()
{
    Reset();
    UpdateFrom(0);
}

void PeakChangeMark::Lower(int64_t frame)
{
    int64_t now = firstFrame.load();
    while ((now < 0 || frame < now) && !firstFrame.compare_exchange_weak(now, frame)) {
    }
}

std::shared_ptr<PeakChangeMark> CWavePeakCache::WatchChanges() const
{
    std::erase_if(m_marks, [](const std::weak_ptr<PeakChangeMark>& m) { return m.expired(); });
    auto mark = std::make_shared<PeakChangeMark>();
    m_marks.push_back(mark);
    return mark;
}

// Only reads the list, so the readers' threads may come here side by side.
void CWavePeakCache::NoteChange(int64_t firstFrame) const
{
    for (const auto& weak : m_marks)
        if (const auto mark = weak.lock()) mark->Lower(firstFrame);
}

void CWavePeakCache::Reset()
{
    NoteChange(0);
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
    if (!m_marks.empty()) NoteChange(static_cast<int64_t>(std::max(firstBlock, 0)) * kBlockFrames);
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
    firstBlock = std::max(firstBlock, 0);
    const int withFrames = std::min(endBlock, (frames + kBlockFrames - 1) / kBlockFrames);
    int b = firstBlock;
    if (readable && b < withFrames) {
        int16_t* mins[2] = {m_min[0].data(), m_min[1].data()};
        int16_t* maxes[2] = {m_max[0].data(), m_max[1].data()};
        ScanBlocks(data, b, withFrames, frames, bytes, channels, mins, maxes);
        b = withFrames;
    }
    for (; b < endBlock; ++b) {
        // Samples the summary cannot read count as silence; an entry that covers no frame is empty.
        const bool covers = b < withFrames;
        for (int c = 0; c < channels; ++c) {
            m_min[c][static_cast<size_t>(b)] = covers ? 0 : -1;
            m_max[c][static_cast<size_t>(b)] = 0;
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
