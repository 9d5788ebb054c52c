// WAV files: CWaveBuffer::Load, Probe and Save, with markers in "cue " and "LIST"/"adtl" and
// the chunks the program keeps for the next save.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/AtomicFile.h"
#include "base/FileAccess.h"
#include "base/MessageSink.h"
#include "base/StatusProgress.h"
#include "wave/RiffFile.h"
#include "wave/SoundFile.h"
#include "wave/WavFormatChunk.h"
#include "wave/WavMarkers.h"
#include "wave/WaveBuffer.h"
#include "wave/WavLayout.h"

namespace velar {
namespace {

constexpr int kPiece = 2048;
// 1,048,576 bytes, a multiple of kPiece and of a 256-frame summary block at 1, 2 or 4 bytes a
// frame. LoadFrom relies on this to start each run on a block boundary, so keep it when changing
// the size.
constexpr int64_t kReadRun = 512 * kPiece;
constexpr const char* kMarkerReadFailure = "마커 읽기 실패...";

// Closes the file on each way out of Load and LoadImage. It cannot be copied, since two owners
// would close the same file twice.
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
    // An empty total gives 0 instead of a division by zero. The result is rounded: 2048 of 300000
    // bytes is 0.68 and shows as 1.
    return total > 0 ? static_cast<int>(std::lround(100.0 * static_cast<double>(done) / static_cast<double>(total))) : 0;
}

// Every chunk the program neither interprets nor sets aside, with its bytes, in file order;
// the notes say which chunks describing the samples again were passed over.
void KeepOtherChunks(RiffReader& riff, const WavHeader& h, KeptChunks& kept, std::vector<std::string>& notes)
{
    std::vector<RiffChunk> repeated;
    const std::vector<RiffChunk> others = OtherWavChunks(riff, h, &repeated);
    for (const std::string& note : RepeatedChunkNotes(repeated)) notes.push_back(note);
    for (const RiffChunk& ck : others) {
        KeptChunk chunk;
        chunk.id = ChunkIdText(ck.id);
        chunk.body.resize(ck.size);
        // A chunk that cannot be read ends the collecting; those before it stay kept, and the load
        // goes on.
        if (!riff.Seek(ck.dataOffset) || (!chunk.body.empty() && !riff.Read(chunk.body.data(), chunk.body.size()))) return;
        // The offsets give the place: with the format's body at 20 and the samples at 100, a chunk
        // at 60 is BeforeData.
        chunk.place = ck.dataOffset < h.fmt.dataOffset ? ChunkPlace::BeforeFormat
                      : ck.dataOffset < h.data.dataOffset ? ChunkPlace::BeforeData
                                                          : ChunkPlace::AfterData;
        kept.Keep(std::move(chunk));
    }
}

bool WriteKept(RiffWriter& riff, const std::vector<const KeptChunk*>& chunks, ChunkPlace place)
{
    // Save calls this once for each place, in file order, so a chunk returns to its side of the
    // format and the samples.
    for (const KeptChunk* c : chunks) {
        if (c->place != place) continue;
        if (!riff.WriteChunk(ReadLE32(reinterpret_cast<const uint8_t*>(c->id.data())), c->body.data(), c->body.size())) return false;
    }
    return true;
}

} // namespace

bool CWaveBuffer::Probe(const std::string& path)
{
    // A header-only Load also succeeds for a format that cannot be decoded, so the flag has to be
    // tested as well. The call replaces the format and size this buffer held.
    return Load(path, true) && m_bHeaderDecodable;
}

bool CWaveBuffer::Load(const std::string& path, bool headerOnly)
{
    m_strPathName = path;
    std::string reason;
    std::FILE* file = OpenRegularFile(path, reason);
    if (!file) {
        m_strError = "File Open Failure.";
        m_strReason = reason;
        return false;
    }
    FileCloser closer(file);
    // setvbuf needs a buffer that lives until the file is closed, which static storage ensures;
    // thread_local keeps threads from sharing it.
    static thread_local char buffer[1 << 16];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    return LoadFrom(file, headerOnly);
}

