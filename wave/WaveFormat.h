#pragma once
#include <cstdint>

namespace velar {

/// The PCM format record, laid out like the body of a RIFF "fmt " chunk.
struct WaveFormat {
    uint16_t formatTag = 1;         ///< 1 = PCM, the only tag the program creates
    uint16_t channels = 2;          ///< 1 mono, 2 stereo (left first)
    uint32_t samplesPerSec = 44100; ///< frames per second
    uint32_t avgBytesPerSec = 176400; ///< samplesPerSec × blockAlign
    uint16_t blockAlign = 4;        ///< bytes per frame = channels × bytes per sample
    uint16_t bitsPerSample = 16;    ///< 8 or 16

    bool operator==(const WaveFormat&) const = default;
};

/// The 18-byte extended form: the record followed by an extra size that is always 0.
struct WaveFormatEx {
    WaveFormat format;
    uint16_t extraSize = 0;
};

/// Size of the record as stored in files and on the clipboard.
inline constexpr int kWaveFormatBytes = 16;

/// Little-endian helpers shared by the file formats and the clipboard image.
inline uint16_t ReadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

/// The format record from/to its 16 stored bytes.
inline WaveFormat DecodeWaveFormat(const uint8_t* p)
{
    WaveFormat f;
    f.formatTag = ReadLE16(p);
    f.channels = ReadLE16(p + 2);
    f.samplesPerSec = ReadLE32(p + 4);
    f.avgBytesPerSec = ReadLE32(p + 8);
    f.blockAlign = ReadLE16(p + 12);
    f.bitsPerSample = ReadLE16(p + 14);
    return f;
}
inline void EncodeWaveFormat(const WaveFormat& f, uint8_t* p)
{
    WriteLE16(p, f.formatTag);
    WriteLE16(p + 2, f.channels);
    WriteLE32(p + 4, f.samplesPerSec);
    WriteLE32(p + 8, f.avgBytesPerSec);
    WriteLE16(p + 12, f.blockAlign);
    WriteLE16(p + 14, f.bitsPerSample);
}

/// A four-character code as stored in a little-endian file ("RIFF", "fmt ", "rgn ").
constexpr uint32_t FourCC(const char (&s)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24);
}

} // namespace velar
