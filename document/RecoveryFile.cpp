/*
 * Writes and reads WAV files that carry a document's facts, and the packed chunks of its original
 * file, ahead of the samples. WriteHead lays down that beginning for both writers: the copy writer
 * then streams samples and markers and commits at the end, while the spool file starts as an empty
 * WAV and patches its sizes after a block. Reading takes two steps: ReadRecoveryFacts gets the
 * text facts alone, and TakeRecoveryChunks unpacks the original chunks once the file has been
 * loaded as a WAV. Packing and unpacking, like writing and parsing the text, are pairs whose
 * formats must change together.
 */
#include "document/RecoveryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>

#include "base/AtomicFile.h"
#include "wave/RiffFile.h"
#include "wave/WavMarkers.h"

namespace velar {
namespace {

constexpr uint32_t kFactsId = FourCC("velr");
// The facts chunk is small; a larger one is no recovery file.
constexpr uint32_t kFactsLimit = 1 << 16;
// The original file's chunks, packed into one: an AIFF file's chunks must not be read as a
// WAV file's, and the sizes they were kept for decide what a later save still writes.
constexpr uint32_t kKeptId = FourCC("velk");
// The same id as text, because a KeptChunk holds its id as a string; the two must agree.
constexpr char kKeptName[] = "velk";

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t bytes)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + bytes);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    WriteLE32(b, v);
    PutBytes(out, b, 4);
}

// container length and text, frames (64 bits), rate, then id, place, size and body per chunk.
std::vector<uint8_t> PackKept(const KeptChunks& kept)
{
    std::vector<uint8_t> out;
    const std::string& container = kept.Container();
    // The length has one byte, so a container name beyond 255 bytes is cut to fit it.
    out.push_back(static_cast<uint8_t>(std::min<size_t>(container.size(), 255)));
    PutBytes(out, container.data(), out.back());
    const auto frames = static_cast<uint64_t>(kept.Frames());
    PutU32(out, static_cast<uint32_t>(frames));
    PutU32(out, static_cast<uint32_t>(frames >> 32));
    PutU32(out, kept.Rate());
    for (const KeptChunk& c : kept.Chunks()) {
        std::string id = c.id;
        // Four bytes go out whatever the id's length: a shorter one is padded with spaces, a
        // longer one cut. UnpackKept reads four back, spaces included.
        id.resize(4, ' ');
        PutBytes(out, id.data(), 4);
        out.push_back(static_cast<uint8_t>(c.place));
        PutU32(out, static_cast<uint32_t>(c.body.size()));
        PutBytes(out, c.body.data(), c.body.size());
    }
    return out;
}

// A cursor over packed bytes. At moves on without checking, so Take must have approved the same
// count first; that keeps m_at within the vector, and the subtraction in Take cannot wrap. The
// vector is held by reference and has to outlive the cursor.
class Unpacker {
public:
    explicit Unpacker(const std::vector<uint8_t>& b) : m_b(b) {}
    bool Take(size_t n) { return n <= m_b.size() - m_at; }
    const uint8_t* At(size_t n)
    {
        const uint8_t* p = m_b.data() + m_at;
        m_at += n;
        return p;
    }
    // The comma expression yields true after storing, so a value of zero is not mistaken for a
    // failure.
    bool U8(uint8_t& v) { return Take(1) && ((v = *At(1)), true); }
    bool U32(uint32_t& v) { return Take(4) && ((v = ReadLE32(At(4))), true); }
    bool Done() const { return m_at == m_b.size(); }

private:
    const std::vector<uint8_t>& m_b;
    size_t m_at = 0;
};

