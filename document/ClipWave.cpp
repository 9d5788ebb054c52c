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
        format.blockAlign != bits / 8 * channels || format.samplesPerSec == 0 || format.samplesPerSec > 0x7FFFFFFF / 4)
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
    m_nSamplesPerSec = format.samplesPerSec;
    m_nBitsPerSample = bits;
    m_nBytesPerSample = bits / 8;
    m_nChannels = channels;
    m_nBlockAlign = format.blockAlign;
    m_nAvgBytesPerSec = m_nSamplesPerSec * static_cast<uint32_t>(m_nBlockAlign);
    m_nDataSize = frames * format.blockAlign;
    return true;
}

void ClipWave::Reset()
{
    m_wave.Clear();
    m_nSamplesPerSec = 0;
    m_nBytesPerSample = m_nBitsPerSample = m_nChannels = m_nBlockAlign = 0;
    m_nAvgBytesPerSec = m_nDataSize = 0;
}

bool ClipWave::FitsSound(const CWaveBuffer& sound) const
{
    return IsValid() && m_nChannels == sound.GetChannels() && m_nBitsPerSample == sound.GetBitsPerSample();
}

bool ClipWave::MatchesSound(const CWaveBuffer& sound) const
{
    return FitsSound(sound) && static_cast<int>(m_nSamplesPerSec) == sound.GetRate();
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

bool ClipWave::SetSampleRate(int rate)
{
    if (!IsValid() || rate <= 0) return false;
    m_wave.SetSampleRate(rate);
    TakeFormatOfWave();
    return true;
}

bool ClipWave::ConvertBits(int bits)
{
    if (!IsValid() || !m_wave.ConvertBits(bits)) return false;
    TakeFormatOfWave();
    return true;
}

bool ClipWave::ConvertChannels(int channels, int mode)
{
    if (!IsValid() || !m_wave.ConvertChannels(channels, mode)) return false;
    TakeFormatOfWave();
    return true;
}

} // namespace velar
