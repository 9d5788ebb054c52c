// Whole-sound format conversions of CWaveBuffer: rate relabelling, bit depth, channels.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/MessageSink.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// A new block for a conversion, or nullptr after telling the user: the sound stays as it was.
uint8_t* NewBlock(int64_t size, bool zeroed, std::string& error)
{
    uint8_t* p = nullptr;
    // A size past the int32_t range skips the allocation and ends in the same refusal as a failed
    // one, since the data size could not hold it.
    if (size <= std::numeric_limits<int32_t>::max()) {
        const size_t bytes = static_cast<size_t>(std::max<int64_t>(size, 1));
        p = static_cast<uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
    }
    if (!p) {
        error = "Memory Allocation Failure.";
        ShowMessage(error);
    }
    return p;
}

} // namespace

void CWaveBuffer::SetSampleRate(int rate)
{
    if (rate <= 0 || static_cast<uint32_t>(rate) == m_format.samplesPerSec) return;
    m_format.samplesPerSec = static_cast<uint32_t>(rate);
    m_nSamplesPerSec = rate;
    m_format.avgBytesPerSec = static_cast<uint32_t>(m_format.bitsPerSample / 8) * m_format.channels * static_cast<uint32_t>(rate);
    // The data size is unchanged, so going from 44100 to 22050 doubles the duration.
    UpdateDuration();
}

// The result is built in a second block and put in place only when complete, so a refusal leaves
// samples and format untouched.
bool CWaveBuffer::ConvertBits(int bits)
{
    const int oldBits = m_format.bitsPerSample;
    if (bits == oldBits) return true;
    if ((bits != 8 && bits != 16) || (oldBits != 8 && oldBits != 16)) return false;
    if (!m_pData && m_nDataSize > 0) return false; // a header without its samples
    // Widened before multiplying: 1,500,000,000 bytes of 8-bit data become 3,000,000,000, which
    // NewBlock then refuses.
    const int64_t newSize = static_cast<int64_t>(m_nDataSize) * bits / oldBits;
    uint8_t* out = NewBlock(newSize, false, m_strError);
    if (!out) return false;
    const uint8_t* in = m_pData.get();
    if (oldBits == 8) {
        for (int64_t i = 0; i < m_nDataSize; ++i)
            WriteLE16(out + 2 * i, static_cast<uint16_t>(static_cast<int16_t>((in[i] - 128) * 256)));
    } else {
        // The shift rounds down, not toward zero, so 256 becomes byte 129 and −1 becomes 127.
        for (int64_t i = 0; i < newSize; ++i)
            out[i] = static_cast<uint8_t>((static_cast<int16_t>(ReadLE16(in + 2 * i)) >> 8) + 128);
    }
    // This frees the old block that in points to, so the conversion loops must be finished by now.
    m_pData.reset(out);
    m_bHasBlock = true;
    WaveFormat f = m_format;
    f.bitsPerSample = static_cast<uint16_t>(bits);
    f.blockAlign = static_cast<uint16_t>(bits / 8 * f.channels);
    f.avgBytesPerSec = static_cast<uint32_t>(bits / 8) * f.channels * f.samplesPerSec;
    // The format goes in before the size, because SetDataSize counts frames with the new
    // blockAlign. The peak summary follows last, from frame 0, since the whole block was replaced.
    SetWaveFormat(f);
    SetDataSize(static_cast<int>(newSize));
    UpdateDuration();
    m_pPeaks->UpdateFrom(0);
    return true;
}

bool CWaveBuffer::ConvertChannels(int channels, int mode)
{
    const int oldChannels = m_format.channels;
    if (channels == oldChannels) return true;
    if ((channels != 1 && channels != 2) || (oldChannels != 1 && oldChannels != 2)) return false;
    const int bytes = m_nBytesPerSample;
    if (bytes != 1 && bytes != 2) return false;
    const int64_t frames = m_nFrames;
    if (!m_pData && m_nDataSize > 0) return false;
    const int64_t newSize = static_cast<int64_t>(channels) * m_nDataSize / oldChannels;
    // The block starts zeroed because zero is silence at 16 bits, so a channel that gets no copy
    // needs no writing. At 8 bits silence is 0x80 and is written explicitly below.
    uint8_t* out = NewBlock(newSize, true, m_strError);
    if (!out) return false;
    const uint8_t* in = m_pData.get();
    const uint8_t silence8 = 0x80;

    if (oldChannels == 1) {
        for (int64_t i = 0; i < frames; ++i) {
            uint8_t* dst = out + i * 2 * bytes;
            const uint8_t* src = in + i * bytes;
            for (int c = 0; c < 2; ++c) {
                const bool gets = mode == 2 || mode == c;
                uint8_t* d = dst + c * bytes;
                if (gets)
                    std::memcpy(d, src, static_cast<size_t>(bytes));
                else if (bytes == 1)
                    *d = silence8;
            }
        }
    } else {
        for (int64_t i = 0; i < frames; ++i) {
            const uint8_t* src = in + i * 2 * bytes;
            uint8_t* dst = out + i * bytes;
            // Modes 0 and 1 double as the sample index within the frame: mode 1 at 16 bits copies
            // from byte 2. Other modes average the two channels.
            if (mode == 0 || mode == 1) {
                std::memcpy(dst, src + mode * bytes, static_cast<size_t>(bytes));
            } else if (bytes == 1) {
                *dst = static_cast<uint8_t>((src[0] + src[1]) / 2);
            } else {
                const int l = static_cast<int16_t>(ReadLE16(src));
                const int r = static_cast<int16_t>(ReadLE16(src + 2));
                // The sum is taken in int, so 30000 + 30000 halves to 30000 without overflow; the
                // division truncates toward zero, turning −3 into −1.
                WriteLE16(dst, static_cast<uint16_t>(static_cast<int16_t>((l + r) / 2)));
            }
        }
    }
    m_pData.reset(out);
    m_bHasBlock = true;
    WaveFormat f = m_format;
    f.channels = static_cast<uint16_t>(channels);
    f.blockAlign = static_cast<uint16_t>(f.bitsPerSample / 8 * channels);
    f.avgBytesPerSec = static_cast<uint32_t>(f.bitsPerSample / 8) * static_cast<uint32_t>(channels) * f.samplesPerSec;
    SetWaveFormat(f);
    SetDataSize(static_cast<int>(newSize));
    UpdateDuration();
    m_pPeaks->UpdateFrom(0);
    return true;
}

} // namespace velar
