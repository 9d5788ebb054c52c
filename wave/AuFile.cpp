/*
 * Loads and saves AU sound files and supplies the μ-law and A-law conversions between codes and
 * linear values. Loading first parses and checks the header into members, then hands the format to
 * the sound and finally decodes the samples; those members are the state the steps share, so the
 * header must succeed before the format is taken. The header-only load stops after the format, and
 * the info query fills a summary without touching a sound. Saving works from the sound alone,
 * writing a big-endian header and then converted samples in pieces, and commits the file only when
 * everything was written.
 */
#include "wave/AuFile.h"

#include <algorithm>
#include <array>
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

constexpr uint32_t kSndMagic = 0x2E736E64;         // ".snd"
constexpr uint32_t kSndMagicReversed = 0x646E732E; // "dns.", the same written backwards
constexpr uint32_t kAutoSize = 0xFFFFFFFF;
constexpr size_t kHeaderBytes = 24;

// Everything but the two linear codes counts as a law here, so the answer holds only after Write
// has narrowed the encoding to its four choices; kLinear24 would also give true.
bool IsLaw(uint32_t encoding) { return encoding != CAuFile::kLinear8 && encoding != CAuFile::kLinear16; }

// Indexed by the 16-bit sample + 32768.
const std::vector<uint8_t>& MuLawEncodeTable()
{
    // Built once, on the first call. Dividing by 4 brings 16-bit samples to the 14-bit range of
    // LinearToMuLaw and truncates toward zero, so −3 to 3 all become the code for 0.
    static const auto table = [] {
        std::vector<uint8_t> t(65536);
        for (int s = -32768; s < 32768; ++s) t[static_cast<size_t>(s + 32768)] = CAuFile::LinearToMuLaw(s / 4);
        return t;
    }();
    return table;
}

const std::vector<uint8_t>& ALawEncodeTable()
{
    static const auto table = [] {
        std::vector<uint8_t> t(65536);
        for (int s = -32768; s < 32768; ++s) t[static_cast<size_t>(s + 32768)] = CAuFile::LinearToALaw(s);
        return t;
    }();
    return table;
}

} // namespace

// The code is stored inverted, and the bias of 33 makes the segments join without gaps. Code 0xDF
// inverts to 0x20, which is exponent 2 and mantissa 0: (33 << 2) − 33 = 99. A set top bit after
// inversion means negative.
int CAuFile::MuLawToLinear14(uint8_t code)
{
    const int u = static_cast<uint8_t>(~code);
    const int exponent = (u >> 4) & 7;
    const int magnitude = ((((u & 0x0F) << 1) + 33) << exponent) - 33;
    return (u & 0x80) ? -magnitude : magnitude;
}

// Works at 16-bit scale and shifts down by 3 at the end. Adding half a step puts the result
// mid-interval, so there is no zero: code 0xD5 gives 8 >> 3 = 1 and 0x55 gives −1.
int CAuFile::ALawToLinear13(uint8_t code)
{
    const int a = code ^ 0x55;
    const int exponent = (a >> 4) & 7;
    const int mantissa = a & 0x0F;
    const int t = exponent == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (exponent - 1);
    return (a & 0x80) ? t >> 3 : -(t >> 3);
}

// Takes a 14-bit value. Each segment starts where the last one ends and doubles its step;
// magnitudes from 8160 up clip to the last code. For 100 the code is 223 − (4 >> 3) = 223, which
// decodes to 99; for −100 it is 128 less, 95.
uint8_t CAuFile::LinearToMuLaw(int x)
{
    int m = 0;
    if (x < 0) {
        m = 128;
        x = -x;
    }
    int code;
    if (x < 32)
        code = 255 - (x >> 1);
    else if (x < 96)
        code = 239 - ((x - 32) >> 2);
    else if (x < 224)
        code = 223 - ((x - 96) >> 3);
    else if (x < 480)
        code = 207 - ((x - 224) >> 4);
    else if (x < 992)
        code = 191 - ((x - 480) >> 5);
    else if (x < 2016)
        code = 175 - ((x - 992) >> 6);
    else if (x < 4064)
        code = 159 - ((x - 2016) >> 7);
    else if (x < 8160)
        code = 143 - ((x - 4064) >> 8);
    else
        code = 128;
    return static_cast<uint8_t>(code - m);
}

