#include "wave/WavePeakCache.h"

#include <algorithm>

#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// One pass over a run of frames of one channel, straight on the stored bytes:
// the view asks for this after every edit, so it must not cost a call per sample.
template <int Bytes>
void Scan(const uint8_t* p, int stride, int frames, int& lo, int& hi)
{
    for (int f = 0; f < frames; ++f, p += stride) {
        int v;
        if constexpr (Bytes == 1)
            v = static_cast<int>(*p) - 128;
        else
            v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

} // namespace

int CWavePeakCache::GetBlockCount() const { return m_sound.GetFrameCount() / kBlockFrames + 1; }

void CWavePeakCache::Build()
{
    for (auto& a : m_min) a.clear();
    for (auto& a : m_max) a.clear();
    UpdateFrom(0);
}

void CWavePeakCache::UpdateFrom(int frame)
{
    const int frames = m_sound.GetFrameCount();
    const int blocks = frames / kBlockFrames + 1;
    const int channels = std::clamp(m_sound.GetChannels(), 1, 2);
    const int bytes = m_sound.GetBytesPerSample();
    const int stride = m_sound.GetBlockAlign();
    const uint8_t* data = m_sound.GetData();
    const int first = std::clamp(frame, 0, frames) / kBlockFrames;

    for (int c = 0; c < 2; ++c) {
        if (static_cast<int>(m_min[c].size()) < blocks) {
            m_min[c].resize(static_cast<size_t>(blocks), 0);
            m_max[c].resize(static_cast<size_t>(blocks), 0);
        }
    }
    for (int c = 0; c < channels; ++c) {
        for (int b = first; b < blocks; ++b) {
            const int start = b * kBlockFrames;
            const int count = std::min(kBlockFrames, frames - start);
            int lo = 0xFFFF, hi = 0;
            if (count > 0 && data && (bytes == 1 || bytes == 2)) {
                lo = 1 << 20;
                hi = -(1 << 20);
                const uint8_t* p = data + static_cast<int64_t>(start) * stride + c * bytes;
                if (bytes == 1)
                    Scan<1>(p, stride, count, lo, hi);
                else
                    Scan<2>(p, stride, count, lo, hi);
            } else if (count > 0) {
                lo = hi = 0;
            }
            m_min[c][static_cast<size_t>(b)] = static_cast<int16_t>(static_cast<uint16_t>(lo));
            m_max[c][static_cast<size_t>(b)] = static_cast<int16_t>(static_cast<uint16_t>(hi));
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
