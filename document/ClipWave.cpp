#include "document/ClipWave.h"

#include <cstring>
#include <limits>

namespace velar {

ClipWave& ClipWave::Instance()
{
    static ClipWave store;
    return store;
}

bool ClipWave::Take(const WaveFormat& format, uint32_t dataSize, const uint8_t* samples)
{
    const int channels = format.channels;
    const int bits = format.bitsPerSample;
    if (format.formatTag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
        format.blockAlign != bits / 8 * channels || format.samplesPerSec == 0)
        return false;
    const uint32_t frames = dataSize / format.blockAlign;
    if (frames == 0 || static_cast<uint64_t>(frames) * format.blockAlign > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;

    if (samples) {
        if (!m_wave.Create(channels, bits, static_cast<int>(format.samplesPerSec), static_cast<int>(frames))) {
            Reset();
            return false;
        }
        std::memcpy(m_wave.GetData(), samples, static_cast<size_t>(m_wave.GetDataSize()));
    } else {
        m_wave.Clear();
    }
    m_bValid = true;
    m_nSamplesPerSec = format.samplesPerSec;
    m_nBitsPerSample = bits;
    m_nBytesPerSample = bits == 8 ? 1 : 2;
    m_nAvgBytesPerSec = format.avgBytesPerSec;
    m_nChannels = channels;
    m_nBlockAlign = format.blockAlign;
    m_nDataSize = frames * format.blockAlign;
    return true;
}

void ClipWave::Reset()
{
    m_wave.Clear();
    m_bValid = false;
    m_nSamplesPerSec = 0;
    m_nBytesPerSample = m_nBitsPerSample = m_nChannels = m_nBlockAlign = 0;
    m_nAvgBytesPerSec = m_nDataSize = 0;
}

void ClipWave::TakeFormatOfWave()
{
    m_nSamplesPerSec = static_cast<uint32_t>(m_wave.GetRate());
    m_nBitsPerSample = m_wave.GetBitsPerSample();
    m_nBytesPerSample = m_wave.GetBytesPerSample();
    m_nChannels = m_wave.GetChannels();
    m_nBlockAlign = m_wave.GetBlockAlign();
    m_nDataSize = static_cast<uint32_t>(m_wave.GetDataSize());
    m_nAvgBytesPerSec = static_cast<uint32_t>(m_wave.GetAvgBytesPerSec());
}

void ClipWave::SetSampleRate(int rate)
{
    if (!m_bValid || rate <= 0) return;
    m_nSamplesPerSec = static_cast<uint32_t>(rate);
    m_nAvgBytesPerSec = m_nSamplesPerSec * static_cast<uint32_t>(m_nBlockAlign);
    if (HasData()) m_wave.SetSampleRate(rate);
}

void ClipWave::ConvertBits(int bits)
{
    if (!m_bValid || bits == m_nBitsPerSample || (bits != 8 && bits != 16)) return;
    if (HasData()) {
        m_wave.ConvertBits(bits);
        if (m_wave.GetBitsPerSample() == bits) TakeFormatOfWave();
        return;
    }
    const uint64_t dataSize = uint64_t{m_nDataSize} * static_cast<uint64_t>(bits) / static_cast<uint64_t>(m_nBitsPerSample);
    if (dataSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return;
    m_nDataSize = static_cast<uint32_t>(dataSize);
    m_nBitsPerSample = bits;
    m_nBytesPerSample = bits / 8;
    m_nBlockAlign = m_nBytesPerSample * m_nChannels;
    m_nAvgBytesPerSec = m_nSamplesPerSec * static_cast<uint32_t>(m_nBlockAlign);
}

void ClipWave::ConvertChannels(int channels, int mode)
{
    if (!m_bValid || channels == m_nChannels || (channels != 1 && channels != 2)) return;
    if (HasData()) {
        m_wave.ConvertChannels(channels, mode);
        if (m_wave.GetChannels() == channels) TakeFormatOfWave();
        return;
    }
    const uint64_t dataSize = uint64_t{m_nDataSize} * static_cast<uint64_t>(channels) / static_cast<uint64_t>(m_nChannels);
    if (dataSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return;
    m_nDataSize = static_cast<uint32_t>(dataSize);
    m_nChannels = channels;
    m_nBlockAlign = m_nBytesPerSample * channels;
    m_nAvgBytesPerSec = m_nSamplesPerSec * static_cast<uint32_t>(m_nBlockAlign);
}

} // namespace velar