// Takes a 16-bit value. The first branch covers two segments with the same step, so it keeps five
// bits instead of four. For 1000, (31 & 15) | 0x20 is 0x2F, and with the sign bit and the 0x55
// mask the code is 0xFA.
uint8_t CAuFile::LinearToALaw(int x)
{
    int s = 0x80;
    if (x < 0) {
        s = 0;
        // Negating −32768 would give 32768, whose 32 & 15 leaves mantissa 0, the code of a much
        // quieter sample, so it is held at 32767.
        x = x == -32768 ? 0x7FFF : -x;
    }
    int c;
    if (x < 512)
        c = (x >> 4) & 0x1F;
    else if (x < 1024)
        c = ((x >> 5) & 15) | 0x20;
    else if (x < 2048)
        c = ((x >> 6) & 15) | 0x30;
    else if (x < 4096)
        c = ((x >> 7) & 15) | 0x40;
    else if (x < 8192)
        c = ((x >> 8) & 15) | 0x50;
    else if (x < 16384)
        c = ((x >> 9) & 15) | 0x60;
    else
        c = ((x >> 10) & 15) | 0x70;
    return static_cast<uint8_t>((c | s) ^ 0x55);
}

// Keeps the text in m_strFailure as well, because ReadInfo passes no sound and takes the reason
// from there.
bool CAuFile::Refuse(CWaveBuffer* report, const std::string& text)
{
    m_strFailure = text;
    return Fail(report, text);
}

// Fills in coding, bytes per sample and big-endian order; an unknown encoding leaves e as it was.
// ReadHeaderFields changes the byte order afterwards for reversed files.
bool CAuFile::DecodesAs(uint32_t encoding, SampleEncoding& e)
{
    switch (encoding) {
    case kMuLawOld:
    case kMuLaw: e = {SampleCoding::MuLaw, 1, true}; return true;
    case kALaw: e = {SampleCoding::ALaw, 1, true}; return true;
    case kLinear8: e = {SampleCoding::Signed, 1, true}; return true;
    case kLinear16: e = {SampleCoding::Signed, 2, true}; return true;
    case kLinear24: e = {SampleCoding::Signed, 3, true}; return true;
    case kLinear32: e = {SampleCoding::Signed, 4, true}; return true;
    case kFloat: e = {SampleCoding::Float, 4, true}; return true;
    case kDouble: e = {SampleCoding::Float, 8, true}; return true;
    default: return false;
    }
}

std::string CAuFile::EncodingName(uint32_t encoding)
{
    SampleEncoding e;
    if (DecodesAs(encoding, e)) return e.Name();
    switch (encoding) {
    case 23: return "G.721 ADPCM";
    case 24: return "G.722 ADPCM";
    case 25: return "G.723 ADPCM (3-bit)";
    case 26: return "G.723 ADPCM (5-bit)";
    default: return Format("encoding %u", encoding);
    }
}

