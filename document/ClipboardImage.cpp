/*
 * Translates between a sound's samples and a RIFF WAVE image in memory. MakeClipboardImage writes
 * a fixed header followed by a byte range of the sound. ReadClipboardImageLayout goes the other
 * way but copies no samples: it walks the chunks, checks the format and reports where the samples
 * lie and how they are stored. The reader fills its layout only after every check has passed, and
 * otherwise leaves a reason in the refusal text.
 */
#include "document/ClipboardImage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/TextFormat.h"
#include "wave/RiffFile.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// 12 bytes for RIFF, its size and WAVE, 24 for the format chunk with its 8-byte head, and 8 for
// the head of the data chunk.
constexpr size_t kHeaderBytes = 44;

constexpr const char* kNotWave = "The clipboard's sound cannot be pasted: it is not a RIFF WAVE image.";
constexpr const char* kNoFrames = "The clipboard's sound cannot be pasted: it holds no samples.";

// Compares four characters without regard to case, so p must point to at least four readable
// bytes. The cast keeps a negative char away from toupper, which does not accept one.
bool SameId(const uint8_t* p, const char* id)
{
    for (int i = 0; i < 4; ++i)
        if (std::toupper(p[i]) != std::toupper(static_cast<unsigned char>(id[i]))) return false;
    return true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

// The range is cut at the bytes given, not rounded to frames, so callers must pass frame
// boundaries to get whole frames.
bool MakeClipboardImage(const CWaveBuffer& sound, int64_t startByte, int64_t endByte, std::vector<uint8_t>& image)
{
    image.clear();
    const int64_t size = sound.GetDataSize();
    startByte = std::clamp<int64_t>(startByte, 0, size);
    endByte = std::clamp<int64_t>(endByte, 0, size);
    // An empty or reversed range counts as success with an empty image; false is kept for refused
    // memory.
    if (endByte <= startByte) return true;
    const uint32_t n = static_cast<uint32_t>(endByte - startByte);
    const uint32_t pad = n & 1;
    uint8_t header[kHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    // For 5 sample bytes the pad is 1: the RIFF size is 42, the data chunk still says 5, and the
    // image is 50 bytes long.
    WriteLE32(header + 4, 36 + n + pad); // the pad byte belongs to the RIFF chunk, as in a file
    std::memcpy(header + 8, "WAVEfmt ", 8);
    WriteLE32(header + 16, kWaveFormatBytes);
    EncodeWaveFormat(sound.GetWaveFormat(), header + 20);
    std::memcpy(header + 36, "data", 4);
    WriteLE32(header + 40, n);
    try {
        // Reserved and appended, so the samples are written once, not cleared first.
        image.reserve(kHeaderBytes + n + pad);
        image.assign(header, header + kHeaderBytes);
        image.insert(image.end(), sound.GetData() + startByte, sound.GetData() + endByte);
        if (pad) image.push_back(0);
    } catch (const std::bad_alloc&) {
        image.clear();
        return false;
    }
    return true;
}

bool ReadClipboardImageLayout(const uint8_t* image, size_t size, ClipboardImageLayout& layout, std::string& refusal)
{
    // Set in advance so that the early returns below already carry a reason; it is cleared only on
    // success.
    refusal = kNotWave;
    if (!image || size < 12 || !SameId(image, "RIFF") || !SameId(image + 8, "WAVE")) return false;
    // Lets RiffReader, which works on a FILE, read the image in place. The stream is opened for
    // reading only, which is why the const can be cast away.
    std::unique_ptr<std::FILE, FileCloser> file(fmemopen(const_cast<uint8_t*>(image), size, "rb"));
    if (!file) return false;
    RiffReader riff(file.get());
    RiffChunk form;
    // The outer chunk is filled in by hand since its ids were checked above; its data starts at 8,
    // with the WAVE type, and the first inner chunk follows at 12.
    form.id = FourCC("RIFF");
    form.type = FourCC("WAVE");
    form.size = ReadLE32(image + 4);
    form.dataOffset = 8;

    RiffChunk fmt, data;
    riff.Seek(12);
    if (riff.Descend(fmt, &form, FourCC("fmt ")) != 0 || fmt.size < kWaveFormatBytes) return false;
    // Up to the extensible record's 40 bytes, which name the sub-format.
    uint8_t record[40];
    const size_t recordBytes = std::min<size_t>(fmt.size, sizeof record);
    if (fmt.dataOffset + static_cast<int64_t>(recordBytes) > riff.FileSize() || !riff.Read(record, recordBytes)) return false;
    WavSampleFormat parsed;
    ParseWavFormat(record, recordBytes, parsed);
    // The search for the samples goes on from the end of the format chunk, so the format has to
    // come first in the image.
    riff.Seek(fmt.Next());
    if (riff.Descend(data, &form, FourCC("data")) != 0) return false;

    // An image cut short inside its samples gives the frames it holds.
    const uint32_t held = static_cast<uint32_t>(std::min<int64_t>(data.size, static_cast<int64_t>(size) - data.dataOffset));
    const WaveFormat& f = parsed.record;
    if (f.channels == 0 || f.bitsPerSample == 0) {
        refusal = Format("The clipboard's sound cannot be pasted: Unsupported WAV format: %s, %u channels, %u bits per sample.",
                         WavCodecName(parsed.codec).c_str(), f.channels, f.bitsPerSample);
        return false;
    }
    if (const std::string why = ImplausibleChannels(f.channels, 0, 0); !why.empty()) {
        refusal = Format("The clipboard's sound cannot be pasted: %u channels: %s.", f.channels, why.c_str());
        return false;
    }
    // The parser's own reason is preferred; an undecodable format without one falls through to the
    // general text below.
    if (!parsed.decodable && !parsed.refusal.empty()) {
        refusal = "The clipboard's sound cannot be pasted: " + parsed.refusal;
        return false;
    }
    // Stricter than a file's reader: samples padded into wider containers are not guessed at.
    if (!parsed.decodable || f.blockAlign != f.channels * ((f.bitsPerSample + 7) / 8)) {
        // Bits are rounded up to whole bytes: 24-bit stereo needs 3 × 2 = 6 bytes a frame, and a
        // block align of 8 ends here.
        refusal = Format("The clipboard's sound cannot be pasted: %u bytes per frame do not hold %u channels of %u bits.", f.blockAlign,
                         f.channels, f.bitsPerSample);
        return false;
    }
    // The byte rate of the stored sound, up to 4 bytes a frame, must stay a positive 32-bit number.
    if (f.samplesPerSec == 0 || f.samplesPerSec > 0x7FFFFFFF / 4 || held < f.blockAlign) {
        // Too few bytes for one frame is reported as no samples, even if the rate is bad as well.
        refusal = held < f.blockAlign ? kNoFrames : kNotWave;
        return false;
    }
    layout.format = parsed;
    layout.dataOffset = static_cast<size_t>(data.dataOffset);
    // Both sizes are rounded down to whole frames: at 4 bytes a frame, 1,003 bytes held become
    // 1,000. A larger claimedSize then tells ClipWave::Take how much is missing.
    layout.dataSize = held / f.blockAlign * f.blockAlign;
    layout.claimedSize = data.size / f.blockAlign * f.blockAlign;
    refusal.clear();
    return true;
}

} // namespace velar
