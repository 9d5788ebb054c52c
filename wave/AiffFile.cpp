/*
 * Reads AIFF and AIFC sound files, describes them without loading the samples, and writes AIFF.
 * One walk over the chunks serves all reading: it collects the format, the markers and the places
 * of other chunks in members. Read then checks the format, loads the samples and goes back for the
 * other chunks, while ReadInfo and GetFormatName use the collected members alone. TakeEncoding
 * relies on the values the walk left, so it must run after it. Writing prepares markers and kept
 * chunks first, because the total size stands at the front of the file.
 */
#include "wave/AiffFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/StatusProgress.h"
#include "base/TextFormat.h"
#include "wave/SoundFileInfo.h"
#include "wave/SoundOrigin.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr const char* kUnexpectedEof = "unexpected EOF in AIFF chunk";

bool IsOneOf(const std::string& id, std::initializer_list<const char*> ids)
{
    return std::any_of(ids.begin(), ids.end(), [&](const char* s) { return id == s; });
}

// AIFF marker ids are positive 16-bit numbers.
constexpr uint32_t kLargestMarkId = 32767;

bool IsMarkId(uint32_t number)
{
    return number >= 1 && number <= kLargestMarkId;
}

} // namespace

bool CAiffFile::Refuse(CWaveBuffer* report, const std::string& text)
{
    // ReadInfo walks without a sound to report to and fetches the text from this member instead.
    m_strFailure = text;
    return Fail(report, text);
}

bool CAiffFile::WalkChunks(CWaveBuffer* report)
{
    char id[4];
    if (!ReadExact(id, 4) || std::memcmp(id, "FORM", 4) != 0) return Refuse(report, "AIFF header does not begin with magic word FORM");
    uint32_t formSize = 0;
    if (!Read32(formSize) || !ReadExact(id, 4) || (std::memcmp(id, "AIFF", 4) != 0 && std::memcmp(id, "AIFC", 4) != 0))
        return Refuse(report, "AIFF 'FORM' chunk does specify 'AIFF' as type");
    m_bAifc = std::memcmp(id, "AIFC", 4) == 0;
    // Streaming writers leave the form's size open; it then reaches to the end of the file.
    const int64_t formEnd = formSize == 0 || formSize == 0xFFFFFFFF ? FileSize() : std::min<int64_t>(8 + int64_t{formSize}, FileSize());

    // Results of an earlier walk are cleared. The format fields are not, so m_bHaveComm tells
    // whether they belong to this file.
    m_bCommSizeOk = true;
    m_bHaveComm = false;
    m_ssndAt = -1;
    m_markers.clear();
    m_others.clear();
    for (;;) {
        const int64_t at = Tell();
        if (at + 8 > formEnd) break;
        uint32_t size = 0;
        if (!ReadExact(id, 4) || !Read32(size)) break;
        const std::string name(id, 4);
        const int64_t dataOffset = at + 8;
        const bool complete = dataOffset + int64_t{size} <= FileSize();
        if (name == "SSND") {
            m_ssndAt = dataOffset;
            m_ssndSize = size;
            // A size the file cannot hold (or too small for the header) ends the walk: the
            // samples run to the end of the file.
            m_ssndLast = !complete || size < 8 || dataOffset + int64_t{size} + (size & 1) >= formEnd;
            if (m_ssndLast) break;
        } else if (name == "COMM") {
            // Channels, frames, bits and the 10-byte rate make 2 + 4 + 2 + 10 = 18 bytes; AIFC
            // adds a 4-byte compression code and a name of varying length. A wrong size is warned
            // about and reading goes on, but GetFormatName then gives no name.
            const uint32_t expected = m_bAifc ? 22 : 18;
            if (m_bAifc ? size < expected : size != expected) {
                m_bCommSizeOk = false;
                Warn(report, "AIFF COMM chunk has bad size");
            }
            uint16_t channels = 0, bits = 0;
            uint32_t frames = 0;
            if (!Read16(channels) || !Read32(frames) || !Read16(bits)) return Refuse(report, kUnexpectedEof);
            m_nChannels = channels;
            m_nSize = frames;
            m_nBitsPerSample = bits;
            m_rate = std::trunc(ReadExtended(report != nullptr));
            // Plain AIFF has no code field; giving it the uncompressed one lets TakeEncoding treat
            // both kinds alike.
            m_compression = "NONE";
            if (m_bAifc && size >= 22 && !ReadExact(id, 4)) return Refuse(report, kUnexpectedEof);
            if (m_bAifc && size >= 22) m_compression.assign(id, 4);
            m_bHaveComm = true;
        } else if (name == "MARK") {
            if (!complete || !ReadMarks(dataOffset, size)) {
                if (m_ssndAt >= 0 && m_bHaveComm) break; // damage after everything that matters
                return Refuse(report, kUnexpectedEof);
            }
        } else if (!complete) {
            if (m_ssndAt >= 0 && m_bHaveComm) break;
            return Refuse(report, kUnexpectedEof);
        } else if (!IsOneOf(name, {"FVER", "COMM", "SSND"}) && !KeptChunks::IsPadding(name)) {
            // Just the place is noted, so that Read can load the body later and Write can put the
            // chunk back in the same position relative to "COMM" and "SSND".
            const ChunkPlace place = m_ssndAt >= 0 ? ChunkPlace::AfterData : m_bHaveComm ? ChunkPlace::BeforeData : ChunkPlace::BeforeFormat;
            m_others.push_back({name, dataOffset, size, place});
        }
        // Chunks are padded to an even length. An AIFF COMM of a wrong size is read as the 18
        // bytes it should have been.
        const uint32_t step = name == "COMM" && !m_bAifc ? 18 : size;
        // A body of 5 bytes at offset 100 leads to the next chunk at 106. The limit allows for a
        // last chunk whose pad byte was left out.
        if (!SeekTo(std::min<int64_t>(dataOffset + int64_t{step} + (step & 1), FileSize()))) break;
    }
    // A missing "COMM" is left to the callers to refuse. On success the file stands at the two
    // header fields of "SSND", where Read goes on.
    if (m_ssndAt < 0) return Refuse(report, "Missing SSND chunk in AIFF file");
    return SeekTo(m_ssndAt) || Refuse(report, kUnexpectedEof);
}

