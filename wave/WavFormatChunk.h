#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "wave/SampleCoding.h"
#include "wave/WaveFormat.h"

namespace velar {

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatFloat = 3;
inline constexpr uint16_t kWaveFormatALaw = 6;
inline constexpr uint16_t kWaveFormatMuLaw = 7;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

/// What a WAV "fmt " chunk says of the samples after it. Works on the chunk's bytes, so a
/// file and a clipboard image are read alike.
struct WavSampleFormat {
    WaveFormat record;      ///< the first 16 bytes as stored (tag 0xFFFE for extensible)
    uint16_t codec = 0;     ///< the tag, or the sub-format's tag of an extensible format
    bool extensible = false;
    bool standardSubFormat = false; ///< an extensible format's GUID is one of the standard family
    uint16_t samplesPerBlock = 0;   ///< of block codecs (ADPCM, GSM), as the chunk's extra bytes give it; 0 when not
    SampleEncoding encoding;
    bool decodable = false; ///< the samples can be opened (converted when not native)
    /// Why not: "Unsupported WAV format: IMA ADPCM."; empty when decodable.
    std::string refusal;

    /// The format of the sound the samples become: PCM, at most two channels, 8 or 16 bits.
    WaveFormat StoredFormat() const;
    /// Whether the sound holds the samples exactly as the file does.
    bool IsNative() const { return decodable && encoding.IsNative() && record.channels <= 2; }
};

/// Reads a "fmt " chunk body of size bytes (at least 16). False only when it is too short;
/// formats that cannot be opened come back with decodable false and their refusal text.
bool ParseWavFormat(const uint8_t* body, size_t size, WavSampleFormat& out);

/// The name of a WAV codec in refusals: the format-tag table's name, or a newer codec's.
std::string WavCodecName(unsigned tag);

/// The File Properties name of a format: the format-tag table's name, for extensible formats
/// their sub-format's ("PCM (extensible)").
std::string WavFormatName(const WavSampleFormat& format);

/// Frames that bytes of a format's samples hold: whole frames of the formats the program
/// decodes; for IMA ADPCM, Microsoft ADPCM and GSM 6.10 what their blocks hold, a last block
/// cut short included. −1 for codecs whose layout is not known.
int64_t WavFramesIn(const WavSampleFormat& format, uint64_t bytes);

} // namespace velar