// Returns false at the first field that does not fit, when kept may already hold some chunks;
// TakeRecoveryChunks therefore passes a separate object. The loop ends only when the bytes come
// out exactly, so one to three stray bytes at the end fail the id check.
bool UnpackKept(const std::vector<uint8_t>& packed, KeptChunks& kept)
{
    Unpacker in(packed);
    uint8_t length = 0;
    uint32_t low = 0, high = 0, rate = 0;
    if (!in.U8(length) || !in.Take(length)) return false;
    const auto* text = reinterpret_cast<const char*>(in.At(length));
    const std::string container(text, length);
    if (!in.U32(low) || !in.U32(high) || !in.U32(rate)) return false;
    const uint64_t frames = (uint64_t{high} << 32) | low;
    // Checked before the cast below, which would turn a larger count negative.
    if (frames > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    kept.Begin(container, static_cast<int64_t>(frames), rate);
    while (!in.Done()) {
        KeptChunk c;
        uint8_t place = 0;
        uint32_t size = 0;
        if (!in.Take(4)) return false;
        const auto* id = reinterpret_cast<const char*>(in.At(4));
        c.id.assign(id, 4);
        if (!in.U8(place) || place > static_cast<uint8_t>(ChunkPlace::AfterData) || !in.U32(size) || !in.Take(size)) return false;
        c.place = static_cast<ChunkPlace>(place);
        const uint8_t* body = in.At(size);
        c.body.assign(body, body + size);
        kept.Keep(std::move(c));
    }
    return true;
}

// Line breaks and backslashes in a value (a file name may hold anything) are escaped.
std::string Escape(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string Unescape(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept as it stands, there being no next character to read.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        // A character other than n or r stands for itself, which is how a doubled backslash
        // becomes one.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::string FactsText(const RecoveryFacts& facts)
{
    return "title=" + Escape(facts.title) + "\npath=" + Escape(facts.path) + "\nkind=" + (facts.recording ? "recording" : "copy") +
           "\nannotation=" + Escape(facts.annotation) + "\naumagic=" + std::to_string(facts.auMagic) +
           "\nauencoding=" + std::to_string(facts.auEncoding) + "\n";
}

// Relies on Escape having replaced the line breaks in values, so that a raw one ends a fact.
// Unknown keys are passed over. kind is the one required key: without it the result is false, even
// though other fields may have been filled in.
bool ParseFacts(const std::string& text, RecoveryFacts& facts)
{
    bool sawKind = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // The first equals sign splits the line, so a path such as a=b.wav keeps its own.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = Unescape(line.substr(eq + 1));
        if (key == "title") facts.title = value;
        else if (key == "path") facts.path = value;
        else if (key == "annotation") facts.annotation = value;
        else if (key == "aumagic") facts.auMagic = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (key == "auencoding") facts.auEncoding = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (key == "kind") {
            facts.recording = value == "recording";
            sawKind = true;
        }
    }
    return sawKind;
}

// RIFF, "fmt " and the facts, as both kinds of file begin.
bool WriteHead(RiffWriter& riff, int64_t& riffStart, const WaveFormat& format, const RecoveryFacts& facts)
{
    // RIFF stays open for the caller, who must close it at riffStart after the samples; the inner
    // chunks are closed here.
    riffStart = riff.Open(FourCC("RIFF"), FourCC("WAVE"));
    const int64_t fmt = riffStart >= 0 ? riff.Open(FourCC("fmt ")) : -1;
    uint8_t f[kWaveFormatBytes];
    EncodeWaveFormat(format, f);
    if (fmt < 0 || !riff.Write(f, sizeof f) || !riff.Close(fmt)) return false;
    const std::string text = FactsText(facts);
    const int64_t velr = riff.Open(kFactsId);
    if (velr < 0 || !riff.Write(text.data(), text.size()) || !riff.Close(velr)) return false;
    if (facts.kept.Empty()) return true;
    const std::vector<uint8_t> packed = PackKept(facts.kept);
    return riff.WriteChunk(kKeptId, packed.data(), packed.size());
}

bool PutLE32(int fd, int64_t at, uint32_t value)
{
    uint8_t b[4];
    WriteLE32(b, value);
    return pwrite(fd, b, 4, at) == 4;
}

} // namespace

CRecoveryCopyWriter::CRecoveryCopyWriter() = default;
CRecoveryCopyWriter::~CRecoveryCopyWriter() { Abandon(); }

bool CRecoveryCopyWriter::Begin(const std::string& target, const WaveFormat& format, uint32_t dataBytes, const RecoveryFacts& facts)
{
    // Lets a writer be used again: whatever an earlier Begin left open is dropped first.
    Abandon();
    m_out = std::make_unique<AtomicFileWriter>(target);
    if (!m_out->Open()) return m_ok = false;
    m_riff = std::make_unique<RiffWriter>(m_out->File());
    m_ok = WriteHead(*m_riff, m_riffStart, format, facts);
    m_dataStart = m_ok ? m_riff->Open(FourCC("data")) : -1;
    (void)dataBytes; // the size is patched when the samples end, as every chunk's is
    return m_ok = m_ok && m_dataStart >= 0;
}

bool CRecoveryCopyWriter::Append(const uint8_t* data, size_t bytes)
{
    // m_ok latches: after one failed write the later ones are skipped and Finish does not commit.
    return m_ok = m_ok && m_riff && m_riff->Write(data, bytes);
}

bool CRecoveryCopyWriter::Finish(const std::vector<MarkerRecord>& markers)
{
    // The order is fixed: the samples end, the markers follow, then RIFF closes with a size that
    // covers both. Commit comes last, so that an incomplete file does not take the target's place.
    m_ok = m_ok && m_riff && m_riff->Close(m_dataStart);
    if (m_ok && !markers.empty()) m_ok = WriteWavMarkers(*m_riff, markers);
    m_ok = m_ok && m_riff->Close(m_riffStart) && m_out->Commit();
    m_riff.reset();
    m_out.reset();
    return m_ok;
}

void CRecoveryCopyWriter::Abandon()
{
    // The RiffWriter works on the file m_out provides, so it goes first.
    m_riff.reset();
    if (m_out) m_out->Abandon();
    m_out.reset();
    m_ok = false;
}

CRecordingSpoolFile::~CRecordingSpoolFile() { Close(); }

bool CRecordingSpoolFile::Create(const std::string& path, const WaveFormat& format, const RecoveryFacts& facts)
{
    Close();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    RiffWriter riff(f);
    int64_t riffStart = -1;
    bool ok = WriteHead(riff, riffStart, format, facts);
    const int64_t data = ok ? riff.Open(FourCC("data")) : -1;
    // Closing data while it is empty gives a complete WAV before the first block arrives. The
    // flush empties stdio's buffer before the descriptor takes over.
    ok = ok && data >= 0 && riff.Close(data) && riff.Close(riffStart) && std::fflush(f) == 0;
    // The duplicate keeps the file open past fclose; Append then writes through it at explicit
    // offsets.
    m_fd = ok ? dup(fileno(f)) : -1;
    std::fclose(f);
    if (m_fd < 0) {
        std::remove(path.c_str());
        return false;
    }
    m_dataSizeAt = data + 4;
    m_dataBytes = 0;
    return true;
}

bool CRecordingSpoolFile::Append(const uint8_t* data, size_t bytes)
{
    if (m_fd < 0) return false;
    // Subtracting on this side keeps the test from wrapping, as m_dataBytes has passed the same
    // test before.
    if (bytes > std::numeric_limits<uint32_t>::max() - 64 - m_dataBytes) return false;
    const int64_t at = m_dataSizeAt + 4 + m_dataBytes;
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = pwrite(m_fd, data + done, bytes - done, at + static_cast<int64_t>(done));
        // m_dataBytes is still unchanged, so the sizes in the file describe the earlier blocks,
        // and the next Append writes over the partial one.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    m_dataBytes += static_cast<uint32_t>(bytes);
    // The sizes follow the bytes, so that they never claim what is not there.
    const uint32_t riffSize = static_cast<uint32_t>(m_dataSizeAt + 4 - 8 + m_dataBytes);
    // The RIFF size leaves out its own eight-byte header: with m_dataSizeAt 100 and 10 bytes of
    // samples, the file ends at 114 and the field holds 106.
    return PutLE32(m_fd, m_dataSizeAt, m_dataBytes) && PutLE32(m_fd, 4, riffSize);
}

void CRecordingSpoolFile::Close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool ReadRecoveryFacts(const std::string& file, RecoveryFacts& facts)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    RiffReader riff(f);
    RiffChunk top, chunk;
    bool ok = riff.Descend(top, nullptr, FourCC("RIFF"), FourCC("WAVE")) == 0 && riff.Descend(chunk, &top, kFactsId) == 0 &&
              chunk.size <= kFactsLimit;
    // The size has been held to kFactsLimit by now, so a wild value cannot ask for a huge string.
    std::string text(ok ? chunk.size : 0, '\0');
    ok = ok && riff.Read(text.data(), text.size()) && ParseFacts(text, facts);
    std::fclose(f);
    return ok;
}

bool TakeRecoveryChunks(KeptChunks& kept)
{
    const KeptChunk* packed = nullptr;
    for (const KeptChunk& c : kept.Chunks())
        if (c.id == kKeptName) packed = &c;
    // packed points into kept, so unpacking goes to another object before kept is overwritten.
    // Without a packed chunk this one stays empty and the result is still true.
    KeptChunks original;
    bool ok = true;
    if (packed) ok = UnpackKept(packed->body, original);
    kept = ok ? std::move(original) : KeptChunks{};
    return ok;
}

} // namespace velar
