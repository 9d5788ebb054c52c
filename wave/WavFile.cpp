// WAV files: CWaveBuffer::Load, Probe and Save, with markers in "cue " and "LIST"/"adtl".
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/AtomicFile.h"
#include "base/MessageSink.h"
#include "base/StatusProgress.h"
#include "base/TextFormat.h"
#include "wave/RiffFile.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int kPiece = 2048;
constexpr int64_t kReadRun = 512 * kPiece;
constexpr const char* kMarkerReadFailure = "마커 읽기 실패...";

class FileCloser {
public:
    explicit FileCloser(std::FILE* f) : m_f(f) {}
    ~FileCloser()
    {
        if (m_f) std::fclose(m_f);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    std::FILE* m_f;
};

int PercentBefore(int64_t done, int64_t total)
{
    return total > 0 ? static_cast<int>(std::lround(100.0 * static_cast<double>(done) / static_cast<double>(total))) : 0;
}

bool FormatIsEditable(const WaveFormat& f)
{
    return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// Reads the "labl" and "ltxt" chunks of an "adtl" list into the records loaded from "cue ".
// False when labels are missing; the records keep what was read until then.
bool ReadAdtl(RiffReader& riff, const RiffChunk& list, std::vector<MarkerRecord>& records)
{
    std::vector<bool> labelled(records.size(), false);
    size_t inOrder = 0; // labels without a matching number go to the next unlabelled record
    if (!riff.Seek(list.dataOffset + 4)) return false;
    int64_t pos = list.dataOffset + 4;
    const int64_t limit = riff.LimitOf(&list);
    size_t labels = 0;
    while (pos + 8 <= limit) {
        uint8_t h[8];
        if (!riff.Seek(pos) || !riff.Read(h, 8)) return false;
        RiffChunk ck;
        ck.id = ReadLE32(h);
        ck.size = ReadLE32(h + 4);
        ck.dataOffset = pos + 8;
        const int64_t avail = std::min<int64_t>(ck.size, limit - ck.dataOffset);
        if (ck.id == FourCC("labl") && avail >= 4) {
            uint8_t nameBytes[4];
            if (!riff.Read(nameBytes, 4)) return false;
            const uint32_t name = ReadLE32(nameBytes);
            std::string text(static_cast<size_t>(avail - 4), '\0');
            if (!text.empty() && !riff.Read(text.data(), text.size())) return false;
            text.resize(std::strlen(text.c_str()));
            size_t target = records.size();
            for (size_t i = 0; i < records.size(); ++i)
                if (!labelled[i] && records[i].number == name) {
                    target = i;
                    break;
                }
            if (target == records.size()) {
                while (inOrder < records.size() && labelled[inOrder]) ++inOrder;
                target = inOrder;
            }
            if (target < records.size()) {
                records[target].labelNumber = name;
                records[target].text = text;
                labelled[target] = true;
                ++labels;
            }
        } else if (ck.id == FourCC("ltxt") && avail >= 20) {
            uint8_t b[20];
            if (!riff.Read(b, 20)) return false;
            const uint32_t name = ReadLE32(b);
            for (auto& r : records) {
                if (r.number != name) continue;
                r.textNumber = name;
                r.regionLength = ReadLE32(b + 4);
                r.purpose = ReadLE32(b + 8);
                r.countryLanguage = ReadLE32(b + 12);
                r.dialectCodePage = ReadLE32(b + 16);
                break;
            }
        }
        pos = ck.Next();
    }
    return labels >= records.size();
}

} // namespace

bool CWaveBuffer::Probe(const std::string& path)
{
    return Load(path, true) && m_format.formatTag == 1;
}

bool CWaveBuffer::Load(const std::string& path, bool headerOnly)
{
    m_strPathName = path;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        m_strError = "File Open Failure.";
        return false;
    }
    FileCloser closer(file);
    static thread_local char buffer[1 << 16];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    RiffReader riff(file);

