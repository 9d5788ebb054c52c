#include "wave/AiffFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/StatusProgress.h"
#include "base/TextFormat.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr const char* kUnexpectedEof = "unexpected EOF in AIFF chunk";

bool IdIs(const char* id, const char* tag) { return std::memcmp(id, tag, 4) == 0; }

} // namespace

bool CAiffFile::WalkToSoundData(CWaveBuffer* report)
{
    char id[4];
    if (!ReadExact(id, 4) || !IdIs(id, "FORM")) return Fail(report, "AIFF header does not begin with magic word FORM");
    uint32_t formSize = 0;
    if (!Read32(formSize) || !ReadExact(id, 4) || !IdIs(id, "AIFF")) return Fail(report, "AIFF 'FORM' chunk does specify 'AIFF' as type");

    m_bCommSizeOk = true;
    m_bHaveComm = false;
    for (;;) {
        if (!ReadExact(id, 4)) return Fail(report, "Missing SSND chunk in AIFF file");
        if (IdIs(id, "SSND")) return true;
        uint32_t size = 0;
        if (!Read32(size)) return Fail(report, kUnexpectedEof);
        if (IdIs(id, "COMM")) {
            if (size != 18) {
                m_bCommSizeOk = false;
                Warn(report, "AIFF COMM chunk has bad size");
            }
            uint16_t channels = 0, bits = 0;
            uint32_t frames = 0;
            if (!Read16(channels) || !Read32(frames) || !Read16(bits)) return Fail(report, kUnexpectedEof);
            m_nChannels = channels;
            m_nSize = frames;
            m_nBitsPerSample = bits;
            m_rate = std::trunc(ReadExtended(report != nullptr));
            m_bHaveComm = true;
        } else {
            // Chunks are padded to an even length.
            if (!Skip(size)) return Fail(report, kUnexpectedEof);
            if (size & 1) Skip(1);
        }
    }
}

bool CAiffFile::Read(const std::string& path, CWaveBuffer& sound)
{
    sound.SetPathName(path);
    if (!OpenRead(path)) {
        sound.SetError("File Open Failure.");
        return false;
    }
    if (!WalkToSoundData(&sound)) return false;

    uint32_t ssndSize = 0, offset = 0, blockSize = 0;
    if (!Read32(ssndSize) || !Read32(offset) || !Read32(blockSize)) return Fail(&sound, kUnexpectedEof);
    if (blockSize != 0) Warn(&sound, "AIFF header specifies nonzero blocksize?");
    if (!Skip(offset)) return Fail(&sound, "unexpected EOF while skipping AIFF offset");

    // Only formats the sound can hold; anything else would load as noise or as nothing.
    if (!m_bHaveComm) return Fail(&sound, "Missing COMM chunk in AIFF file");
    if (m_nChannels != 1 && m_nChannels != 2) return Fail(&sound, Format("unsupported AIFF channel count %u", m_nChannels));
    if (m_nBitsPerSample != 8 && m_nBitsPerSample != 16) return Fail(&sound, Format("unsupported AIFF sample size %u", m_nBitsPerSample));
    if (!(m_rate >= 1 && m_rate <= kMaxSampleRate)) return Fail(&sound, Format("unsupported AIFF sample rate %.0Lf", m_rate));
    m_nSamplesPerSec = static_cast<uint32_t>(m_rate);

    const int bytes = static_cast<int>(m_nBitsPerSample / 8);
    const uint64_t dataBytes = static_cast<uint64_t>(m_nSize) * m_nChannels * static_cast<uint64_t>(bytes);
    if (!PlausibleDataSize(dataBytes, Remaining())) return Fail(&sound, kUnexpectedEof);
    if (dataBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        !sound.Create(static_cast<int>(m_nChannels), static_cast<int>(m_nBitsPerSample), static_cast<int>(m_nSamplesPerSec),
                      static_cast<int>(m_nSize)))
        return Fail(&sound, "Memory Allocation Failure.");

    IStatusProgress& progress = StatusProgress();
    progress.Show("Read file", 100, 0, 100, false);
    uint8_t* p = sound.GetData();
    const size_t total = static_cast<size_t>(dataBytes);
    size_t got = ReadSampleBytes(p, total);
    if (bytes == 1) {
        for (size_t i = 0; i < got; ++i) p[i] ^= 0x80; // s + 128 modulo 256
        std::memset(p + got, 0x80, total - got);
    } else {
        got &= ~size_t{1};
        for (size_t i = 0; i < got; i += 2) std::swap(p[i], p[i + 1]);
        std::memset(p + got, 0, total - got);
    }
    progress.Remove();
    sound.SetAnnotation("");
    sound.SetAuOrigin(0, 0);
    return FinishRead(sound);
}

bool CAiffFile::Write(const std::string& path, CWaveBuffer& sound)
{
    if (!BeginWrite(path, sound, "AIFF")) return false;
    const int bits = sound.GetBitsPerSample();
    const int channels = sound.GetChannels();
    const uint32_t frames = static_cast<uint32_t>(sound.GetFrameCount());
    const uint32_t dataBytes = static_cast<uint32_t>(sound.GetFrameCount() * sound.GetBlockAlign());
    const uint32_t pad = dataBytes & 1; // an odd chunk is padded to an even length

    bool ok = WriteBytes("FORM", 4) && Write32(46 + dataBytes + pad) && WriteBytes("AIFF", 4);
    ok = ok && WriteBytes("COMM", 4) && Write32(18) && Write16(static_cast<uint16_t>(channels)) && Write32(frames) &&
         Write16(static_cast<uint16_t>(bits)) && WriteExtended(sound.GetRate());
    ok = ok && WriteBytes("SSND", 4) && Write32(dataBytes + 8) && Write32(0) && Write32(0);

    const uint8_t* p = sound.GetData();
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
    if (!ok || !CommitWrite()) {
        AbandonWrite();
        sound.SetError("Write Data Failure.");
        return false;
    }
    sound.SetModified(false);
    return true;
}

std::string CAiffFile::GetFormatName(const std::string& path)
{
    if (!OpenRead(path)) return "";
    const bool ok = WalkToSoundData(nullptr);
    CloseRead();
    if (!ok || !m_bCommSizeOk) return "";
    if (m_nBitsPerSample == 8) return "PCM(Signed)";
    if (m_nBitsPerSample == 16) return "PCM(Signed/Motorola)";
    return "";
}

} // namespace velar