bool CWaveBuffer::LoadImage(const uint8_t* image, size_t bytes)
{
    // The cast only satisfies fmemopen's signature: the image is opened for reading. An empty
    // image counts as a failure to open.
    std::FILE* file = bytes ? fmemopen(const_cast<uint8_t*>(image), bytes, "rb") : nullptr;
    if (!file) {
        m_strError = "File Open Failure.";
        return false;
    }
    FileCloser closer(file);
    return LoadFrom(file, false);
}

bool CWaveBuffer::LoadFrom(std::FILE* file, bool headerOnly)
{
    RiffReader riff(file);
    WavHeader h;
    unsigned code = 0;
    std::string text;
    if (!ReadWavHeader(riff, m_format.bitsPerSample, true, h, code, text)) {
        if (!text.empty()) m_strError = text;
        if (code) ReportMmError(code);
        else if (h.refused) ShowMessage(m_strError);
        if (h.clearSound) Clear();
        return false;
    }
    const WavSampleFormat& f = h.format;
    m_bHeaderDecodable = f.decodable;
    // Tested before Clear, so a full load of a format it cannot decode leaves the present samples
    // in place. A header-only call goes on, for Probe to report the flag.
    if (!headerOnly && !f.decodable) {
        // The reason names the format, so that the user knows what to convert it with.
        m_strError = f.refusal;
        ShowMessage(m_strError);
        return false;
    }
    Clear();
    // A file cut short opens with the frames it holds: nothing is made up for the rest.
    const int64_t claimedFrames = static_cast<int64_t>(h.claimed / f.record.blockAlign);
    // The division drops a frame that is only partly there: at 4 bytes a frame, 8002 bytes present
    // give 2000 frames.
    const int64_t frames = static_cast<int64_t>(h.present / f.record.blockAlign);
    if (headerOnly) {
        SetWaveFormat(f.record);
        // The header's claim, not what is present, and no samples are allocated; the format is the
        // file's own, not the stored one.
        SetDataSize(static_cast<int>(h.claimed));
        UpdateDuration();
        return true;
    }

    SetWaveFormat(f.StoredFormat());
    // Uses the blockAlign that SetWaveFormat has just set. 2000 frames of 6 bytes in the file take
    // 8000 bytes here if they are stored in 4.
    SetDataSize(static_cast<int>(frames * m_format.blockAlign));
    if (!AllocData()) {
        Clear();
        m_strError = "Memory Allocation Failure.";
        return false;
    }
    IStatusProgress& progress = StatusProgress();
    progress.Show("Read sound file", 100, 0, 100, false);
    bool ok = true;
    if (f.IsNative()) {
        m_pPeaks->Reset(); // the entries follow the reads below
        uint8_t* p = GetData();
        const int64_t total = m_nDataSize;
        const int64_t present = static_cast<int64_t>(h.present);
        // The indicator moves once per 2048-byte piece; the bytes come in larger reads
        // straight into the block, which is what keeps a load near the speed of a plain read.
        int64_t done = 0;
        while (ok && done < present) {
            const int64_t n = std::min<int64_t>(kReadRun, present - done);
            ok = riff.Read(p + done, static_cast<size_t>(n));
            for (int64_t piece = done; ok && piece + kPiece <= done + n; piece += kPiece) progress.SetPos(PercentBefore(piece, total));
            // Runs are whole summary blocks for every format (256 frames of 1 to 4 bytes).
            const int64_t blockBytes = static_cast<int64_t>(CWavePeakCache::kBlockFrames) * m_format.blockAlign;
            // The last run may end inside a summary block; the division leaves that block out.
            if (ok) m_pPeaks->UpdateBlocks(static_cast<int>(done / blockBytes), static_cast<int>((done + n) / blockBytes));
            done += n;
        }
        // Completes the summary after the last whole block: 1000 frames are 3 whole blocks of 256,
        // so it goes on from frame 768.
        if (ok)
            m_pPeaks->UpdateFrom(static_cast<int>(present / (static_cast<int64_t>(CWavePeakCache::kBlockFrames) * m_format.blockAlign)) *
                                 CWavePeakCache::kBlockFrames);
    } else {
        ReadSamplesInto(file, h.present, f.encoding, f.record.channels, *this);
    }
    progress.SetPos(100);
    progress.Remove();
    if (!ok) {
        Clear();
        m_strError = "Read Data Failure.";
        return false;
    }
    UpdateDuration();
    m_origin = {"WAV", f.encoding, f.record.channels};
    NoteCutShort(m_origin, frames, claimedFrames, f.record.samplesPerSec);
    // Begin gets the claimed count because the chunks were written for it. Rebase has to follow
    // KeepOtherChunks, once they are collected.
    m_kept.Begin("WAV", claimedFrames, f.record.samplesPerSec);
    KeepOtherChunks(riff, h, m_kept, m_origin.notes);
    // Chunks that count the header's frames do not hold for the frames that are there.
    m_kept.Rebase(frames);

    std::vector<MarkerRecord> records;
    const bool markersOk = ReadWavMarkers(riff, h.riff, records);
    // Markers read before a failure are kept, and the load still succeeds, with a message. The
    // numbers are made unique only after the last one is appended.
    for (const auto& r : records) m_markers.Append(r);
    m_markers.MakeNumbersUnique();
    if (!markersOk) ShowMessage(kMarkerReadFailure);
    return true;
}

