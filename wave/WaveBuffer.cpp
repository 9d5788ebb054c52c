/*
 * Keeps one sound's sample block, format record, byte size, frame count and duration in step. The
 * order of steps matters: SetWaveFormat supplies blockAlign, SetDataSize divides by it to count
 * frames, AllocData sizes the block from the result, and UpdateDuration comes last, as Create
 * shows. Sample access works out a byte offset from the same fields and checks it against the data
 * size. Marker edits go to the marker list and set the modified mark.
 */
#include "wave/WaveBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/LargeBlock.h"

namespace velar {

// Blocks must come from the malloc family, because ReallocData passes them to std::realloc and
// this releases them with std::free.
void CWaveBuffer::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

CWaveBuffer::CWaveBuffer() : m_pPeaks(std::make_unique<CWavePeakCache>(*this)) {}

CWaveBuffer::CWaveBuffer(const CWaveBuffer& source) : CWaveBuffer() { CopyFrom(source); }

CWaveBuffer::~CWaveBuffer() { Clear(); }

bool CWaveBuffer::Create(int channels, int bitsPerSample, int samplesPerSec, int frames)
{
    // The old block goes before the new one is requested, so a failed Create leaves the sound
    // empty, not as it was.
    FreeData();
    WaveFormat f;
    f.formatTag = 1;
    f.channels = static_cast<uint16_t>(channels);
    f.samplesPerSec = static_cast<uint32_t>(samplesPerSec);
    f.bitsPerSample = static_cast<uint16_t>(bitsPerSample);
    f.blockAlign = static_cast<uint16_t>(bitsPerSample / 8 * channels);
    f.avgBytesPerSec = static_cast<uint32_t>(bitsPerSample / 8) * static_cast<uint32_t>(channels) *
                       static_cast<uint32_t>(samplesPerSec);
    SetWaveFormat(f);
    // The 64-bit product is checked before narrowing: 600,000,000 frames of 4 bytes make
    // 2,400,000,000, beyond the int32_t limit of 2,147,483,647.
    const int64_t bytes = static_cast<int64_t>(f.blockAlign) * std::max(frames, 0);
    if (bytes > std::numeric_limits<int32_t>::max()) {
        SetDataSize(0);
        UpdateDuration();
        return false;
    }
    SetDataSize(static_cast<int>(bytes));
    const bool ok = AllocData();
    if (!ok) SetDataSize(0);
    UpdateDuration();
    return ok;
}

void CWaveBuffer::Clear()
{
    m_nDataSize = 0;
    m_nFrames = 0;
    FreeData();
}

bool CWaveBuffer::AllocData()
{
    FreeData();
    // On refusal the data size keeps its value with no block behind it, so the caller must zero
    // it, as Create does.
    auto* p = static_cast<uint8_t*>(AllocateLarge(static_cast<size_t>(m_nDataSize)));
    if (!p) return false;
    m_pData.reset(p);
    m_bHasBlock = true;
    return true;
}

bool CWaveBuffer::ReallocData(int64_t newSize)
{
    if (newSize < 0 || newSize > std::numeric_limits<int32_t>::max()) return false;
    // At least one byte is requested, since realloc with size 0 may return null, which would read
    // as a failure.
    const size_t bytes = std::max<size_t>(static_cast<size_t>(newSize), 1);
    auto* p = static_cast<uint8_t*>(std::realloc(m_pData.get(), bytes));
    if (!p) return false;
    (void)m_pData.release();
    // realloc has already disposed of the old pointer, so m_pData had to release it first; reset
    // would otherwise free it again.
    m_pData.reset(p);
    m_bHasBlock = true;
    return true;
}

void CWaveBuffer::FreeData()
{
    m_pData.reset();
    m_bHasBlock = false;
}

bool CWaveBuffer::SetFrameCount(int frames)
{
    const int64_t bytes = static_cast<int64_t>(std::max(frames, 0)) * m_format.blockAlign;
    if (!ReallocData(bytes)) return false;
    SetDataSize(static_cast<int>(bytes));
    return true;
}

void CWaveBuffer::CopyFrom(const CWaveBuffer& source)
{
    // Create frees the samples first, so copying a sound onto itself would lose them.
    if (&source == this) return;
    if (!Create(source.m_nChannels, source.m_nBytesPerSample * 8, source.m_nSamplesPerSec, source.GetFrameCount())) return;
    if (m_nDataSize > 0) std::memcpy(m_pData.get(), source.m_pData.get(), static_cast<size_t>(m_nDataSize));
    m_bModified = true;
}

void CWaveBuffer::SwapSamples(CWaveBuffer& other)
{
    std::swap(m_format, other.m_format);
    std::swap(m_pData, other.m_pData);
    std::swap(m_bHasBlock, other.m_bHasBlock);
    std::swap(m_dDuration, other.m_dDuration);
    std::swap(m_nFrames, other.m_nFrames);
    std::swap(m_nDataSize, other.m_nDataSize);
    std::swap(m_nChannels, other.m_nChannels);
    std::swap(m_nSamplesPerSec, other.m_nSamplesPerSec);
    std::swap(m_nBytesPerSample, other.m_nBytesPerSample);
    m_bModified = true;
}

int CWaveBuffer::GetSample(int channel, int frame) const
{
    if (frame < 0 || channel < 0 || channel >= m_nChannels || !m_pData) return 0;
    // In 16-bit stereo, channel 1 of frame 10 starts at 10 × 4 + 1 × 2 = 42 and needs a data size
    // of at least 44.
    const int64_t offset = static_cast<int64_t>(frame) * m_format.blockAlign + static_cast<int64_t>(channel) * m_nBytesPerSample;
    if (offset + m_nBytesPerSample > m_nDataSize) return 0;
    const uint8_t* p = m_pData.get() + offset;
    if (m_nBytesPerSample == 1) return static_cast<int>(p[0]) - 128;
    return static_cast<int16_t>(ReadLE16(p));
}

bool CWaveBuffer::SetSample(int channel, int frame, int value)
{
    if (frame < 0 || channel < 0 || channel >= m_nChannels || !m_pData) return false;
    const int bits = m_format.bitsPerSample;
    const int64_t offset = static_cast<int64_t>(frame) * m_format.blockAlign + static_cast<int64_t>(bits) * channel / 8;
    if (offset + std::max(bits / 8, 1) > m_nDataSize) return false;
    uint8_t* p = m_pData.get() + offset;
    switch (bits) {
    case 8:
        *p = static_cast<uint8_t>(std::clamp(value, -128, 127) + 128);
        break;
    case 16:
        // Clamping precedes the cast: 40000 is stored as 32767, where the cast alone would wrap it
        // to −25536.
        WriteLE16(p, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(value, -32768, 32767))));
        break;
    case 32:
        WriteLE32(p, static_cast<uint32_t>(value));
        break;
    default:
        break;
    }
    return true;
}

