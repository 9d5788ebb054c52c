/*
 * Finds the format and the samples of a WAV file and lists what else it holds. ReadWavHeader goes
 * from RIFF to "fmt " to "data", settles sizes left open and fills a WavHeader; OtherWavChunks
 * then walks the same file again and needs that header's offsets to tell the chunks in use from
 * the rest. ReadWavInfo runs both, then reads the markers, to describe a file without loading its
 * samples. WavStreamLayout makes a similar walk over the first bytes of a stream, and can be
 * called again as more arrive.
 */
#include "wave/WavLayout.h"

#include <algorithm>
#include <limits>

#include "base/TextFormat.h"
#include "wave/KeptChunks.h"
#include "wave/SoundFile.h"
#include "wave/SoundFileInfo.h"
#include "wave/SoundOrigin.h"
#include "wave/WavMarkers.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
// What sox writes to a pipe, where it cannot go back to set the real size.
constexpr uint32_t kSoxPipeSize = 0x7FFFF000;

bool IsPlaceholder(uint32_t size) { return size == 0 || size == kUnknownSize; }

bool IsWave64Head(const uint8_t* head)
{
    const uint32_t id = ReadLE32(head);
    return (id == FourCC("RF64") || id == FourCC("BW64")) && ReadLE32(head + 8) == FourCC("WAVE");
}

// Held to one below kUnknownSize, so a resolved size cannot be taken for an open one again; a
// start past the end of the file gives 0.
uint32_t ToEndOfFile(const RiffReader& riff, int64_t from)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(riff.FileSize() - from, 0, kUnknownSize - 1));
}

} // namespace

std::string ChunkIdText(uint32_t id)
{
    std::string s(4, ' ');
    // The first character is the lowest byte of the id.
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(id >> (8 * i));
    return s;
}

std::vector<RiffChunk> OtherWavChunks(RiffReader& riff, const WavHeader& h, std::vector<RiffChunk>* repeated)
{
    std::vector<RiffChunk> chunks;
    const int64_t limit = riff.LimitOf(&h.riff);
    // The 4 bytes skipped are the form type "WAVE". A chunk header that does not fit whole before
    // the limit ends the walk.
    for (int64_t pos = h.riff.dataOffset + 4; pos + 8 <= limit;) {
        uint8_t b[12];
        if (!riff.Seek(pos) || !riff.Read(b, 8)) break;
        RiffChunk ck;
        ck.id = ReadLE32(b);
        ck.size = ReadLE32(b + 4);
        ck.dataOffset = pos + 8;
        // Moves on before the skips below and before the size is cut, so the next position comes
        // from the size as stated.
        pos = ck.Next();
        const std::string id = ChunkIdText(ck.id);
        // The header's own chunks are known by offset, not by id, which lets a second "fmt " or
        // "data" reach the test for repeats below.
        if (ck.dataOffset == h.fmt.dataOffset || ck.dataOffset == h.data.dataOffset || id == "cue " || KeptChunks::IsPadding(id)) continue;
        // The list type follows directly on the 8 bytes just read, so no seek is needed. Marker
        // lists are left to ReadWavMarkers, while a LIST of another type is kept.
        if (id == "LIST" && riff.Read(b + 8, 4) && ReadLE32(b + 8) == FourCC("adtl")) continue;
        // What the file holds of it.
        ck.size = static_cast<uint32_t>(std::clamp<int64_t>(limit - ck.dataOffset, 0, ck.size));
        // Written back, a stale copy of the samples or their format is what other programs read.
        if (id == "fmt " || id == "data") {
            if (repeated) repeated->push_back(ck);
            continue;
        }
        chunks.push_back(ck);
    }
    return chunks;
}

std::vector<std::string> RepeatedChunkNotes(const std::vector<RiffChunk>& repeated)
{
    std::vector<std::string> notes;
    for (const RiffChunk& ck : repeated) notes.push_back(RepeatedChunkNote(ChunkIdText(ck.id), ck.size));
    return notes;
}

