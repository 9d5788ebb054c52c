#include "wave/AuFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "base/StatusProgress.h"
#include "base/TextFormat.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr uint32_t kSndMagic = 0x2E736E64; // ".snd"
constexpr uint32_t kAutoSize = 0xFFFFFFFF;
constexpr size_t kHeaderBytes = 24;

bool IsLaw(uint32_t encoding) { return encoding != CAuFile::kLinear8 && encoding != CAuFile::kLinear16; }

// Encoding a whole sound goes through tables: one lookup per sample instead of the segment search.
const std::array<int16_t, 256>& MuLawTable()
{
    static const auto table = [] {
        std::array<int16_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = static_cast<int16_t>(CAuFile::MuLawToLinear14(static_cast<uint8_t>(c)) * 4);
        return t;
    }();
    return table;
}

const std::array<int16_t, 256>& ALawTable()
{
    static const auto table = [] {
        std::array<int16_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = static_cast<int16_t>(CAuFile::ALawToLinear13(static_cast<uint8_t>(c)) * 8);
        return t;
    }();
    return table;
}

// Indexed by the 16-bit sample + 32768.
const std::vector<uint8_t>& MuLawEncodeTable()
{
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

int CAuFile::MuLawToLinear14(uint8_t code)
{
    const int u = static_cast<uint8_t>(~code);
    const int exponent = (u >> 4) & 7;
    const int magnitude = ((((u & 0x0F) << 1) + 33) << exponent) - 33;
    return (u & 0x80) ? -magnitude : magnitude;
}

int CAuFile::ALawToLinear13(uint8_t code)
{
    const int a = code ^ 0x55;
    const int exponent = (a >> 4) & 7;
    const int mantissa = a & 0x0F;
    const int t = exponent == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (exponent - 1);
    return (a & 0x80) ? t >> 3 : -(t >> 3);
}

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

uint8_t CAuFile::LinearToALaw(int x)
{
    int s = 0x80;
    if (x < 0) {
        s = 0;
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

bool CAuFile::ReadHeaderFields(const std::string& path, CWaveBuffer& sound)
{
    sound.SetPathName(path);
    if (!OpenRead(path)) {
        sound.SetError("File Open Failure.");
        return false;
    }
    uint8_t h[kHeaderBytes];
    if (!ReadExact(h, kHeaderBytes)) return Fail(&sound, "unexpected EOF in AU header");
    m_nMagic = ReadBE32(h);
    const uint32_t headerSize = ReadBE32(h + 4);
    uint32_t dataSize = ReadBE32(h + 8);
    m_nEncoding = ReadBE32(h + 12);
    m_nSamplesPerSec = ReadBE32(h + 16);
    m_nChannels = ReadBE32(h + 20);

    if (headerSize > FileSize()) return Fail(&sound, "unexpected EOF in AU header");
    m_strAnnotation.clear();
    if (headerSize > kHeaderBytes) {
        std::string text(headerSize - kHeaderBytes, '\0');
        if (!ReadExact(text.data(), text.size())) return Fail(&sound, "unexpected EOF in AU header");
        m_strAnnotation = text.c_str(); // up to the first zero
    }
    // The samples follow the header; a header size below the fixed fields is taken as 24.
    const int64_t dataStart = std::max<int64_t>(headerSize, kHeaderBytes);
    if (dataSize == 0 || dataSize == kAutoSize)
        dataSize = static_cast<uint32_t>(std::min<int64_t>(FileSize() - dataStart, std::numeric_limits<uint32_t>::max() - 1));

    if (m_nEncoding != kMuLawOld && m_nEncoding != kMuLaw && m_nEncoding != kLinear8 && m_nEncoding != kLinear16 && m_nEncoding != kALaw)
        return Fail(&sound, Format("unsupported AU encoding %u", m_nEncoding));
    if (m_nChannels != 1 && m_nChannels != 2) return Fail(&sound, Format("unsupported AU channel count %u", m_nChannels));
    if (m_nSamplesPerSec < 1 || m_nSamplesPerSec > kMaxSampleRate) return Fail(&sound, Format("unsupported AU sample rate %u", m_nSamplesPerSec));
    if (!PlausibleDataSize(dataSize, Remaining())) return Fail(&sound, "unexpected EOF in AU data");
    m_nSize = dataSize;
    m_nBitsPerSample = m_nEncoding == kLinear8 ? 8 : 16;
    // Law bytes double in memory.
    const uint64_t memoryBytes = IsLaw(m_nEncoding) ? uint64_t{dataSize} / m_nChannels * m_nChannels * 2 : dataSize;
    if (memoryBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Fail(&sound, "Memory Allocation Failure.");
    return true;
}

bool CAuFile::TakeFormat(CWaveBuffer& sound, bool create)
{
    const int channels = static_cast<int>(m_nChannels);
    const int bits = static_cast<int>(m_nBitsPerSample);
    const int rate = static_cast<int>(m_nSamplesPerSec);
    const int frames = static_cast<int>(m_nEncoding == kLinear16 ? m_nSize / m_nChannels / 2 : m_nSize / m_nChannels);
    sound.SetAnnotation(m_strAnnotation);
    sound.SetAuOrigin(m_nMagic, m_nEncoding);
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
    const bool ok = ReadHeaderFields(path, sound) && TakeFormat(sound, false);
    CloseRead();
    return ok;
}

bool CAuFile::Read(const std::string& path, CWaveBuffer& sound, bool withSamples)
{
    if (!ReadHeaderFields(path, sound) || !TakeFormat(sound, true)) {
        CloseRead();
        return false;
    }
    uint8_t* p = sound.GetData();
    const size_t samples = static_cast<size_t>(sound.GetFrameCount()) * m_nChannels;
    const size_t bytes = static_cast<size_t>(sound.GetDataSize());
    IStatusProgress& progress = StatusProgress();
    if (withSamples) progress.Show("Read file", 100, 0, 100, false);

    if (IsLaw(m_nEncoding)) {
        // The law bytes land in the upper half of the block and widen in place: sample i is
        // written to bytes 2i and 2i + 1, never beyond byte samples + i, which is read first.
        uint8_t* codes = p + samples;
        const size_t got = withSamples ? ReadSampleBytes(codes, samples) : 0;
        const auto& table = m_nEncoding == kALaw ? ALawTable() : MuLawTable();
        for (size_t i = 0; i < got; ++i) WriteLE16(p + 2 * i, static_cast<uint16_t>(table[codes[i]]));
        std::memset(p + 2 * got, 0, bytes - 2 * got);
    } else if (m_nEncoding == kLinear8) {
        const size_t got = withSamples ? ReadSampleBytes(p, bytes) : 0;
        for (size_t i = 0; i < got; ++i) p[i] ^= 0x80; // s + 128 modulo 256
        std::memset(p + got, 0x80, bytes - got);
    } else {
        const size_t got = withSamples ? ReadSampleBytes(p, bytes) & ~size_t{1} : 0;
        for (size_t i = 0; i < got; i += 2) std::swap(p[i], p[i + 1]);
        std::memset(p + got, 0, bytes - got);
    }
    if (withSamples) progress.Remove();
    return FinishRead(sound);
}

bool CAuFile::Write(const std::string& path, CWaveBuffer& sound)
{
    if (!BeginWrite(path, sound, "AU")) return false;
    const int bits = sound.GetBitsPerSample();
    uint32_t encoding = sound.GetAuEncoding();
    if (encoding != kMuLaw && encoding != kLinear8 && encoding != kLinear16 && encoding != kALaw) encoding = kMuLaw;
    if (encoding == kLinear8 && bits == 16) encoding = kLinear16;
    if (encoding == kLinear16 && bits == 8) encoding = kLinear8;

    const std::string& annotation = sound.GetAnnotation();
    const uint8_t* p = sound.GetData();
    const size_t samples = static_cast<size_t>(sound.GetFrameCount()) * static_cast<size_t>(sound.GetChannels());
    const size_t bytes = static_cast<size_t>(sound.GetFrameCount()) * static_cast<size_t>(sound.GetBlockAlign());
    const uint32_t dataSize = static_cast<uint32_t>(IsLaw(encoding) ? samples : bytes);

    // The text, its zero and two more; the field is never shorter than the 4 bytes other
    // programs expect.
    const size_t infoBytes = std::max<size_t>(annotation.size() + 3, 4);
    bool ok = Write32(sound.GetAuMagic() ? sound.GetAuMagic() : kSndMagic) && Write32(static_cast<uint32_t>(24 + infoBytes)) &&
              Write32(dataSize) && Write32(encoding) && Write32(static_cast<uint32_t>(sound.GetRate())) &&
              Write32(static_cast<uint32_t>(sound.GetChannels())) && WriteBytes(annotation.data(), annotation.size()) &&
              WriteBytes("\0\0\0\0", infoBytes - annotation.size());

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
                const int v = in[i] - 128;
                piece[i] = encoding == kALaw ? LinearToALaw(v * 256) : LinearToMuLaw(v * 64);
            }
        } else if (bits == 8) {
            for (size_t i = 0; i < n; ++i) piece[i] = in[i] ^ 0x80; // b + 128 modulo 256
        } else {
            for (size_t i = 0; i + 1 < n; i += 2) {
                piece[i] = in[i + 1];
                piece[i + 1] = in[i];
            }
        }
        ok = WriteBytes(piece.data(), n);
        done += n * step;
    }
    if (!ok || !CommitWrite()) {
        AbandonWrite();
        sound.SetError("Write Data Failure.");
        return false;
    }
    sound.SetModified(false);
    return true;
}

std::string CAuFile::GetFormatName(const std::string& path)
{
    if (!OpenRead(path)) return "";
    uint8_t h[16];
    const bool ok = ReadExact(h, 16);
    CloseRead();
    if (!ok) return "";
    switch (ReadBE32(h + 12)) {
    case kMuLawOld:
    case kMuLaw: return "muLaw";
    case kLinear8: return "8-bit linear";
    case kLinear16: return "16-bit linear";
    case kALaw: return "A-Law";
    default: return "";
    }
}

} // namespace velar
