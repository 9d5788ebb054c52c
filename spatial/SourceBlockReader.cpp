#include "spatial/SourceBlockReader.h"

#include <algorithm>
#include <cstring>

#include "wave/WaveBuffer.h"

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
    for (int64_t i = 0; i < available; ++i) fresh[i] = static_cast<float>(m_sound.GetSample(0, static_cast<int>(first + i)));
    std::fill(fresh + available, fresh + kNew, 0.0f);
    return m_input.data();
}

} // namespace velar