bool CAiffFile::ReadMarks(int64_t dataOffset, uint32_t size)
{
    // WalkChunks has made sure that the file holds size bytes, which bounds this allocation.
    std::vector<uint8_t> body(size);
    if (!SeekTo(dataOffset) || !ReadExact(body.data(), body.size()) || size < 2) return false;
    const unsigned count = ReadBE16(body.data());
    size_t pos = 2;
    bool whole = true;
    // A record has at least 7 bytes: id 2, position 4, text length 1. A count larger than the
    // chunk can hold ends the loop without counting as damage.
    for (unsigned i = 0; i < count && pos + 7 <= body.size(); ++i) {
        MarkerRecord r;
        r.number = r.labelNumber = r.textNumber = ReadBE16(&body[pos]);
        r.position = r.sampleOffset = ReadBE32(&body[pos + 2]);
        const size_t length = body[pos + 6];
        // A damaged record ends the chunk; the records before it are kept, with their ids made good.
        if (pos + 7 + length > body.size()) {
            whole = false;
            break;
        }
        r.text.assign(reinterpret_cast<const char*>(&body[pos + 7]), length);
        r.text.resize(std::strlen(r.text.c_str()));
        r.purpose = 0;
        m_markers.push_back(r);
        // Text of 4 characters takes 7 + 4 + 1 = 12 bytes, text of 3 takes 7 + 3 = 10.
        pos += 7 + length + ((length + 1) & 1); // the count and the text are padded to even
    }
    // Ids are positive 16-bit numbers: a marker with 0 or a negative one takes the lowest free
    // id now, as a save would give it.
    std::vector<bool> used(65536);
    for (const MarkerRecord& r : m_markers) used[r.number] = IsMarkId(r.number);
    // The spare id just rises, so none is given twice: the ids 1, 0, 3, 0 become 1, 2, 3, 4.
    uint32_t spare = 0;
    for (MarkerRecord& r : m_markers) {
        if (IsMarkId(r.number)) continue;
        do ++spare;
        while (used[spare]);
        r.number = r.labelNumber = r.textNumber = spare;
    }
    return whole;
}