// Each step sets h.missing before it searches, so a failure that leaves both code and text empty
// still has its message there.
bool ReadWavHeader(RiffReader& riff, uint16_t previousBits, bool forSamples, WavHeader& h, unsigned& code, std::string& text)
{
    code = 0;
    text.clear();
    h.missing = "Not a WAV file: it does not begin with a RIFF WAVE header.";
    // The 64-bit forms keep their sizes in a "ds64" chunk the program does not read yet: say
    // what the file is rather than that it is none.
    uint8_t head[12] = {};
    if (riff.Seek(0) && riff.Read(head, sizeof head) && IsWave64Head(head)) {
        text = ChunkIdText(ReadLE32(head)) + " files are not supported.";
        code = kMmioErrChunkNotFound;
        return false;
    }
    // The look at the first 12 bytes moved the reader, and the search for RIFF has to start at the
    // beginning.
    riff.Seek(0);
    if ((code = riff.Descend(h.riff, nullptr, FourCC("RIFF"), FourCC("WAVE")))) return false;
    h.missing = "Not a WAV file: it has no \"fmt \" chunk.";
    // Remembered before the size is replaced, because the test for an open "data" size below asks
    // for it.
    const bool openRiff = IsPlaceholder(h.riff.size);
    if (openRiff) h.riff.size = ToEndOfFile(riff, h.riff.dataOffset);
    if ((code = riff.Descend(h.fmt, &h.riff, FourCC("fmt ")))) return false;
    h.missing = "The WAV file's \"fmt \" chunk is too short.";
    // 14 bytes reach up to, but not including, the bits per sample.
    if (h.fmt.size < 14) return false;
    uint8_t f[40] = {};
    if (!riff.Read(f, 14)) {
        text = "Wave Format Read Failure.";
        return false;
    }
    const size_t stored = std::min<size_t>(h.fmt.size, sizeof f);
    if (ReadLE16(f) == kWaveFormatPcm) {
        if (h.fmt.size < 16 || !riff.Read(f + 14, 2)) {
            text = "Data Read Failure.";
            return false;
        }
    } else if (stored < 16 || !riff.Read(f + 14, stored - 14)) {
        // A chunk of 14 or 15 bytes, or one whose remainder cannot be read, takes the caller's
        // bits; PCM fails above instead.
        WriteLE16(f + 14, previousBits);
    }
    // The result can be ignored: the size passed is at least 16, and f is zeroed beyond what was
    // read.
    ParseWavFormat(f, std::max<size_t>(stored, 16), h.format);
    const WaveFormat& r = h.format.record;
    if (r.channels == 0 || r.blockAlign == 0) {
        text = "Wave Format Read Failure.";
        return false;
    }
    // Set ahead of the two checks so that a failure in either is marked as a refusal, and taken
    // back once both pass.
    h.refused = true;
    // The zeros stand for a frame size and data size not looked at yet; the check is repeated with
    // them once "data" is found.
    if (const std::string why = ImplausibleChannels(r.channels, 0, 0); !why.empty()) {
        text = Format("Unsupported WAV channel count %u: %s.", r.channels, why.c_str());
        return false;
    }
    if (r.samplesPerSec < 1 || r.samplesPerSec > CSoundFile::kMaxSampleRate) {
        text = Format("Unsupported WAV sample rate %u.", r.samplesPerSec);
        return false;
    }
    h.refused = false;
    // Leaves "fmt " so that the search for "data" goes on after it.
    if ((code = riff.Ascend(h.fmt))) return false;

    h.clearSound = true;
    h.missing = "The WAV file has no \"data\" chunk after its \"fmt \" chunk.";
    if ((code = riff.Descend(h.data, &h.riff, FourCC("data")))) return false;
    h.missing = "";
    const int64_t inFile = std::max<int64_t>(0, riff.FileSize() - h.data.dataOffset);
    // The sox size counts as open when the file is shorter than it. A size of 0 counts when the
    // RIFF size was open too or ends no later than the samples would start; otherwise the sound
    // really is empty.
    const bool streamed = h.data.size == kUnknownSize || (h.data.size == kSoxPipeSize && inFile < kSoxPipeSize) ||
                          (h.data.size == 0 && (openRiff || h.riff.End() <= h.data.dataOffset));
    // Only a size the header states (the end of a file cut short may fall inside a frame), and
    // only of frames: a codec's block may hold more than a short sound.
    if (const std::string why = ImplausibleChannels(r.channels, h.format.decodable ? r.blockAlign : 0, streamed ? 0 : h.data.size); !why.empty()) {
        text = Format("Unsupported WAV channel count %u: %s.", r.channels, why.c_str());
        h.refused = true;
        return false;
    }
    if (streamed) h.data.size = ToEndOfFile(riff, h.data.dataOffset);
    // Whole frames only: a partial frame at the end holds no sample.
    h.claimed = h.data.size / r.blockAlign * r.blockAlign;
    // With 4-byte frames, a stated size of 1003 claims 1000 bytes, and a file holding 502 of them
    // has 500 present.
    h.present = std::min<uint64_t>(h.claimed, static_cast<uint64_t>(inFile) / r.blockAlign * r.blockAlign);
    constexpr uint64_t kLargest = std::numeric_limits<int32_t>::max();
    // Conversion can change the size, so both sizes are held to the limit: 1.2 GB of one-byte
    // samples stored as 16 bits would need 2.4 GB.
    const uint64_t storedBytes = h.format.decodable ? h.claimed / r.blockAlign * h.format.StoredFormat().blockAlign : h.claimed;
    if (forSamples && (h.claimed > kLargest || storedBytes > kLargest)) {
        text = "Memory Allocation Failure.";
        return false;
    }
    if (!PlausibleDataSize(h.claimed, static_cast<int64_t>(h.present), riff.FileSize())) {
        text = "Read Data Failure.";
        return false;
    }
    return true;
}