    // Format.
    RiffChunk riffChunk, fmt;
    if (unsigned err = riff.Descend(riffChunk, nullptr, FourCC("RIFF"), FourCC("WAVE"))) {
        ReportMmError(err);
        return false;
    }
    if (unsigned err = riff.Descend(fmt, &riffChunk, FourCC("fmt "))) {
        ReportMmError(err);
        return false;
    }
    if (fmt.size < 14) return false;
    uint8_t f[16] = {};
    if (!riff.Read(f, 14)) {
        m_strError = "Wave Format Read Failure.";
        return false;
    }
    WaveFormat format = DecodeWaveFormat(f);
    format.bitsPerSample = m_format.bitsPerSample;
    if (format.formatTag == 1) {
        if (fmt.size < 16 || !riff.Read(f + 14, 2)) {
            m_strError = "Data Read Failure.";
            return false;
        }
        format.bitsPerSample = ReadLE16(f + 14);
    }
    if (format.channels == 0 || format.blockAlign == 0) {
        m_strError = "Wave Format Read Failure.";
        return false;
    }
    if (!headerOnly && !FormatIsEditable(format)) {
        m_strError = Format("Unsupported WAV format: %s, %u channels, %u bits per sample.", FormatTagName(format.formatTag).c_str(),
                            format.channels, format.bitsPerSample);
        return false;
    }
    if (unsigned err = riff.Ascend(fmt)) {
        ReportMmError(err);
        return false;
    }
    SetWaveFormat(format);

    // Data chunk.
    Clear();
    RiffChunk data;
    if (unsigned err = riff.Descend(data, &riffChunk, FourCC("data"))) {
        ReportMmError(err);
        return false;
    }
    if (data.size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        m_strError = "Memory Allocation Failure.";
        return false;
    }
    if (data.End() > riff.FileSize()) {
        m_strError = "Read Data Failure.";
        return false;
    }
    // Whole frames only: a partial frame at the end holds no sample.
    SetDataSize(static_cast<int>(data.size / m_format.blockAlign * m_format.blockAlign));

    if (!headerOnly) {
        if (!AllocData()) {
            Clear();
            m_strError = "Memory Allocation Failure.";
            return false;
        }
        IStatusProgress& progress = StatusProgress();
        progress.Show("Read sound file", 100, 0, 100, false);
        m_pPeaks->Reset(); // the entries follow the reads below
        uint8_t* p = GetData();
        const int64_t total = m_nDataSize;
        // The indicator moves once per 2048-byte piece; the bytes come in larger reads
        // straight into the block, which is what keeps a load near the speed of a plain read.
        bool ok = true;
        int64_t done = 0;
        while (ok && done < total) {
            const int64_t n = std::min<int64_t>(kReadRun, total - done);
            ok = riff.Read(p + done, static_cast<size_t>(n));
            for (int64_t piece = done; ok && piece + kPiece <= done + n; piece += kPiece) progress.SetPos(PercentBefore(piece, total));
            // Runs are whole summary blocks for every format (256 frames of 1 to 4 bytes).
            const int64_t blockBytes = static_cast<int64_t>(CWavePeakCache::kBlockFrames) * m_format.blockAlign;
            if (ok) m_pPeaks->UpdateBlocks(static_cast<int>(done / blockBytes), static_cast<int>((done + n) / blockBytes));
            done += n;
        }
        progress.SetPos(100);
        progress.Remove();
        if (!ok) {
            Clear();
            m_strError = "Read Data Failure.";
            return false;
        }
        if (riff.Ascend(data) != 0) {
            Clear();
            return false;
        }
        m_pPeaks->UpdateFrom(static_cast<int>(total / (static_cast<int64_t>(CWavePeakCache::kBlockFrames) * m_format.blockAlign)) *
                             CWavePeakCache::kBlockFrames);
    }
    UpdateDuration();

    if (!headerOnly) {
        bool markersOk = true;
        RiffChunk cue;
        riff.Seek(riffChunk.dataOffset + 4);
        if (riff.Descend(cue, &riffChunk, FourCC("cue ")) == 0) {
            uint8_t countBytes[4];
            uint32_t count = 0;
            if (cue.size >= 4 && riff.Read(countBytes, 4)) count = ReadLE32(countBytes);
            const int64_t holds = std::max<int64_t>(0, (std::min<int64_t>(cue.End(), riff.FileSize()) - cue.dataOffset - 4) / 24);
            count = static_cast<uint32_t>(std::min<int64_t>(count, holds));
            std::vector<MarkerRecord> records(count);
            for (uint32_t i = 0; i < count; ++i) {
                uint8_t b[24];
                if (!riff.Read(b, 24)) {
                    records.resize(i);
                    markersOk = false;
                    break;
                }
                MarkerRecord& r = records[i];
                r.textNumber = i + 1;
                r.regionLength = 0;
                r.purpose = 0;
                r.number = ReadLE32(b);
                r.position = ReadLE32(b + 4);
                r.cueChunkId = ReadLE32(b + 8);
                r.chunkStart = ReadLE32(b + 12);
                r.blockStart = ReadLE32(b + 16);
                r.sampleOffset = ReadLE32(b + 20);
            }
            // The associated-data list stands inside the RIFF chunk, or after it in files
            // written by older versions.
            RiffChunk list;
            riff.Seek(riffChunk.dataOffset + 4);
            unsigned found = riff.Descend(list, &riffChunk, FourCC("LIST"), FourCC("adtl"));
            if (found != 0) {
                riff.Seek(riffChunk.Next());
                found = riff.Descend(list, nullptr, FourCC("LIST"), FourCC("adtl"));
            }
            if (found != 0 || !ReadAdtl(riff, list, records)) markersOk = false;
            for (const auto& r : records) m_markers.Append(r);
        }
        if (!markersOk) ShowMessage(kMarkerReadFailure);
    }
    return true;
}

