#include "spatial/SourceBlockReader.h"

#include <algorithm>
#include <cstring>

#include "wave/WaveBuffer.h"
#include "wave/WaveFormat.h"

namespace velar {

CSourceBlockReader::CSourceBlockReader(const CWaveBuffer& sound, int startFrame, int64_t frameCount)
    : m_sound(sound), m_start(startFrame), m_count(frameCount)
{
}

const float* CSourceBlockReader::Read(int64_t f0)
{
    constexpr int kKept = CBlockConvolver::kKept;
    constexpr int kNew = CBlockConvolver::kNew;
    std::memcpy(m_input.data(), m_input.data() + kNew, kKept * sizeof(float));
    float* fresh = m_input.data() + kKept;
    const int64_t available = std::clamp<int64_t>(m_count - f0, 0, kNew);
    const int64_t first = m_start + f0;
    // The first channel read straight from the block, as GetSample reads it: 8-bit bytes are
    // b − 128, 16-bit samples signed little-endian, and nothing beyond the data.
    const uint8_t* data = m_sound.GetData();
    const int64_t align = m_sound.GetBlockAlign(), width = m_sound.GetBytesPerSample();
    int64_t i = 0;
    if (data && align > 0 && (width == 1 || width == 2) && m_sound.GetDataSize() >= width) {
        const int64_t inData = (m_sound.GetDataSize() - width) / align + 1 - first; // frames from first with a sample
        const int64_t n = std::clamp<int64_t>(inData, 0, available);
        if (width == 1)
            for (; i < n; ++i) fresh[i] = static_cast<float>(static_cast<int>(data[(first + i) * align]) - 128);
        else
            for (; i < n; ++i) fresh[i] = static_cast<float>(static_cast<int16_t>(ReadLE16(data + (first + i) * align)));
    }
    for (; i < available; ++i) fresh[i] = static_cast<float>(m_sound.GetSample(0, static_cast<int>(first + i)));
    std::fill(fresh + available, fresh + kNew, 0.0f);
    return m_input.data();
}

} // namespace velar