bool CAiffFile::TakeEncoding(std::string& refusal)
{
    const std::string& c = m_compression;
    const int bits = static_cast<int>(m_nBitsPerSample);
    // Sizes between whole bytes round up: 12 bits are stored in 2 bytes, 20 bits in 3.
    const int bytes = (bits + 7) / 8;
    if (IsOneOf(c, {"NONE", "twos"})) {
        m_encoding = {SampleCoding::Signed, bytes, true};
    } else if (c == "sowt") {
        m_encoding = {SampleCoding::Signed, bytes, false};
    } else if (c == "raw ") {
        m_encoding = {SampleCoding::Unsigned, 1, false};
    } else if (IsOneOf(c, {"fl32", "FL32"})) {
        m_encoding = {SampleCoding::Float, 4, true};
    } else if (IsOneOf(c, {"fl64", "FL64"})) {
        m_encoding = {SampleCoding::Float, 8, true};
    } else if (IsOneOf(c, {"ulaw", "ULAW"})) {
        m_encoding = {SampleCoding::MuLaw, 1, false};
    } else if (IsOneOf(c, {"alaw", "ALAW"})) {
        m_encoding = {SampleCoding::ALaw, 1, false};
    } else {
        refusal = "Unsupported AIFC compression \"" + c + "\".";
        return false;
    }
    // The bit count from "COMM" matters for the signed integers alone; the other codings fix their
    // own width.
    const bool sized = m_encoding.coding == SampleCoding::Signed ? bits >= 1 && bits <= 32 : true;
    if (!sized || !m_encoding.IsValid()) {
        refusal = Format("unsupported AIFF sample size %u", m_nBitsPerSample);
        return false;
    }
    return true;
}

bool CAiffFile::Read(const std::string& path, CWaveBuffer& sound)
{
    sound.SetPathName(path);
    if (!OpenRead(path)) {
        sound.SetError("File Open Failure.");
        sound.SetErrorReason(OpenFailure());
        return false;
    }
    if (!WalkChunks(&sound)) return false;

    // These fields and the offset are read straight on from where WalkChunks stopped; a seek
    // before ReadSamplesInto would lose the first sample.
    uint32_t offset = 0, blockSize = 0;
    if (!Read32(offset) || !Read32(blockSize)) return Fail(&sound, kUnexpectedEof);
    if (blockSize != 0) Warn(&sound, "AIFF header specifies nonzero blocksize?");
    if (!Skip(offset)) return Fail(&sound, "unexpected EOF while skipping AIFF offset");

    // Only formats the sound can hold; anything else would load as noise or as nothing.
    if (!m_bHaveComm) return Fail(&sound, "Missing COMM chunk in AIFF file");
    if (m_nChannels == 0) return Fail(&sound, Format("unsupported AIFF channel count %u", m_nChannels));
    std::string refusal;
    if (!TakeEncoding(refusal)) return Fail(&sound, refusal);
    // Written as a negated range so that a NaN rate is refused as well, before the conversion to
    // an integer.
    if (!(m_rate >= 1 && m_rate <= kMaxSampleRate)) return Fail(&sound, Format("unsupported AIFF sample rate %.0Lf", m_rate));
    m_nSamplesPerSec = static_cast<uint32_t>(m_rate);

    const int channels = static_cast<int>(std::min<uint32_t>(m_nChannels, 2));
    const int storedBits = m_encoding.StoredBits();
    // A file frame counts all its channels even though at most two are kept: 6 channels of 3 bytes
    // make 18 bytes per frame.
    const uint64_t fileFrame = static_cast<uint64_t>(m_nChannels) * static_cast<uint64_t>(m_encoding.bytes);
    const uint64_t dataBytes = uint64_t{m_nSize} * fileFrame;
    // The size of a last "SSND" is not trusted (writers leave it open); the file's end is.
    const int64_t holds = m_ssndLast ? Remaining() : std::max<int64_t>(0, int64_t{m_ssndSize} - 8 - int64_t{offset});
    // The smallest of three limits: what "COMM" promises, what the chunk holds and what the file
    // has left. Negative values become 0 first, as they would turn huge when unsigned. With 4000
    // bytes promised and 3000 left, 3000 are read.
    const uint64_t present = std::min<uint64_t>(dataBytes, static_cast<uint64_t>(std::max<int64_t>(0, std::min(holds, Remaining()))));
    if (!PlausibleDataSize(dataBytes, static_cast<int64_t>(present))) return Fail(&sound, kUnexpectedEof);
    const uint64_t storedBytes = uint64_t{m_nSize} * static_cast<uint64_t>(channels * storedBits / 8);
    // The product is formed in 64 bits; staying within a 32-bit int also keeps the frame count
    // valid for Create.
    if (storedBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        !sound.Create(channels, storedBits, static_cast<int>(m_nSamplesPerSec), static_cast<int>(m_nSize)))
        return Fail(&sound, "Memory Allocation Failure.");

    IStatusProgress& progress = StatusProgress();
    progress.Show("Read file", 100, 0, 100, false);
    ReadSamplesInto(InputFile(), present, m_encoding, static_cast<int>(m_nChannels), sound);
    progress.Remove();

    sound.SetAnnotation("");
    sound.SetAuOrigin(0, 0);
    sound.SetOrigin({m_bAifc ? "AIFC" : "AIFF", m_encoding, static_cast<int>(m_nChannels)});
    sound.Kept().Begin("AIFF", m_nSize, m_nSamplesPerSec);
    for (const ChunkAt& c : m_others) {
        // Loading a body moves the file position, so it follows the samples. A chunk that cannot
        // be read is left out without failing the load.
        KeptChunk chunk{c.id, std::vector<uint8_t>(c.size), c.place};
        if (SeekTo(c.dataOffset) && ReadExact(chunk.body.data(), chunk.body.size())) sound.Kept().Keep(std::move(chunk));
    }
    sound.ClearMarkers();
    for (const auto& r : m_markers) sound.Markers().Append(r);
    // A file may use one id twice, so the numbers are settled once all markers are in.
    sound.Markers().MakeNumbersUnique();
    return FinishRead(sound);
}