bool CAuFile::ReadHeaderFields(const std::string& path, CWaveBuffer* report)
{
    if (!OpenRead(path)) {
        m_strFailure = "File Open Failure.";
        if (report) {
            report->SetError(m_strFailure);
            report->SetErrorReason(OpenFailure());
        }
        return false;
    }
    uint8_t h[kHeaderBytes];
    const size_t got = ReadSome(h, kHeaderBytes);
    const uint32_t magic = got >= 4 ? ReadBE32(h) : 0;
    if (magic != kSndMagic && magic != kSndMagicReversed) return Refuse(report, "Not an AU file: it does not begin with \".snd\".");
    if (got < kHeaderBytes) return Refuse(report, "unexpected EOF in AU header");
    // Old DEC files store every number, and the samples, least significant byte first.
    m_bLittleEndian = magic == kSndMagicReversed;
    const auto field = [&](int i) { return m_bLittleEndian ? ReadLE32(h + 4 * i) : ReadBE32(h + 4 * i); };
    // The forward magic is kept even for a reversed file, since Write produces big-endian numbers
    // and samples and passes this magic on.
    m_nMagic = kSndMagic;
    const uint32_t headerSize = field(1);
    uint32_t dataSize = field(2);
    m_nEncoding = field(3);
    m_nSamplesPerSec = field(4);
    m_nChannels = field(5);

    // Checked before the text is allocated, so a false header size cannot ask for more memory than
    // the file is long.
    if (headerSize > FileSize()) return Refuse(report, "unexpected EOF in AU header");
    m_strAnnotation.clear();
    if (headerSize > kHeaderBytes) {
        std::string text(headerSize - kHeaderBytes, '\0');
        if (!ReadExact(text.data(), text.size())) return Refuse(report, "unexpected EOF in AU header");
        m_strAnnotation = text.c_str(); // up to the first zero
    }
    // The samples follow the header; a header size below the fixed fields is taken as 24.
    const int64_t dataStart = std::max<int64_t>(headerSize, kHeaderBytes);
    // Both values leave the length open, so the rest of the file is taken, capped one below
    // kAutoSize so that the result cannot be mistaken for the open mark.
    if (dataSize == 0 || dataSize == kAutoSize)
        dataSize = static_cast<uint32_t>(std::min<int64_t>(FileSize() - dataStart, std::numeric_limits<uint32_t>::max() - 1));
    m_nSize = dataSize;

    // Comes after the header fields and m_nSize are set, because ReadInfo still reports them for
    // an encoding that cannot be decoded.
    if (!DecodesAs(m_nEncoding, m_encoding)) {
        m_encoding = {};
        return Refuse(report, Format("unsupported AU encoding %u", m_nEncoding) +
                                  (m_nEncoding >= 23 && m_nEncoding <= 26 ? " (" + EncodingName(m_nEncoding) + ")" : ""));
    }
    if (m_bLittleEndian) m_encoding.bigEndian = false;
    if (m_nChannels == 0) return Refuse(report, Format("unsupported AU channel count %u", m_nChannels));
    if (m_nSamplesPerSec < 1 || m_nSamplesPerSec > kMaxSampleRate) return Refuse(report, Format("unsupported AU sample rate %u", m_nSamplesPerSec));
    if (!PlausibleDataSize(dataSize, Remaining())) return Refuse(report, "unexpected EOF in AU data");
    m_nBitsPerSample = static_cast<uint32_t>(m_encoding.bytes * 8);
    // Relies on the channel check above to avoid dividing by zero. An incomplete last frame is
    // dropped: 100 bytes of 16-bit, six-channel data make 8 frames of 12 bytes.
    const uint64_t frames = dataSize / (uint64_t{m_nChannels} * static_cast<uint64_t>(m_encoding.bytes));
    // Counts what the sound will hold, not the file's size: at most two channels at the stored
    // width. The total must fit an int, as TakeFormat computes frames and data size in that type.
    const uint64_t memoryBytes = frames * std::min<uint32_t>(m_nChannels, 2) * static_cast<uint64_t>(m_encoding.StoredBits() / 8);
    if (memoryBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Refuse(report, "Memory Allocation Failure.");
    return true;
}

// With create set, the sound gets room for all frames; otherwise only its format, data size and
// duration are filled in. Needs the members of a successful ReadHeaderFields.
bool CAuFile::TakeFormat(CWaveBuffer& sound, bool create)
{
    const int channels = static_cast<int>(std::min<uint32_t>(m_nChannels, 2));
    const int bits = m_encoding.StoredBits();
    const int rate = static_cast<int>(m_nSamplesPerSec);
    const int frames = static_cast<int>(m_nSize / (uint64_t{m_nChannels} * static_cast<uint64_t>(m_encoding.bytes)));
    sound.SetAnnotation(m_strAnnotation);
    // What a save writes again: the laws and 8/16-bit linear as they were, wider samples as the
    // 16 bits they became.
    const bool wide = m_encoding.LosesPrecision();
    sound.SetAuOrigin(m_nMagic, wide ? uint32_t{kLinear16} : m_nEncoding);
    if (create) {
        if (!sound.Create(channels, bits, rate, frames)) return Fail(&sound, "Memory Allocation Failure.");
        return true;
    }
    sound.Clear();
    WaveFormat f;
    f.formatTag = 1;
    f.channels = static_cast<uint16_t>(channels);
    f.samplesPerSec = m_nSamplesPerSec;
    f.bitsPerSample = static_cast<uint16_t>(bits);
    f.blockAlign = static_cast<uint16_t>(bits / 8 * channels);
    f.avgBytesPerSec = m_nSamplesPerSec * f.blockAlign;
    sound.SetWaveFormat(f);
    sound.SetDataSize(frames * f.blockAlign);
    sound.UpdateDuration();
    return true;
}

bool CAuFile::ReadHeader(const std::string& path, CWaveBuffer& sound)
{
    sound.SetPathName(path);
    const bool ok = ReadHeaderFields(path, &sound) && TakeFormat(sound, false);
    CloseRead();
    return ok;
}

bool CAuFile::Read(const std::string& path, CWaveBuffer& sound, bool withSamples)
{
    sound.SetPathName(path);
    if (!ReadHeaderFields(path, &sound) || !TakeFormat(sound, true)) {
        CloseRead();
        return false;
    }
    IStatusProgress& progress = StatusProgress();
    if (withSamples) progress.Show("Read file", 100, 0, 100, false);
    // Needs the file positioned just after the header text, where ReadHeaderFields leaves it.
    // Without samples it is asked for 0 bytes, though the sound was created at full length.
    ReadSamplesInto(InputFile(), withSamples ? m_nSize : 0, m_encoding, static_cast<int>(m_nChannels), sound);
    if (withSamples) progress.Remove();
    sound.SetOrigin({"AU", m_encoding, static_cast<int>(m_nChannels)});
    // A sound that held another file before must not carry that file's chunks and markers into
    // this one.
    sound.Kept().Clear();
    sound.ClearMarkers();
    return FinishRead(sound);
}

bool CAuFile::ReadInfo(const std::string& path, SoundFileInfo& info, std::string& error)
{
    const bool ok = ReadHeaderFields(path, nullptr);
    CloseRead();
    // An encoding that cannot be decoded still yields a summary, with the reason in refusal. It is
    // recognised by the start of the message, so this text and the one in ReadHeaderFields must
    // change together.
    if (!ok && m_strFailure.rfind("unsupported AU encoding", 0) != 0) {
        error = m_strFailure;
        return false;
    }
    info.container = "AU";
    info.formatName = GetFormatNameOf(m_nEncoding);
    info.encodingName = EncodingName(m_nEncoding);
    info.channels = static_cast<int>(m_nChannels);
    info.rate = m_nSamplesPerSec;
    info.annotation = m_strAnnotation;
    info.dataBytes = m_nSize;
    if (ok) {
        info.bits = m_encoding.bytes * 8;
        info.frames = static_cast<int64_t>(m_nSize / (uint64_t{m_nChannels} * static_cast<uint64_t>(m_encoding.bytes)));
        info.notice = SoundOrigin{"AU", m_encoding, info.channels}.Notice();
    } else {
        info.bits = m_nEncoding == 23 ? 4 : m_nEncoding == 24 ? 8 : m_nEncoding == 25 ? 3 : m_nEncoding == 26 ? 5 : 0;
        info.refusal = m_strFailure;
    }
    return true;
}

bool CAuFile::Write(const std::string& path, CWaveBuffer& sound)
{
    if (!BeginWrite(path, sound, "AU")) return false;
    const int bits = sound.GetBitsPerSample();
    uint32_t encoding = sound.GetAuEncoding();
    // Any other value, kMuLawOld included, is saved as kMuLaw. The next two lines then fit a
    // linear encoding to the sound's present sample width.
    if (encoding != kMuLaw && encoding != kLinear8 && encoding != kLinear16 && encoding != kALaw) encoding = kMuLaw;
    if (encoding == kLinear8 && bits == 16) encoding = kLinear16;
    if (encoding == kLinear16 && bits == 8) encoding = kLinear8;

    const std::string& annotation = sound.GetAnnotation();
    const uint8_t* p = sound.GetData();
    const size_t samples = static_cast<size_t>(sound.GetFrameCount()) * static_cast<size_t>(sound.GetChannels());
    const size_t bytes = static_cast<size_t>(sound.GetFrameCount()) * static_cast<size_t>(sound.GetBlockAlign());
    // A law stores one byte per sample: 1000 stereo frames of 16 bits take 2000 bytes as a law and
    // 4000 as linear.
    const uint32_t dataSize = static_cast<uint32_t>(IsLaw(encoding) ? samples : bytes);

    // The text, its zero and two more; the field is never shorter than the 4 bytes other
    // programs expect.
    const size_t infoBytes = std::max<size_t>(annotation.size() + 3, 4);
    bool ok = Write32(sound.GetAuMagic() ? sound.GetAuMagic() : kSndMagic) && Write32(static_cast<uint32_t>(24 + infoBytes)) &&
              Write32(dataSize) && Write32(encoding) && Write32(static_cast<uint32_t>(sound.GetRate())) &&
              Write32(static_cast<uint32_t>(sound.GetChannels())) && WriteBytes(annotation.data(), annotation.size()) &&
              WriteBytes("\0\0\0\0", infoBytes - annotation.size());

    // The even size keeps 16-bit samples whole across pieces. When 16-bit input becomes a law, a
    // full piece of 65536 output bytes uses up 131072 input bytes, which is why done advances by n
    // times step.
    std::vector<uint8_t> piece(1 << 16);
    const size_t step = IsLaw(encoding) && bits == 16 ? 2 : 1; // input bytes per output byte
    const size_t inputBytes = IsLaw(encoding) ? samples * (bits / 8) : bytes;
    const auto& lawTable = encoding == kALaw ? ALawEncodeTable() : MuLawEncodeTable();
    for (size_t done = 0; ok && done < inputBytes;) {
        const size_t n = std::min(piece.size(), (inputBytes - done) / step);
        const uint8_t* in = p + done;
        if (IsLaw(encoding) && bits == 16) {
            for (size_t i = 0; i < n; ++i) piece[i] = lawTable[static_cast<size_t>(static_cast<int16_t>(ReadLE16(in + 2 * i)) + 32768)];
        } else if (IsLaw(encoding)) {
            // An 8-bit value v = b − 128 is v × 64 in the μ-law range and v × 256 for A-law.
            for (size_t i = 0; i < n; ++i) {
                // Both scales agree with the 16-bit tables: for byte 255, v is 127, giving 32512
                // for A-law and 8128, a quarter of that, for μ-law.
                const int v = in[i] - 128;
                piece[i] = encoding == kALaw ? LinearToALaw(v * 256) : LinearToMuLaw(v * 64);
            }
        } else if (bits == 8) {
            for (size_t i = 0; i < n; ++i) piece[i] = in[i] ^ 0x80; // b + 128 modulo 256
        } else {
            // The sound holds 16-bit samples low byte first, while the file needs the high byte
            // first.
            for (size_t i = 0; i + 1 < n; i += 2) {
                piece[i] = in[i + 1];
                piece[i + 1] = in[i];
            }
        }
        ok = WriteBytes(piece.data(), n);
        done += n * step;
    }
    // The commit is tried only when every write succeeded. On failure the modified mark stays set,
    // so the sound still counts as unsaved.
    if (!ok || !CommitWrite()) {
        sound.SetError("Write Data Failure.");
        sound.SetErrorReason(WriteFailure());
        AbandonWrite();
        return false;
    }
    sound.SetModified(false);
    return true;
}

// Encodings such as 24-bit or float get an empty name here although they load; EncodingName has a
// text for every value.
std::string CAuFile::GetFormatNameOf(uint32_t encoding)
{
    switch (encoding) {
    case kMuLawOld:
    case kMuLaw: return "muLaw";
    case kLinear8: return "8-bit linear";
    case kLinear16: return "16-bit linear";
    case kALaw: return "A-Law";
    default: return "";
    }
}

std::string CAuFile::GetFormatName(const std::string& path)
{
    if (!OpenRead(path)) return "";
    // Sixteen bytes reach just past the encoding, the fourth 32-bit word at offset 12.
    uint8_t h[16];
    const bool ok = ReadExact(h, 16);
    CloseRead();
    if (!ok) return "";
    const bool reversed = ReadBE32(h) == kSndMagicReversed;
    return GetFormatNameOf(reversed ? ReadLE32(h + 12) : ReadBE32(h + 12));
}

} // namespace velar