// head starts at the beginning of the stream on each call. Until "data" is found, need says how
// many bytes the next call must have to get further.
void WavStreamLayout(const uint8_t* head, uint64_t have, StreamLayout& layout)
{
    if (have < 12) {
        layout.need = 12;
        return;
    }
    if (IsWave64Head(head)) {
        layout.complete = layout.refused = true;
        layout.sampleOffset = 12;
        return;
    }
    const bool openRiff = IsPlaceholder(ReadLE32(head + 4));
    // Resumes at the chunk whose header was not complete last time; the first chunk starts at 12.
    for (uint64_t pos = std::max<uint64_t>(layout.walked, 12);;) {
        layout.walked = pos;
        if (pos + 8 > have) {
            layout.need = pos + 8;
            return;
        }
        const uint32_t size = ReadLE32(head + pos + 4);
        if (ReadLE32(head + pos) == FourCC("data")) {
            layout.complete = true;
            layout.sampleOffset = pos + 8;
            // The sizes a writer leaves open when it cannot go back, as the reader takes them.
            layout.lengthKnown = size != kUnknownSize && size != kSoxPipeSize && !(size == 0 && openRiff);
            layout.sampleBytes = size;
            return;
        }
        // Chunks of odd size are followed by a pad byte: 5 bytes at position 12 put the next chunk
        // at 26. The 64-bit sum keeps a huge size from wrapping round to an earlier position.
        pos += 8 + uint64_t{size} + (size & 1);
    }
}

// A format that cannot be decoded is not a failure here: it is described, with its refusal in
// info. False means that the header itself could not be read.
bool ReadWavInfo(std::FILE* file, SoundFileInfo& info, std::string& error)
{
    RiffReader riff(file);
    WavHeader h;
    unsigned code = 0;
    if (!ReadWavHeader(riff, 0, false, h, code, error)) {
        if (error.empty()) error = h.missing;
        return false;
    }
    const WavSampleFormat& f = h.format;
    info.container = "WAV";
    info.formatName = WavFormatName(f);
    info.encodingName = f.decodable ? f.encoding.Name() : WavCodecName(f.codec);
    info.bits = f.record.bitsPerSample;
    info.channels = f.record.channels;
    info.rate = f.record.samplesPerSec;
    info.refusal = f.refusal;
    if (f.decodable) info.notice = SoundOrigin{"WAV", f.encoding, f.record.channels}.Notice();

    std::vector<RiffChunk> repeated;
    uint32_t factFrames = 0;
    bool haveFact = false;
    for (const RiffChunk& ck : OtherWavChunks(riff, h, &repeated)) {
        info.chunks.push_back({ChunkIdText(ck.id), ck.size});
        uint8_t count[4];
        // The size was already cut to what the file holds, so a truncated "fact" is passed over.
        // With several, the last one read counts.
        if (ck.id == FourCC("fact") && ck.size >= 4 && riff.Seek(ck.dataOffset) && riff.Read(count, 4)) {
            factFrames = ReadLE32(count);
            haveFact = true;
        }
    }
    info.notes = RepeatedChunkNotes(repeated);
    // A codec's last block may be only partly used; its "fact" chunk then says how much.
    const auto frames = [&](uint64_t bytes) {
        const int64_t n = WavFramesIn(f, bytes);
        // The "fact" count is taken when it does not exceed what the bytes hold. Two blocks of 505
        // with a count of 800 give 800; if one block is present, 800 is too many and 505 stands.
        // An unknown layout (−1) becomes 0.
        return !f.decodable && haveFact && n > 0 && factFrames <= n ? static_cast<int64_t>(factFrames) : std::max<int64_t>(n, 0);
    };
    // Block codecs count their last block even when it is not whole.
    const uint64_t claimed = f.decodable ? h.claimed : h.data.size;
    // Taken from the raw data size, since h.present is rounded down to whole blocks and would lose
    // a cut last one.
    const uint64_t present = f.decodable ? h.present : std::min<uint64_t>(claimed, std::max<int64_t>(0, riff.FileSize() - h.data.dataOffset));
    info.dataBytes = claimed;
    info.headerFrames = frames(claimed);
    info.frames = present < claimed ? frames(present) : info.headerFrames;
    std::vector<MarkerRecord> records;
    // The result is not needed: false means some labels were lacking, and records still holds what
    // was read.
    ReadWavMarkers(riff, h.riff, records);
    MarkerList list;
    for (const auto& r : records) list.Append(r);
    list.MakeNumbersUnique();
    info.markers = list.Records();
    return true;
}

} // namespace velar