bool CAiffFile::ReadInfo(const std::string& path, SoundFileInfo& info, std::string& error)
{
    if (!OpenRead(path)) {
        error = "File Open Failure.";
        return false;
    }
    const bool walked = WalkChunks(nullptr);
    CloseRead();
    if (!walked || !m_bHaveComm) {
        error = walked ? "Missing COMM chunk in AIFF file" : m_strFailure;
        return false;
    }
    info.container = m_bAifc ? "AIFC" : "AIFF";
    info.bits = static_cast<int>(m_nBitsPerSample);
    info.channels = static_cast<int>(m_nChannels);
    info.rate = m_rate >= 1 && m_rate <= kMaxSampleRate ? static_cast<uint32_t>(m_rate) : 0;
    info.frames = m_nSize;
    std::string refusal;
    // An unsupported encoding is no failure here: the caller gets true, with the reason in refusal
    // and the compression code as the name.
    if (TakeEncoding(refusal)) {
        info.encodingName = m_encoding.Name();
        info.dataBytes = uint64_t{m_nSize} * m_nChannels * static_cast<uint64_t>(m_encoding.bytes);
        info.notice = SoundOrigin{info.container, m_encoding, info.channels}.Notice();
    } else {
        info.encodingName = m_compression;
        info.refusal = refusal;
    }
    if (m_nChannels == 0) info.refusal = Format("unsupported AIFF channel count %u", m_nChannels);
    info.formatName = m_bAifc ? m_compression : m_nBitsPerSample == 8 ? "PCM(Signed)" : m_nBitsPerSample == 16 ? "PCM(Signed/Motorola)" : "";
    info.markers = m_markers;
    for (const ChunkAt& c : m_others) info.chunks.push_back({c.id, c.size});
    return true;
}