bool CWaveBuffer::Save(const std::string& path, bool saveMarkers)
{
    m_strPathName = path;
    m_strSaveNote.clear();
    AtomicFileWriter out(path);
    if (!out.Open()) {
        m_strError = "File Open Failure.";
        m_strReason = out.Reason();
        return false;
    }
    std::FILE* file = out.File();
    static thread_local char buffer[1 << 16];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    RiffWriter riff(file);
    std::vector<std::string> dropped;
    const auto kept = m_kept.ForSave("WAV", GetFrameCount(), m_format.samplesPerSec, dropped);

    // Open gives the value that Close needs later, negative on failure. The RIFF chunk is opened
    // first and closed last, around the others.
    const int64_t riffStart = riff.Open(FourCC("RIFF"), FourCC("WAVE"));
    bool ok = riffStart >= 0 && WriteKept(riff, kept, ChunkPlace::BeforeFormat);
    const int64_t fmtStart = ok ? riff.Open(FourCC("fmt ")) : -1;
    uint8_t f[16];
    EncodeWaveFormat(m_format, f);
    // The && chain skips the remaining writes after the first failure, and control still reaches
    // the common failure handling at the end.
    ok = ok && fmtStart >= 0 && riff.Write(f, 16) && riff.Close(fmtStart) && WriteKept(riff, kept, ChunkPlace::BeforeData);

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
    ok = ok && WriteKept(riff, kept, ChunkPlace::AfterData);
    // Markers go behind the kept chunks, but before the RIFF chunk is closed, so that they lie
    // inside it.
    if (ok && saveMarkers && m_markers.Count() > 0) {
        ok = WriteWavMarkers(riff, m_markers.Records());
        if (!ok) m_strError = "Write Data Failure.";
    }
    ok = ok && riff.Close(riffStart);
    if (!ok) out.NoteFailure();
    // Committed only when each chunk has been written and the RIFF chunk closed.
    if (ok && !out.Commit()) {
        m_strError = "Write Data Failure.";
        ok = false;
    }
    if (!ok) {
        if (m_strError.empty()) m_strError = "Write Data Failure.";
        m_strReason = out.Reason();
        return false;
    }
    // Reached only after the commit: a failed save leaves the note empty and does not reset the
    // modified state.
    m_strSaveNote = KeptChunks::DroppedNote(dropped);
    SetModified(false);
    return true;
}

} // namespace velar