uint32_t CWaveBuffer::GetFullScale(int bits) const
{
    if (bits == 0) bits = m_format.bitsPerSample;
    if (bits == 16) return 65535;
    if (bits == 32) return 0xFFFFFFFFu;
    return 255;
}

double CWaveBuffer::GetSamplesPerSec() const
{
    if (m_nDataSize == 0) return m_nSamplesPerSec;
    return static_cast<double>(static_cast<int64_t>(static_cast<double>(m_nFrames) * m_format.avgBytesPerSec / m_nDataSize));
}

void CWaveBuffer::GetFormatInfo(int& samplesPerSec, int& channels, int& bitsPerSample) const
{
    samplesPerSec = m_nSamplesPerSec;
    channels = m_nChannels;
    bitsPerSample = m_format.bitsPerSample;
}

WaveFormatEx CWaveBuffer::GetFormat() const
{
    WaveFormatEx ex;
    ex.format = m_format;
    ex.extraSize = 0;
    return ex;
}

void CWaveBuffer::SetWaveFormat(const WaveFormat& format)
{
    m_format = format;
    m_nChannels = format.channels;
    m_nSamplesPerSec = static_cast<int32_t>(format.samplesPerSec);
    // The width comes from blockAlign, so a 6-byte stereo frame gives 3; a record with zero
    // channels gives 0 instead of dividing by zero.
    m_nBytesPerSample = format.channels ? format.blockAlign / format.channels : 0;
}

void CWaveBuffer::SetDataSize(int bytes)
{
    m_nDataSize = std::max(bytes, 0);
    // A trailing partial frame is not counted: 10 bytes at blockAlign 4 give 2 frames.
    m_nFrames = m_format.blockAlign ? m_nDataSize / m_format.blockAlign : 0;
}

void CWaveBuffer::UpdateDuration()
{
    // Sounds with another format tag keep the duration they already have, for example from
    // SetDuration.
    if (m_format.formatTag != 1) return;
    m_dDuration = m_format.avgBytesPerSec ? static_cast<double>(m_nDataSize) / m_format.avgBytesPerSec : 0.0;
}

uint32_t CWaveBuffer::AddMarker(int frame, const std::string& text, int length)
{
    m_bModified = true;
    // Negative positions and lengths become 0 before the cast, which would otherwise turn −1 into
    // 4,294,967,295.
    return m_markers.AddMarker(static_cast<uint32_t>(std::max(frame, 0)), text, static_cast<uint32_t>(std::max(length, 0)));
}

bool CWaveBuffer::EditMarker(uint32_t number, int frame, const std::string& text, int length)
{
    const bool found = m_markers.EditMarker(number, static_cast<uint32_t>(std::max(frame, 0)), text, static_cast<uint32_t>(std::max(length, 0)));
    // A number that is not found leaves an earlier modified mark standing.
    m_bModified = m_bModified || found;
    return found;
}

bool CWaveBuffer::RemoveMarker(uint32_t number)
{
    const bool removed = m_markers.RemoveMarker(number);
    m_bModified = m_bModified || removed;
    return removed;
}

} // namespace velar