bool CAiffFile::Write(const std::string& path, CWaveBuffer& sound, bool saveMarkers)
{
    if (!BeginWrite(path, sound, "AIFF")) return false;
    const int bits = sound.GetBitsPerSample();
    const int channels = sound.GetChannels();
    const uint32_t frames = static_cast<uint32_t>(sound.GetFrameCount());
    const uint32_t dataBytes = static_cast<uint32_t>(sound.GetFrameCount() * sound.GetBlockAlign());
    const uint32_t pad = dataBytes & 1; // an odd chunk is padded to an even length

    // "MARK": ids are positive 16-bit numbers; larger marker numbers take free ones.
    std::vector<uint8_t> mark;
    const auto& records = sound.Markers().Records();
    if (saveMarkers && !records.empty()) {
        // Big-endian: put(0x0102, 2) appends 1, then 2.
        const auto put = [&](uint32_t v, int bytes) {
            for (int i = bytes - 1; i >= 0; --i) mark.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        uint32_t spare = 0;
        // Find looks among all the sound's markers, so a new id cannot clash with one that a later
        // record keeps.
        const auto freeId = [&] {
            do ++spare;
            while (sound.Markers().Find(spare));
            return spare;
        };
        const size_t count = std::min<size_t>(records.size(), kLargestMarkId);
        put(static_cast<uint32_t>(count), 2);
        for (size_t i = 0; i < count; ++i) {
            const MarkerRecord& r = records[i];
            const std::string text = r.text.substr(0, 255);
            put(IsMarkId(r.number) ? r.number : freeId(), 2);
            put(r.position, 4);
            put(static_cast<uint32_t>(text.size()), 1);
            mark.insert(mark.end(), text.begin(), text.end());
            // The length byte and the text together must be even, so text of even length gets the
            // extra byte. Hence mark is even as a whole and needs no pad in extra.
            if (text.size() % 2 == 0) mark.push_back(0);
        }
    }
    std::vector<std::string> dropped;
    const auto kept = sound.Kept().ForSave("AIFF", frames, static_cast<uint32_t>(sound.GetRate()), dropped);
    uint64_t extra = mark.empty() ? 0 : 8 + mark.size();
    for (const KeptChunk* c : kept) extra += 8 + c->body.size() + (c->body.size() & 1);
    auto writeChunk = [&](const std::string& id, const std::vector<uint8_t>& body) {
        return WriteBytes(id.data(), 4) && Write32(static_cast<uint32_t>(body.size())) && WriteBytes(body.data(), body.size()) &&
               (body.size() % 2 == 0 || WriteBytes("", 1));
    };
    auto writeKept = [&](ChunkPlace place) {
        bool ok = true;
        for (const KeptChunk* c : kept)
            if (c->place == place) ok = ok && writeChunk(c->id, c->body);
        return ok;
    };

    // 46 is the form type 4, "COMM" 8 + 18 and "SSND" 8 + 8. For 1000 frames of 16-bit stereo
    // without extras the form size is 4046. The sum is 64 bits wide through extra, so a total
    // beyond the 32-bit size field is refused before the header is written.
    bool ok = extra + 46 + dataBytes + pad <= 0xFFFFFFFF;
    ok = ok && WriteBytes("FORM", 4) && Write32(static_cast<uint32_t>(46 + dataBytes + pad + extra)) && WriteBytes("AIFF", 4) &&
         writeKept(ChunkPlace::BeforeFormat);
    ok = ok && WriteBytes("COMM", 4) && Write32(18) && Write16(static_cast<uint16_t>(channels)) && Write32(frames) &&
         Write16(static_cast<uint16_t>(bits)) && WriteExtended(sound.GetRate());
    ok = ok && (mark.empty() || writeChunk("MARK", mark)) && writeKept(ChunkPlace::BeforeData);
    // The chunk size covers the two zero fields, offset and block size, but not the pad byte.
    ok = ok && WriteBytes("SSND", 4) && Write32(dataBytes + 8) && Write32(0) && Write32(0);

    const uint8_t* p = sound.GetData();
    // Samples are converted in pieces so that the sound's own buffer stays unchanged; the even
    // piece size never splits a 16-bit sample.
    std::vector<uint8_t> piece(1 << 16);
    for (uint32_t done = 0; ok && done < dataBytes;) {
        const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(piece.size()), dataBytes - done);
        if (bits == 8) {
            for (uint32_t i = 0; i < n; ++i) piece[i] = p[done + i] ^ 0x80; // b − 128 modulo 256
        } else {
            for (uint32_t i = 0; i < n; i += 2) {
                piece[i] = p[done + i + 1];
                piece[i + 1] = p[done + i];
            }
        }
        ok = WriteBytes(piece.data(), n);
        done += n;
    }
    if (ok && pad) ok = WriteBytes("", 1);
    ok = ok && writeKept(ChunkPlace::AfterData);
    // A failed step leaves ok false and skips the rest, so one place handles errors. The sound is
    // marked unmodified only after CommitWrite succeeds.
    if (!ok || !CommitWrite()) {
        sound.SetError("Write Data Failure.");
        sound.SetErrorReason(WriteFailure());
        AbandonWrite();
        return false;
    }
    sound.SetSaveNote(KeptChunks::DroppedNote(dropped));
    sound.SetModified(false);
    return true;
}

std::string CAiffFile::GetFormatName(const std::string& path)
{
    if (!OpenRead(path)) return "";
    const bool ok = WalkChunks(nullptr);
    CloseRead();
    // Empty means that no name can be given: the walk failed, or "COMM" is missing or has a wrong
    // size.
    if (!ok || !m_bCommSizeOk || !m_bHaveComm) return "";
    if (m_bAifc) return m_compression;
    if (m_nBitsPerSample == 8) return "PCM(Signed)";
    if (m_nBitsPerSample == 16) return "PCM(Signed/Motorola)";
    return "";
}

} // namespace velar
