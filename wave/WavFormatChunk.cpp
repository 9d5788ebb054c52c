/*
 * Interprets the bytes of a WAV format chunk. ParseWavFormat decodes the fixed record, follows an
 * extensible format to the codec in its sub-format GUID, derives the bytes per sample from the
 * frame size and lets EncodingOf decide whether they can be decoded. A body too short to read
 * returns false, while a format that is merely refused returns true with decodable unset.
 * StoredFormat then gives the layout the samples take in memory.
 */
#include "wave/WavFormatChunk.h"

#include <array>
#include <cstring>

#include "base/TextFormat.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// The rest of every standard sub-format GUID: {tag-0000-0010-8000-00AA00389B71}.
constexpr std::array<uint8_t, 12> kGuidTail{0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct CodecName {
    unsigned tag;
    const char* name;
};

// Codecs users meet today that the older table of display names does not know.
constexpr std::array<CodecName, 9> kNewerCodecs{{
    {0x0011, "IMA ADPCM"},
    {0x0055, "MPEG Layer 3"},
    {0x00FF, "AAC"},
    {0x0161, "Windows Media Audio"},
    {0x0162, "Windows Media Audio Pro"},
    {0x2000, "AC-3"},
    {0x2001, "DTS"},
    {0x674F, "Ogg Vorbis"},
    {0xF1AC, "FLAC"},
}};

std::string GuidText(const uint8_t* g)
{
    // The first three GUID fields are little-endian numbers, while the last eight bytes are
    // printed in stored order.
    return Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", ReadLE32(g), ReadLE16(g + 4), ReadLE16(g + 6), g[8], g[9], g[10],
                  g[11], g[12], g[13], g[14], g[15]);
}

// The encoding of a codec's samples of `container` bytes holding `bits` bits; false when it
// has none the program decodes.
bool EncodingOf(unsigned codec, int container, int bits, SampleEncoding& e)
{
    // Fewer bits than the container holds are accepted, such as 20 bits in 3 bytes, and the
    // container's width is what gets decoded. 24 bits in 2 bytes are refused.
    if (bits <= 0 || bits > container * 8) return false;
    switch (codec) {
    case kWaveFormatPcm:
        // WAV stores one-byte PCM unsigned and wider PCM signed.
        e = {container == 1 ? SampleCoding::Unsigned : SampleCoding::Signed, container, false};
        break;
    case kWaveFormatFloat: e = {SampleCoding::Float, container, false}; break;
    case kWaveFormatALaw: e = {SampleCoding::ALaw, container, false}; break;
    case kWaveFormatMuLaw: e = {SampleCoding::MuLaw, container, false}; break;
    default: return false;
    }
    return e.IsValid();
}

} // namespace

std::string WavCodecName(unsigned tag)
{
    for (const auto& c : kNewerCodecs)
        if (c.tag == tag) return c.name;
    return FormatTagName(tag);
}

WaveFormat WavSampleFormat::StoredFormat() const
{
    WaveFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = static_cast<uint16_t>(record.channels > 2 ? 2 : record.channels);
    f.samplesPerSec = record.samplesPerSec;
    f.bitsPerSample = static_cast<uint16_t>(encoding.StoredBits());
    // For six channels at 44100 Hz stored as 16-bit, channels becomes 2, blockAlign 16 / 8 * 2 = 4
    // and avgBytesPerSec 176400.
    f.blockAlign = static_cast<uint16_t>(f.bitsPerSample / 8 * f.channels);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

bool ParseWavFormat(const uint8_t* body, size_t size, WavSampleFormat& out)
{
    if (size < kWaveFormatBytes) return false;
    out = {};
    out.record = DecodeWaveFormat(body);
    out.codec = out.record.formatTag;
    const WaveFormat& r = out.record;
    if (r.formatTag == kWaveFormatExtensible) {
        out.extensible = true;
        // The 40 bytes are the 16-byte record, a 2-byte extension size and the 22-byte extension.
        // The size test comes first so that the extension size is read only when it is there.
        if (size < 40 || ReadLE16(body + 16) < 22) {
            out.refusal = "Unsupported WAV format: WAVE_FORMAT_EXTENSIBLE without its sub-format.";
            return true;
        }
        const uint8_t* guid = body + 24;
        if (std::memcmp(guid + 4, kGuidTail.data(), kGuidTail.size()) != 0) {
            out.refusal = "Unsupported WAV format: WAVE_FORMAT_EXTENSIBLE sub-format " + GuidText(guid) + ".";
            return true;
        }
        out.codec = static_cast<uint16_t>(ReadLE32(guid));
    }
    if (r.channels == 0 || r.blockAlign == 0) return true; // no refusal text: the caller's own
    // The early return above also keeps this division from dividing by zero.
    const int container = r.blockAlign / r.channels;
    const bool known = EncodingOf(out.codec, container, r.bitsPerSample, out.encoding);
    // Frames must divide evenly among the channels: 8 bytes for 3 channels give a container of 2,
    // but 2 * 3 = 6, so the format is refused.
    if (!known || r.blockAlign != container * r.channels) {
        const bool codecKnown = out.codec == kWaveFormatPcm || out.codec == kWaveFormatFloat || out.codec == kWaveFormatALaw ||
                                out.codec == kWaveFormatMuLaw;
        out.refusal = codecKnown ? Format("Unsupported WAV format: %s, %u channels, %u bits per sample in %u-byte frames.",
                                          WavCodecName(out.codec).c_str(), r.channels, r.bitsPerSample, r.blockAlign)
                                 : "Unsupported WAV format: " + WavCodecName(out.codec) + ".";
        return true;
    }
    out.decodable = true;
    return true;
}

} // namespace velar
