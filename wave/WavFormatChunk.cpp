/*
 * Turns the bytes of a "fmt " chunk into a description of the samples: their codec, their
 * encoding, and whether they can be decoded or why not. ParseWavFormat fills a WavSampleFormat;
 * the names, the stored format and the frame count are then worked out from that struct without
 * going back to the bytes. A refused format still parses, so a caller has to look at decodable as
 * well as the return value. Frame counts also cover three block codecs that are measured but not
 * decoded.
 */
#include "wave/WavFormatChunk.h"

#include <algorithm>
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

// The first three fields are stored little-endian and the last eight bytes in order, so the bytes
// 01 00 00 00 open the text as 00000001.
std::string GuidText(const uint8_t* g)
{
    return Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", ReadLE32(g), ReadLE16(g + 4), ReadLE16(g + 6), g[8], g[9], g[10],
                  g[11], g[12], g[13], g[14], g[15]);
}

// The encoding of a codec's samples of `container` bytes holding `bits` bits; false when it
// has none the program decodes.
bool EncodingOf(unsigned codec, int container, int bits, SampleEncoding& e)
{
    // Spare room in the container is allowed (24 bits in 4 bytes), too many bits are not. A
    // container of 0, from a blockAlign below the channel count, fails here whatever the bits.
    if (bits <= 0 || bits > container * 8) return false;
    switch (codec) {
    case kWaveFormatPcm:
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

std::string WavFormatName(const WavSampleFormat& f)
{
    if (!f.extensible) return FormatTagName(f.record.formatTag);
    return f.standardSubFormat ? WavCodecName(f.codec) + " (extensible)" : "WAVE_FORMAT_EXTENSIBLE";
}

int64_t WavFramesIn(const WavSampleFormat& f, uint64_t bytes)
{
    const WaveFormat& r = f.record;
    if (r.channels == 0 || r.blockAlign == 0) return -1;
    if (f.decodable) return static_cast<int64_t>(bytes / r.blockAlign);
    const uint64_t channels = r.channels, align = r.blockAlign;
    // Each block starts with a header per channel that holds its first samples (IMA: one in 4
    // bytes, then 8 samples per 4 bytes of each channel; Microsoft: two in 7 bytes, then two
    // per byte of the channel); a GSM block holds its samples whole.
    uint64_t perBlock = f.samplesPerBlock;
    const auto partial = [&](uint64_t rest) -> uint64_t {
        switch (f.codec) {
        case 0x0011: return rest >= 4 * channels ? 1 + (rest - 4 * channels) / (4 * channels) * 8 : 0;
        case 0x0002: return rest >= 7 * channels ? 2 + (rest - 7 * channels) * 2 / channels : 0;
        default: return 0;
        }
    };
    switch (f.codec) {
    case 0x0011:
        // Used when the chunk gave no samples per block. The formula counts 4-bit samples: a mono
        // block of 256 bytes holds 1 + 252 / 4 * 8 = 505 frames.
        if (!perBlock && r.bitsPerSample == 4 && align > 4 * channels) perBlock = partial(align);
        break;
    case 0x0002:
        // A mono block of 256 bytes holds 2 + 249 * 2 = 500 frames.
        if (!perBlock && align > 7 * channels) perBlock = partial(align);
        break;
    case 0x0031:
        if (!perBlock && align == 65) perBlock = 320;
        break;
    default: return -1;
    }
    if (!perBlock) return -1;
    // Whole blocks plus the cut one, which is held to perBlock because the chunk may state fewer
    // samples than the bytes give. IMA mono, 256-byte blocks of 505: 600 bytes are 2 blocks and 88
    // bytes, so 1010 + 169 = 1179.
    return static_cast<int64_t>(bytes / align * perBlock + std::min(partial(bytes % align), perBlock));
}

// Sizes are computed afresh, not copied from the record: six channels stored as 16 bits give 2
// channels, a blockAlign of 4 and, at 48000 Hz, 192000 bytes per second.
WaveFormat WavSampleFormat::StoredFormat() const
{
    WaveFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = static_cast<uint16_t>(record.channels > 2 ? 2 : record.channels);
    f.samplesPerSec = record.samplesPerSec;
    f.bitsPerSample = static_cast<uint16_t>(encoding.StoredBits());
    f.blockAlign = static_cast<uint16_t>(f.bitsPerSample / 8 * f.channels);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

bool ParseWavFormat(const uint8_t* body, size_t size, WavSampleFormat& out)
{
    if (size < kWaveFormatBytes) return false;
    // Drops what an earlier parse left in out; a body that is too short leaves it as it was.
    out = {};
    out.record = DecodeWaveFormat(body);
    out.codec = out.record.formatTag;
    const WaveFormat& r = out.record;
    if (r.formatTag == kWaveFormatExtensible) {
        out.extensible = true;
        // The size is tested first so that the read at offset 16 stays inside the body.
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
        out.standardSubFormat = true;
    } else if (size >= 20 && ReadLE16(body + 16) >= 2) {
        out.samplesPerBlock = ReadLE16(body + 18);
    }
    if (r.channels == 0 || r.blockAlign == 0) return true; // no refusal text: the caller's own
    const int container = r.blockAlign / r.channels;
    // This may fill in the encoding of a format refused just below, so decodable is the flag to go
    // by.
    const bool known = EncodingOf(out.codec, container, r.bitsPerSample, out.encoding);
    // The division dropped any remainder: 5-byte frames of 2 channels give a container of 2, and 2
    // * 2 is not 5.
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