bool CWaveBuffer::Save(const std::string& path, bool saveMarkers)
{
    m_strPathName = path;
    AtomicFileWriter out(path);
    if (!out.Open()) {
        m_strError = "File Open Failure.";
        return false;
    }
    std::FILE* file = out.File();
    static thread_local char buffer[1 << 16];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    RiffWriter riff(file);

    const int64_t riffStart = riff.Open(FourCC("RIFF"), FourCC("WAVE"));
    const int64_t fmtStart = riff.Open(FourCC("fmt "));
    uint8_t f[16];
    EncodeWaveFormat(m_format, f);
    bool ok = riffStart >= 0 && fmtStart >= 0 && riff.Write(f, 16) && riff.Close(fmtStart);

    const int64_t dataStart = ok ? riff.Open(FourCC("data")) : -1;
    ok = ok && dataStart >= 0;
    if (ok) {
        IStatusProgress& progress = StatusProgress();
        progress.Show("Write sound file", 100, 0, 100, false);
        const uint8_t* p = GetData();
        const int64_t total = m_nDataSize;
        // Large runs as the load reads them; the indicator still moves once per 2048-byte piece.
        int64_t done = 0;
        while (ok && done < total) {
            const int64_t n = std::min<int64_t>(kReadRun, total - done);
            ok = riff.Write(p + done, static_cast<size_t>(n));
            for (int64_t piece = done; ok && piece + kPiece <= done + n; piece += kPiece) progress.SetPos(PercentBefore(piece, total));
            done += n;
        }
        progress.SetPos(100);
        progress.Remove();
        if (!ok) m_strError = "Write Data Failure.";
        ok = ok && riff.Close(dataStart);
    }

    if (ok && saveMarkers && m_markers.Count() > 0) {
        const auto& records = m_markers.Records();
        const int64_t cueStart = riff.Open(FourCC("cue "));
        ok = cueStart >= 0 && riff.WriteLE32(static_cast<uint32_t>(records.size()));
        for (const auto& r : records) {
            ok = ok && riff.WriteLE32(r.number) && riff.WriteLE32(r.position) && riff.WriteLE32(FourCC("data")) &&
                 riff.WriteLE32(0) && riff.WriteLE32(0) && riff.WriteLE32(r.position);
        }
        ok = ok && riff.Close(cueStart);
        // Labels before the text chunks: libsndfile stops reading a list at its first "ltxt".
        const int64_t listStart = ok ? riff.Open(FourCC("LIST"), FourCC("adtl")) : -1;
        ok = ok && listStart >= 0;
        for (const auto& r : records) {
            if (!ok) break;
            const int64_t c = riff.Open(FourCC("labl"));
            ok = c >= 0 && riff.WriteLE32(r.number) && riff.Write(r.text.data(), r.text.size()) && riff.Close(c);
        }
        for (const auto& r : records) {
            if (!ok) break;
            const int64_t c = riff.Open(FourCC("ltxt"));
            ok = c >= 0 && riff.WriteLE32(r.number) && riff.WriteLE32(r.regionLength) && riff.WriteLE32(r.purpose) &&
                 riff.WriteLE32(r.countryLanguage) && riff.WriteLE32(r.dialectCodePage) && riff.Close(c);
        }
        ok = ok && riff.Close(listStart);
        if (!ok) m_strError = "Write Data Failure.";
    }
    ok = ok && riff.Close(riffStart);
    if (ok && !out.Commit()) {
        m_strError = "Write Data Failure.";
        ok = false;
    }
    if (!ok) {
        if (m_strError.empty()) m_strError = "Write Data Failure.";
        return false;
    }
    SetModified(false);
    return true;
}

} // namespace velar
