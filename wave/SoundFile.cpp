/*
 * Moves sounds between disk and CWaveBuffer for three file formats. A table ties each type to its
 * extensions and its functions, and the entry points at the end pick a row by extension or by a
 * given type. CSoundFile supplies big-endian, byte-level work: a read begins with OpenRead and
 * closes with FinishRead, a write begins with BeginWrite and takes effect through CommitWrite. The
 * WAV row uses the buffer's own Load and Save instead. ReadSamplesInto decodes samples and fills
 * the peak summary in one pass, on several threads for large files.
 */
#include "wave/SoundFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "base/FileAccess.h"
#include "base/MessageSink.h"
#include "base/StatusProgress.h"
#include "base/TextFormat.h"
#include "wave/AiffFile.h"
#include "wave/AuFile.h"
#include "wave/SampleCoding.h"
#include "wave/SoundFileInfo.h"
#include "wave/WaveBuffer.h"
#include "wave/WavLayout.h"
#include "wave/WavePeakCache.h"

namespace velar {

bool PlausibleDataSize(uint64_t claimed, int64_t present, int64_t fileSize)
{
    const uint64_t have = static_cast<uint64_t>(std::max<int64_t>(present, 0));
    if (claimed <= have) return true;
    // A copy cut short opens as long as a fifth of the file is there; the floor keeps small
    // files loadable that lost all their samples. Beyond that the size is taken for damage.
    const uint64_t allowance = std::max<uint64_t>(4 * static_cast<uint64_t>(std::max<int64_t>(fileSize, 0)), kMissingFloor);
    // claimed is larger than have here, so the subtraction cannot wrap. With a file of 1,000,000
    // bytes, all of them present, a claim of 5,000,000 passes and 5,000,001 fails, as long as
    // kMissingFloor is below 4,000,000.
    return claimed - have <= allowance;
}

std::string ImplausibleChannels(uint64_t channels, uint64_t frameBytes, uint64_t dataBytes)
{
    if (channels > kMaxFileChannels)
        return Format("implausibly large number of channels (at most %llu)", static_cast<unsigned long long>(kMaxFileChannels));
    // A header that claims no samples holds an empty sound whatever its frames.
    if (frameBytes > dataBytes && dataBytes > 0)
        return Format("implausibly large number of channels: one frame takes %llu bytes, the samples only %llu",
                      static_cast<unsigned long long>(frameBytes), static_cast<unsigned long long>(dataBytes));
    return {};
}

namespace {

constexpr size_t kRunBytes = size_t{256} << 10;

// Holds the encoding by reference, so the caller's object must outlive the threads that share this
// layout. The two frame sizes are bytes in the file and bytes in the sound.
struct SampleLayout {
    const SampleEncoding& encoding;
    int inChannels;
    size_t inFrame;
    size_t outFrame;
};

// Frames first … first + count from the file at byte base, in runs of about 256 KB that stay
// in the cache between the read, the decoding and the summary (runs are whole summary
// blocks). done counts the frames decoded, for the indicator. Returns the frames read.
size_t ReadShare(int fd, off_t base, size_t first, size_t count, const SampleLayout& l, CWaveBuffer& sound, std::atomic<size_t>& done)
{
    constexpr size_t kBlock = CWavePeakCache::kBlockFrames;
    const size_t run = std::max<size_t>(1, kRunBytes / l.inFrame / kBlock) * kBlock;
    std::vector<uint8_t> piece(std::min(run, count) * l.inFrame);
    size_t got = 0;
    while (got < count) {
        const size_t want = std::min(run, count - got);
        const off_t at = base + static_cast<off_t>((first + got) * l.inFrame);
        size_t bytes = 0;
        // pread names its own offset, so the threads can share one descriptor. A short read is
        // continued; end of file (0) or an error (−1) stops the loop and adds nothing.
        for (ssize_t n = 1; bytes < want * l.inFrame && n > 0; bytes += static_cast<size_t>(std::max<ssize_t>(n, 0)))
            n = pread(fd, piece.data() + bytes, want * l.inFrame - bytes, at + static_cast<off_t>(bytes));
        const size_t frames = bytes / l.inFrame;
        DecodeSamples(piece.data(), frames, l.encoding, l.inChannels, sound.GetChannels(), sound.GetData() + (first + got) * l.outFrame);
        // The end index rounds down, which leaves a partly filled last block to the caller's
        // UpdateFrom. As shares start on block boundaries, no two threads update the same block.
        sound.Peaks().UpdateBlocks(static_cast<int>((first + got) / kBlock), static_cast<int>((first + got + frames) / kBlock));
        got += frames;
        done += frames;
        if (frames < want) break;
    }
    return got;
}

} // namespace

// The file must stand at its first sample byte, and the sound must already have its format, frame
// count and memory. encoding.bytes and inChannels must be positive, since the frame size is a
// divisor below. Returns the frames decoded.
size_t ReadSamplesInto(std::FILE* file, uint64_t presentBytes, const SampleEncoding& encoding, int inChannels, CWaveBuffer& sound)
{
    const SampleLayout layout{encoding, inChannels, static_cast<size_t>(encoding.bytes) * static_cast<size_t>(inChannels),
                              static_cast<size_t>(sound.GetBlockAlign())};
    const size_t frames = static_cast<size_t>(sound.GetFrameCount());
    // Whole frames that the file holds, held to the room in the sound: 1003 bytes of 4-byte frames
    // count as 250.
    const size_t present = std::min<uint64_t>(presentBytes / layout.inFrame, frames);
    constexpr size_t kBlock = CWavePeakCache::kBlockFrames;
    CWavePeakCache& peaks = sound.Peaks();
    peaks.Reset();
    peaks.UpdateBlocks(0, 0); // sized for the whole sound before the shares fill it
    IStatusProgress& progress = StatusProgress();
    std::atomic<size_t> done{0};

    // Large files are read in shares side by side: copying from the page cache and decoding
    // take most of an open, and both go faster on more than one core. The result is the same.
    const int fd = fileno(file);
    const off_t base = fd >= 0 ? ftello(file) : -1;
    const size_t bytes = present * layout.inFrame;
    // Below 32 MB, or when the stream has no position, one share is used. hardware_concurrency may
    // return 0, which the clamp turns into 1.
    const unsigned shares = base >= 0 && bytes >= (size_t{32} << 20) ? std::clamp(std::thread::hardware_concurrency(), 1u, 4u) : 1u;
    size_t read = 0;
    if (shares > 1) {
        // Rounded up past the even split to whole blocks, so the shares together cover every
        // frame. If a block were 256 frames, 1,000,000 frames in 4 shares would give 250,112 each
        // and 249,664 for the last.
        const size_t share = (present / shares + kBlock) / kBlock * kBlock;
        std::vector<size_t> got(shares, 0);
        {
            // The threads join when this scope closes, so got is complete before it is summed.
            // Each thread writes its own element, which needs no lock.
            std::vector<std::jthread> helpers;
            for (unsigned i = 1; i < shares; ++i) {
                const size_t first = std::min(present, i * share);
                helpers.emplace_back([&, i, first] { got[i] = ReadShare(fd, base, first, std::min(share, present - first), layout, sound, done); });
            }
            got[0] = ReadShare(fd, base, 0, std::min(share, present), layout, sound, done);
            progress.SetPos(static_cast<int>(std::lround(100.0 * static_cast<double>(done) / static_cast<double>(present))));
        }
        // Up to the first share the file did not fill.
        for (unsigned i = 0; i < shares; ++i) {
            const size_t wanted = std::min(share, present - std::min(present, i * share));
            read += got[i];
            if (got[i] < wanted) break;
        }
        // pread left the stream's position alone; this puts it just after the last frame counted.
        fseeko(file, base + static_cast<off_t>(read * layout.inFrame), SEEK_SET);
    } else {
        const size_t run = std::max<size_t>(1, kRunBytes / layout.inFrame / kBlock) * kBlock;
        // With no frames present the buffer is empty and the loop is skipped, which also avoids
        // dividing by zero for the percentage.
        std::vector<uint8_t> piece(present ? std::min(run, present) * layout.inFrame : 0);
        int shown = -1;
        while (read < present) {
            const size_t want = std::min(run, present - read);
            const size_t got = std::fread(piece.data(), 1, want * layout.inFrame, file) / layout.inFrame;
            DecodeSamples(piece.data(), got, encoding, inChannels, sound.GetChannels(), sound.GetData() + read * layout.outFrame);
            peaks.UpdateBlocks(static_cast<int>(read / kBlock), static_cast<int>((read + got) / kBlock));
            read += got;
            const int percent = static_cast<int>(std::lround(100.0 * static_cast<double>(read) / static_cast<double>(present)));
            if (percent != shown) progress.SetPos(shown = percent);
            if (got < want) break;
        }
    }
    // Fewer than the file seemed to hold (it shrank meanwhile): the sound ends where they do.
    if (read < frames) sound.SetFrameCount(static_cast<int>(read));
    // Summarises the incomplete last block, which UpdateBlocks left out, now that the final length
    // is known.
    peaks.UpdateFrom(static_cast<int>(read / kBlock * kBlock));
    return read;
}

CSoundFile::CSoundFile() = default;

CSoundFile::~CSoundFile()
{
    CloseRead();
    AbandonWrite();
}

// Ten bytes, big-endian: a sign bit, a 15-bit exponent with bias 16383, and a 64-bit mantissa
// whose top bit is the integer bit. 44100 is stored as 40 0E AC 44 and zeros: exponent 16398
// scales hi = 0xAC440000 by 2^−16 to 0xAC44 = 44100. An exponent of all ones reads as infinity
// whatever the mantissa.
long double CSoundFile::DecodeExtended(const uint8_t* b)
{
    const int exponent = ((b[0] & 0x7F) << 8) | b[1];
    const uint32_t hi = ReadBE32(b + 2);
    const uint32_t lo = ReadBE32(b + 6);
    long double value;
    if (exponent == 0 && hi == 0 && lo == 0)
        value = 0.0L;
    else if (exponent == 0x7FFF)
        value = HUGE_VALL;
    else
        value = std::ldexp(static_cast<long double>(hi), exponent - 16383 - 31) + std::ldexp(static_cast<long double>(lo), exponent - 16383 - 63);
    return (b[0] & 0x80) ? -value : value;
}

// The reverse of DecodeExtended; b must have room for ten bytes. Zero of either sign becomes ten
// zero bytes, and mantissa bits beyond the 64 stored are cut off, not rounded.
void CSoundFile::EncodeExtended(long double value, uint8_t* b)
{
    std::fill(b, b + 10, uint8_t{0});
    if (value == 0.0L) return;
    int sign = 0;
    if (std::signbit(value)) {
        sign = 0x8000;
        value = -value;
    }
    int exponent = 0;
    long double mantissa = std::frexp(value, &exponent); // value = mantissa × 2^exponent, mantissa in [0.5, 1)
    uint32_t hi = 0, lo = 0;
    // Infinity, NaN and magnitudes from 2^16384 up are written as infinity, with a zero mantissa.
    if (!std::isfinite(value) || exponent > 16384) {
        exponent = 0x7FFF;
    } else {
        // frexp's mantissa lies in [0.5, 1) and the format's in [1, 2), so the bias here is one
        // less than 16383: 44100 = 0.673 × 2^16 gives 16398.
        exponent += 16382;
        if (exponent < 0) { // below the normal range: a denormal with exponent field 0
            mantissa = std::ldexp(mantissa, exponent);
            exponent = 0;
        }
        long double scaled = std::ldexp(mantissa, 32);
        long double whole = std::floor(scaled);
        hi = static_cast<uint32_t>(whole);
        scaled = std::ldexp(scaled - whole, 32);
        lo = static_cast<uint32_t>(std::floor(scaled));
    }
    WriteBE16(b, static_cast<uint16_t>(sign | exponent));
    WriteBE32(b + 2, hi);
    WriteBE32(b + 6, lo);
}

// Clears an error left from earlier and brings the duration up to date, so it belongs after the
// frame count is final. Returning true lets a reader end with this call.
bool CSoundFile::FinishRead(CWaveBuffer& sound)
{
    CloseRead();
    sound.SetError("");
    sound.UpdateDuration();
    return true;
}

// The path name is set before the open, so it stays on the sound even when this fails. On true the
// output is open and nothing has been written to it yet; header serves the error message alone.
bool CSoundFile::BeginWrite(const std::string& path, CWaveBuffer& sound, const char* header)
{
    sound.SetPathName(path);
    if (!OpenWrite(path)) {
        sound.SetError("File Open Failure.");
        sound.SetErrorReason(m_writeFailure);
        return false;
    }
    const int bits = sound.GetBitsPerSample();
    if (bits != 8 && bits != 16) {
        AbandonWrite();
        return Fail(&sound, std::string("unsupported output style/size for ") + header + " header");
    }
    return true;
}

// Returns false so that a caller can return the call itself. With a null sound nothing is stored
// or shown.
bool CSoundFile::Fail(CWaveBuffer* sound, const std::string& text)
{
    if (sound) {
        sound->SetError(text);
        ShowMessage(text);
    }
    return false;
}

void CSoundFile::Warn(const CWaveBuffer* sound, const std::string& text)
{
    if (sound) ShowMessage(text);
}

bool CSoundFile::OpenRead(const std::string& path)
{
    CloseRead();
    m_in = OpenRegularFile(path, m_openFailure);
    if (!m_in) return false;
    struct stat st {};
    fstat(fileno(m_in), &st);
    // Taken once at opening; Remaining, Skip and SeekTo measure against it, not against later
    // growth.
    m_fileSize = st.st_size;
    std::setvbuf(m_in, nullptr, _IOFBF, 4096);
    return true;
}

void CSoundFile::CloseRead()
{
    if (m_in) std::fclose(m_in);
    m_in = nullptr;
    m_fileSize = 0;
}

size_t CSoundFile::ReadSome(void* out, size_t n) { return m_in && n ? std::fread(out, 1, n, m_in) : 0; }

bool CSoundFile::Read16(uint16_t& v)
{
    uint8_t b[2];
    if (!ReadExact(b, 2)) return false;
    v = ReadBE16(b);
    return true;
}

bool CSoundFile::Read32(uint32_t& v)
{
    uint8_t b[4];
    if (!ReadExact(b, 4)) return false;
    v = ReadBE32(b);
    return true;
}

long double CSoundFile::ReadExtended(bool report)
{
    uint8_t b[10] = {};
    if (!ReadExact(b, 10) && report) ShowMessage("EOF while reading IEEE extended number");
    return DecodeExtended(b);
}

bool CSoundFile::Skip(uint64_t n)
{
    if (!m_in) return false;
    const int64_t left = Remaining();
    // Skipping 100 bytes with 40 left moves to the end and returns false, so the next read finds
    // nothing.
    if (n > static_cast<uint64_t>(left)) {
        fseeko(m_in, 0, SEEK_END);
        return false;
    }
    return fseeko(m_in, static_cast<off_t>(n), SEEK_CUR) == 0;
}

// Reads in pieces of 1 MB so that the indicator can move, and returns the bytes read, fewer than n
// at the end of the file or on an error. With n = 0 the loop is skipped and nothing is divided by
// it.
size_t CSoundFile::ReadSampleBytes(uint8_t* out, size_t n)
{
    constexpr size_t kPiece = 1 << 20;
    IStatusProgress& progress = StatusProgress();
    size_t done = 0;
    int shown = -1;
    while (done < n) {
        const size_t want = std::min(kPiece, n - done);
        const size_t got = ReadSome(out + done, want);
        done += got;
        const int percent = static_cast<int>(std::lround(100.0 * static_cast<double>(done) / static_cast<double>(n)));
        if (percent != shown) progress.SetPos(shown = percent);
        if (got < want) break;
    }
    return done;
}

int64_t CSoundFile::Tell() const { return m_in ? ftello(m_in) : 0; }

bool CSoundFile::SeekTo(int64_t offset) { return m_in && offset >= 0 && offset <= m_fileSize && fseeko(m_in, offset, SEEK_SET) == 0; }

// The open writer's own reason comes first, otherwise the one kept from the last failed open or
// from CommitWrite.
std::string CSoundFile::WriteFailure() const { return m_out && !m_out->Reason().empty() ? m_out->Reason() : m_writeFailure; }

int64_t CSoundFile::Remaining() const
{
    if (!m_in) return 0;
    const off_t pos = ftello(m_in);
    return pos < 0 ? 0 : std::max<int64_t>(0, m_fileSize - pos);
}


bool CSoundFile::OpenWrite(const std::string& path)
{
    AbandonWrite();
    m_out = std::make_unique<AtomicFileWriter>(path);
    m_writeOk = m_out->Open();
    if (!m_writeOk) {
        // The reason has to be copied before the writer that holds it is destroyed.
        m_writeFailure = m_out->Reason();
        m_out.reset();
        return false;
    }
    std::setvbuf(m_out->File(), nullptr, _IOFBF, 1 << 16);
    return true;
}

bool CSoundFile::WriteBytes(const void* p, size_t n)
{
    // After a failed write m_writeOk stays false until the next OpenWrite, so a caller may leave
    // single writes unchecked and rely on the result of CommitWrite.
    if (!m_out || !m_writeOk) return false;
    if (n && std::fwrite(p, 1, n, m_out->File()) != n) {
        m_writeOk = false;
        m_out->NoteFailure();
    }
    return m_writeOk;
}

bool CSoundFile::Write16(uint16_t v)
{
    uint8_t b[2];
    WriteBE16(b, v);
    return WriteBytes(b, 2);
}

bool CSoundFile::Write32(uint32_t v)
{
    uint8_t b[4];
    WriteBE32(b, v);
    return WriteBytes(b, 4);
}

bool CSoundFile::WriteExtended(long double v)
{
    uint8_t b[10];
    EncodeExtended(v, b);
    return WriteBytes(b, 10);
}

bool CSoundFile::CommitWrite()
{
    // Commit is not reached after a failed write. A second call finds no writer and returns false.
    const bool ok = m_out && m_writeOk && m_out->Commit();
    if (m_out) m_writeFailure = m_out->Reason();
    m_out.reset();
    return ok;
}

void CSoundFile::AbandonWrite()
{
    if (m_out) m_out->Abandon();
    m_out.reset();
}

} // namespace velar

