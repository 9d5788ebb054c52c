/*
 * Keeps one wave read from the clipboard and checks, decodes and converts it so that it can go
 * into a sound. Both forms of Take validate their own kind of format and then meet in Adopt, which
 * decodes the samples into m_wave and sets the format fields beside it. Later conversions work on
 * m_wave, and TakeFormatOfWave copies the result back, so the fields and the samples keep
 * agreeing. m_origin goes on describing the wave as it arrived, which is what ConversionNotice
 * reports.
 */
#include "document/ClipWave.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/TextFormat.h"

namespace velar {

ClipWave& ClipWave::Instance()
{
    // Built on the first call and then shared, so a conversion made for one document's paste is
    // seen by the others until the next read.
    static ClipWave store;
    return store;
}

namespace {

// The byte rate, up to 4 bytes a frame, must stay a positive 32-bit number.
bool RateFits(uint32_t rate) { return rate != 0 && rate <= 0x7FFFFFFF / 4; }

} // namespace

bool ClipWave::Take(const WaveFormat& format, uint32_t dataSize, const uint8_t* samples)
{
    const int channels = format.channels;
    const int bits = format.bitsPerSample;
    if (format.formatTag != kWaveFormatPcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
        format.blockAlign != bits / 8 * channels)
        return false;
    // PCM in WAV data is unsigned at 8 bits and signed at 16, so the width alone settles the
    // coding.
    const SampleEncoding encoding{bits == 8 ? SampleCoding::Unsigned : SampleCoding::Signed, bits / 8, false};
    return Adopt(format, encoding, channels, format.blockAlign, dataSize, samples);
}

bool ClipWave::Take(const WavSampleFormat& format, uint32_t dataSize, const uint8_t* samples, uint32_t claimedSize)
{
    const WaveFormat& r = format.record;
    if (!format.decodable || r.channels == 0 || r.blockAlign != r.channels * format.encoding.bytes) return false;
    if (!Adopt(format.StoredFormat(), format.encoding, r.channels, r.blockAlign, dataSize, samples)) return false;
    // Must follow Adopt, which replaces m_origin. With a block align of 4, 1,000 bytes held and
    // 4,000 claimed, it is told 250 frames of 1,000; the max lets the default claim of 0 count as
    // nothing missing.
    NoteCutShort(m_origin, dataSize / r.blockAlign, std::max(claimedSize, dataSize) / r.blockAlign, r.samplesPerSec);
    return true;
}

// Frames are counted with the incoming block align, which callers must have checked to be nonzero,
// while the size limit and m_nDataSize use the stored one. For 24-bit audio in 6 channels, 1,800
// bytes at 18 a frame are 100 frames, kept as 400 bytes of 16-bit stereo.
bool ClipWave::Adopt(const WaveFormat& stored, const SampleEncoding& encoding, int inChannels, int inAlign, uint32_t dataSize,
                     const uint8_t* samples)
{
    if (!RateFits(stored.samplesPerSec)) return false;
    const uint32_t frames = dataSize / static_cast<uint32_t>(inAlign);
    if (frames == 0 || static_cast<uint64_t>(frames) * stored.blockAlign > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;

    if (samples) {
        if (!m_wave.Create(stored.channels, stored.bitsPerSample, static_cast<int>(stored.samplesPerSec), static_cast<int>(frames))) {
            Reset();
            return false;
        }
        DecodeSamples(samples, frames, encoding, inChannels, stored.channels, m_wave.GetData());
    } else {
        // Old samples must go, or IsValid would offer them for pasting under the new format.
        m_wave.Clear();
    }
    m_nSamplesPerSec = stored.samplesPerSec;
    m_nBitsPerSample = stored.bitsPerSample;
    m_nBytesPerSample = stored.bitsPerSample / 8;
    m_nChannels = stored.channels;
    m_nBlockAlign = stored.blockAlign;
    m_nAvgBytesPerSec = m_nSamplesPerSec * static_cast<uint32_t>(m_nBlockAlign);
    m_nDataSize = frames * stored.blockAlign;
    m_origin = {"WAV", encoding, inChannels};
    return true;
}

void ClipWave::Reset()
{
    m_wave.Clear();
    m_nSamplesPerSec = 0;
    m_nBytesPerSample = m_nBitsPerSample = m_nChannels = m_nBlockAlign = 0;
    m_nAvgBytesPerSec = m_nDataSize = 0;
    m_origin = {};
}

std::string ClipWave::ConversionNotice() const
{
    std::string text;
    if (m_origin.Converted())
        text = Format("The clipboard's sound is %s: it pastes as %d-bit%s.", m_origin.Description().c_str(), m_nBitsPerSample,
                      m_origin.channels > 2 ? ", its first two channels" : "");
    // Independent of the conversion above: a wave can be converted, cut short or both, and the two
    // sentences are then joined by a space.
    if (m_origin.missingFrames > 0) {
        const int64_t held = GetFrameCount();
        text += (text.empty() ? "" : " ") + std::string("The clipboard's sound is cut short: ") +
                CutShortText(held, held + m_origin.missingFrames, m_nSamplesPerSec, "its image") + ".";
    }
    return text;
}

bool ClipWave::FitsSound(const CWaveBuffer& sound) const
{
    // The rate is left out because it does not affect the layout of the samples; MatchesSound adds
    // it.
    return IsValid() && m_nChannels == sound.GetChannels() && m_nBitsPerSample == sound.GetBitsPerSample();
}

bool ClipWave::MatchesSound(const CWaveBuffer& sound) const
{
    return FitsSound(sound) && static_cast<int>(m_nSamplesPerSec) == sound.GetRate();
}

// Run after each successful conversion; without it GetFrameCount and GetDataSize would go on using
// the old block align and size. m_origin is left alone on purpose of the notice.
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
    // A refused conversion returns before the fields are refreshed, so they still describe the
    // wave as it was taken.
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