// --- the table of formats -------------------------------------------------------------------------

namespace velar {
namespace {

// Clears AU details that an earlier read may have left in the same sound object.
void ForgetAuOrigin(CWaveBuffer& sound)
{
    sound.SetAnnotation("");
    sound.SetAuOrigin(0, 0);
}

bool ReadWav(const std::string& path, CWaveBuffer& sound)
{
    if (!sound.Load(path)) return false;
    ForgetAuOrigin(sound);
    return true;
}

bool WriteWav(const std::string& path, CWaveBuffer& sound, bool saveMarkers) { return sound.Save(path, saveMarkers); }

std::string WavFileFormatName(const std::string& path)
{
    SoundFileInfo info;
    std::string error, reason;
    return ReadSoundFileInfoAs(path, SoundFileType::Wav, info, error, reason) ? info.formatName : "";
}

bool ReadAu(const std::string& path, CWaveBuffer& sound) { return CAuFile().Read(path, sound, true); }
bool WriteAu(const std::string& path, CWaveBuffer& sound, bool saveMarkers)
{
    if (!CAuFile().Write(path, sound)) return false;
    const int markers = sound.Markers().Count();
    // The note is set once the file is written, since losing the markers does not make the save
    // fail.
    if (saveMarkers && markers > 0)
        sound.SetSaveNote(Format("AU files have no place for markers: the %d marker%s %s not saved.", markers, markers == 1 ? "" : "s",
                                 markers == 1 ? "was" : "were"));
    return true;
}
std::string AuFormatName(const std::string& path) { return CAuFile().GetFormatName(path); }

bool ReadAiff(const std::string& path, CWaveBuffer& sound) { return CAiffFile().Read(path, sound); }
bool WriteAiff(const std::string& path, CWaveBuffer& sound, bool saveMarkers) { return CAiffFile().Write(path, sound, saveMarkers); }
std::string AiffFormatName(const std::string& path) { return CAiffFile().GetFormatName(path); }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

const std::vector<SoundFileFormat>& SoundFileFormats()
{
    // Extensions must be in capitals with their dot, because SoundFileTypeOf compares them with an
    // upper-cased one. The table is built on first use and lasts until the program ends, so
    // pointers to its rows stay valid.
    static const std::vector<SoundFileFormat> formats = {
        {SoundFileType::Wav, "WAV", {".WAV"}, ReadWav, WriteWav, WavFileFormatName, WavStreamLayout},
        {SoundFileType::Au, "AU", {".AU", ".SND"}, ReadAu, WriteAu, AuFormatName, CAuFile::StreamLayoutOf},
        {SoundFileType::Aiff, "AIFF", {".AIFF", ".AIF", ".AIFC"}, ReadAiff, WriteAiff, AiffFormatName, CAiffFile::StreamLayoutOf},
    };
    return formats;
}

// Looks at the last path component alone: "a.wav/take" is Unknown, while "take.1.aif" gives ".AIF"
// and so Aiff.
SoundFileType SoundFileTypeOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return SoundFileType::Unknown;
    std::string extension = name.substr(dot);
    for (char& c : extension) c = UpperAscii(c);
    for (const auto& format : SoundFileFormats())
        for (const char* e : format.extensions)
            if (extension == e) return format.type;
    return SoundFileType::Unknown;
}

const SoundFileFormat* FindSoundFileFormat(SoundFileType type)
{
    for (const auto& format : SoundFileFormats())
        if (format.type == type) return &format;
    return nullptr;
}

// For an extension that no row has, this returns false with the sound untouched, so no error text
// is set on it.
bool ReadSoundFile(const std::string& path, CWaveBuffer& sound)
{
    const SoundFileFormat* format = FindSoundFileFormat(SoundFileTypeOf(path));
    return format && format->read(path, sound);
}

bool ReadSoundFileAs(const std::string& path, SoundFileType type, CWaveBuffer& sound)
{
    const SoundFileFormat* format = FindSoundFileFormat(type);
    return format && format->read(path, sound);
}

SoundFileType SoundFileTypeOfContent(const uint8_t* head, size_t bytes)
{
    // The 64-bit forms of WAV too, so that their reader can say what it cannot read.
    const auto riff = [&] { return std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0 || std::memcmp(head, "BW64", 4) == 0; };
    // Each length test comes before the comparisons it guards, so a short head is not read past
    // its end. The form type stands at offset 8, after a 4-byte id and a 4-byte size.
    if (bytes >= 12 && riff() && std::memcmp(head + 8, "WAVE", 4) == 0) return SoundFileType::Wav;
    if (bytes >= 4 && CAuFile::IsMagic(head)) return SoundFileType::Au;
    if (bytes >= 12 && std::memcmp(head, "FORM", 4) == 0 && (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0))
        return SoundFileType::Aiff;
    return SoundFileType::Unknown;
}

// The extension alone picks the format; saveMarkers is passed on for the format's writer to
// handle.
bool WriteSoundFile(const std::string& path, CWaveBuffer& sound, bool saveMarkers)
{
    const SoundFileFormat* format = FindSoundFileFormat(SoundFileTypeOf(path));
    return format && format->write(path, sound, saveMarkers);
}

std::string SoundFileFormatName(const std::string& path)
{
    const SoundFileFormat* format = FindSoundFileFormat(SoundFileTypeOf(path));
    return format ? format->formatName(path) : "";
}

} // namespace velar
