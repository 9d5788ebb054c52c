#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "wave/KeptChunks.h"
#include "wave/MarkerList.h"
#include "wave/MixRamp.h"
#include "wave/SoundOrigin.h"
#include "wave/WaveFormat.h"
#include "wave/WavePeakCache.h"

namespace velar {

class IOwnerView;

/// One sound in memory: a PCM format (1 or 2 channels, 8 or 16 bits) and one contiguous
/// block of interleaved frames, with the state the file code, the editors and the display
/// share (modified mark, path, last error text, markers, peak summary).
///
/// Invariants after every operation: data size = frames × blockAlign; the working copies
/// (channels, samplesPerSec, bytes per sample) match the format record; avgBytesPerSec =
/// samplesPerSec × blockAlign.
///
/// 8-bit samples: the stored byte b is the value b − 128 (0x80 silence). 16-bit samples are
/// signed little-endian. Values written beyond a width's range store the nearest limit.
class CWaveBuffer {
public:
    CWaveBuffer();
    /// A fresh sound with the source's format and samples, marked modified (undo steps).
    CWaveBuffer(const CWaveBuffer& source);
    CWaveBuffer& operator=(const CWaveBuffer&) = delete;
    virtual ~CWaveBuffer();

    // --- construction and storage ------------------------------------------------------
    /// Sets a PCM format and allocates frames × blockAlign bytes of undefined content; the
    /// duration follows. False (and an empty sound) when the memory is refused.
    bool Create(int channels, int bitsPerSample, int samplesPerSec, int frames);
    /// Empties the sound: no block, 0 frames.
    void Clear();
    bool HasData() const { return m_nDataSize != 0; }
    /// Allocates a block of the current data size (contents undefined).
    bool AllocData();
    /// Resizes the block to newSize bytes, keeping the first min(old, new) bytes. The data
    /// size is left to the caller.
    bool ReallocData(int64_t newSize);
    void FreeData();
    /// Resizes to a frame count, keeping the leading frames; new frames are undefined.
    bool SetFrameCount(int frames);
    /// Takes the source's format and samples (markers, peaks, path and error stay).
    void CopyFrom(const CWaveBuffer& source);
    /// Exchanges format and samples with another sound, without copying them (markers, peaks,
    /// path and error stay with each). Marks this sound modified.
    void SwapSamples(CWaveBuffer& other);

    // --- samples -------------------------------------------------------------------------
    /// The value of a channel of a frame; 0 outside the data or beyond the sound's channels.
    int GetSample(int channel, int frame) const;
    /// Stores a value, saturated to the width's range; false outside the data.
    bool SetSample(int channel, int frame, int value);
    /// Span of a sample of that depth (0 = the sound's own): 16 → 65535, 32 → 0xFFFFFFFF, else 255.
    uint32_t GetFullScale(int bits = 0) const;

    // --- format and size ---------------------------------------------------------------
    int GetChannels() const { return m_nChannels; }
    /// Frames per second as trunc(frames × avgBytesPerSec ÷ data size); samplesPerSec when empty.
    double GetSamplesPerSec() const;
    int GetRate() const { return m_nSamplesPerSec; }
    double GetAvgBytesPerSec() const { return m_format.avgBytesPerSec; }
    int GetFrameCount() const { return m_format.blockAlign ? m_nDataSize / m_format.blockAlign : 0; }
    int GetDataSize() const { return m_nDataSize; }
    uint8_t* GetData() { return m_pData.get(); }
    const uint8_t* GetData() const { return m_pData.get(); }
    double GetDuration() const { return m_dDuration; }
    int GetBitsPerSample() const { return m_format.bitsPerSample; }
    int GetBytesPerSample() const { return m_nBytesPerSample; }
    int GetBlockAlign() const { return m_format.blockAlign; }
    void GetFormatInfo(int& samplesPerSec, int& channels, int& bitsPerSample) const;
    const WaveFormat& GetWaveFormat() const { return m_format; }
    WaveFormatEx GetFormat() const;
    /// Takes a format record as a file gave it and sets the working copies from it;
    /// the data is not touched.
    void SetWaveFormat(const WaveFormat& format);
    /// Sets the data size and the frame count (size ÷ blockAlign); no allocation.
    void SetDataSize(int bytes);
    /// Duration = data size ÷ avgBytesPerSec, for PCM.
    void UpdateDuration();
    void SetDuration(double seconds) { m_dDuration = seconds; }

    // --- whole-sound conversions ---------------------------------------------------------
    /// Relabels the rate; samples and frames stay, so the sound plays faster or slower.
    void SetSampleRate(int rate);
    /// 8 ↔ 16 bits: 8 → 16 is (b − 128) × 256, 16 → 8 is (s >> 8) + 128. False (and the sound
    /// unchanged) when the memory is refused or the format cannot be converted.
    bool ConvertBits(int bits);
    /// 1 ↔ 2 channels; mode 0 left, 1 right, 2 both (mono → stereo) or mix (stereo → mono).
    /// False as for ConvertBits.
    bool ConvertChannels(int channels, int mode);

    // --- range operations (wave/WaveEdit.cpp) ----------------------------------------------
    // Positions and lengths are frames, held to the sound; bytes handed in are whole frames in
    // the sound's own layout. Each operation makes one pass over the bytes it moves, brings
    // the summary up to date from the first changed frame, keeps the markers in step and
    // marks the sound modified. A refused allocation leaves the sound as it was.

    /// Removes frames startFrame … endFrame − 1. Markers at startFrame … endFrame (both ends)
    /// go; those after move back by the length. False when the range holds no frame.
    bool DeleteRange(int startFrame, int endFrame);
    /// Opens a gap of frames frames before frame, which fill writes (frames × blockAlign
    /// bytes, called once); the frames after it and the markers at or after frame move on.
    /// Returns the frame after the gap, or −1 when the memory is refused or the sound would
    /// pass 2 GB.
    int InsertFrames(int frame, int frames, const std::function<void(uint8_t* gap)>& fill);
    /// The same with the bytes to insert.
    int InsertFrames(int frame, const uint8_t* bytes, int frames);
    /// Delete and insert in one step, which either happens whole or not at all: frames
    /// startFrame … endFrame − 1 give way to frames new frames that fill writes. With an empty
    /// range it is InsertFrames; otherwise the markers in the range (both ends) go and those
    /// after it move by the change in length. Returns the frame after the new frames, or −1
    /// (the sound unchanged) as for InsertFrames.
    int ReplaceFrames(int startFrame, int endFrame, int frames, const std::function<void(uint8_t* gap)>& fill);
    /// Copies up to frames frames over the sound from frame on, stopping at its end; the
    /// length and the markers stay. Returns the frames written.
    int OverwriteFrames(int frame, const uint8_t* bytes, int frames);
    /// Adds source (same channels and bits) into the region startFrame … startFrame +
    /// lengthFrames − 1 with a level for each: where both have samples the result is
    /// source × sourceLevel + sound × soundLevel, where the source has run out the sound's
    /// samples take soundLevel alone, and beyond the sound's end (which then grows) the
    /// source's samples take sourceLevel alone. Levels count sample indices from the region's
    /// start. Values are the samples' own (8-bit: byte − 128), truncated toward zero and held
    /// to the range. False (nothing changed) for a sound without frames, an empty region, a
    /// source of another layout or refused memory.
    bool MixFrames(int startFrame, int lengthFrames, const CWaveBuffer& source, const MixRamp& sourceLevel, const MixRamp& soundLevel);

    // --- state shared with the editors and the display ---------------------------------
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified)
    {
        m_bModified = modified;
        if (modified) ++m_nRevision;
    }
    /// Counts the times the sound was marked changed (its samples, format or markers): what
    /// keeps a copy of it, such as the crash-recovery copy, knows from it that the copy is stale.
    uint64_t GetRevision() const { return m_nRevision; }
    void SetOwnerView(IOwnerView* view) { m_pOwnerView = view; }
    IOwnerView* GetOwnerView() const { return m_pOwnerView; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    const std::string& GetError() const { return m_strError; }
    void SetError(const std::string& text)
    {
        m_strError = text;
        m_strReason.clear();
    }
    /// The system's reason of the last failure to open or write a file ("Permission denied"),
    /// beside the program's own text in GetError; empty when the system gave none.
    const std::string& GetErrorReason() const { return m_strReason; }
    void SetErrorReason(const std::string& reason) { m_strReason = reason; }
    /// The failure as the messages show it: GetError with the system's reason beside it,
    /// "File Open Failure. (No such file or directory)"; either alone when the other is empty.
    std::string GetErrorText() const
    {
        if (m_strError.empty() || m_strReason.empty()) return m_strError + m_strReason;
        return m_strError + " (" + m_strReason + ")";
    }
    /// What the last save left out or could not hold ("smpl" chunks that no longer held,
    /// markers an AU file has no place for); empty when it wrote everything.
    const std::string& GetSaveNote() const { return m_strSaveNote; }
    void SetSaveNote(const std::string& note) { m_strSaveNote = note; }
    const std::string& GetAnnotation() const { return m_strAnnotation; }
    void SetAnnotation(const std::string& text) { m_strAnnotation = text; }
    uint32_t GetAuMagic() const { return m_nAuMagic; }
    uint32_t GetAuEncoding() const { return m_nAuEncoding; }
    void SetAuOrigin(uint32_t magic, uint32_t encoding)
    {
        m_nAuMagic = magic;
        m_nAuEncoding = encoding;
    }

    /// What the file held before it was opened (its encoding and channels); empty for sounds
    /// made here. Stays with the sound until another file is read into it.
    const SoundOrigin& GetOrigin() const { return m_origin; }
    void SetOrigin(const SoundOrigin& origin) { m_origin = origin; }
    /// Chunks of the file the program does not interpret, written back by a save.
    KeptChunks& Kept() { return m_kept; }
    const KeptChunks& Kept() const { return m_kept; }

    CWavePeakCache& Peaks() { return *m_pPeaks; }
    const CWavePeakCache& Peaks() const { return *m_pPeaks; }

    // --- markers ---------------------------------------------------------------------------
    // Adding, editing or removing a marker marks the sound modified: markers are saved with it.
    MarkerList& Markers() { return m_markers; }
    const MarkerList& Markers() const { return m_markers; }
    uint32_t AddMarker(int frame, const std::string& text, int length);
    bool EditMarker(uint32_t number, int frame, const std::string& text, int length);
    bool RemoveMarker(uint32_t number);
    void RemoveMarkersInRange(int startFrame, int endFrame) { m_markers.RemoveMarkersInRange(startFrame, endFrame); }
    void ShiftMarkers(int fromFrame, int delta, int mode) { m_markers.ShiftMarkers(fromFrame, delta, mode); }
    int PrevMarkerFrame(int frame) const { return static_cast<int>(m_markers.PrevMarkerFrame(frame)); }
    int NextMarkerFrame(int frame) const { return static_cast<int>(m_markers.NextMarkerFrame(frame, GetFrameCount())); }
    void ClearMarkers() { m_markers.ClearMarkers(); }

    // --- WAV files ---------------------------------------------------------------------------
    /// Reads a WAV file. With headerOnly only the format (as the file stores it) and the data
    /// size are taken. Formats other than 8/16-bit PCM in one or two channels are converted
    /// into 16 bits (8-bit stays 8-bit) and their first two channels, the origin saying what
    /// the file held. A file that ends inside its samples loads with silence where it ends.
    /// On failure the reason is in GetError (messages that carry a device code are shown).
    bool Load(const std::string& path, bool headerOnly = false);
    /// The same from a RIFF WAVE image in memory (the clipboard's).
    bool LoadImage(const uint8_t* image, size_t bytes);
    /// Header-only load that accepts the formats Load can open.
    bool Probe(const std::string& path);
    /// Writes the sound as a WAV file, with its markers when saveMarkers is set and there are
    /// any; the target is replaced only when everything was written. Clears the modified mark.
    bool Save(const std::string& path, bool saveMarkers = true);
    /// Display name of the sound's format tag.
    std::string GetFormatTagName() const;
    /// Stores the text of a multimedia error code 1…20 as the error text; then shows the
    /// error text, whatever the code, when it is not empty.
    void ReportMmError(unsigned code);

protected:
    bool LoadFrom(std::FILE* file, bool headerOnly);

    IOwnerView* m_pOwnerView = nullptr;
    bool m_bModified = false;
    uint64_t m_nRevision = 0;
    std::string m_strPathName;
    std::string m_strAnnotation;
    std::string m_strError;
    std::string m_strReason;
    std::string m_strSaveNote;
    WaveFormat m_format;

    struct FreeDeleter {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeDeleter> m_pData;
    bool m_bHasBlock = false; ///< a block exists (it may hold 0 bytes)
    bool m_bHeaderDecodable = false; ///< the last WAV header read holds samples Load can open

    double m_dDuration = 0.0;
    int32_t m_nFrames = 0;
    int32_t m_nDataSize = 0;
    int32_t m_nChannels = 2;
    int32_t m_nSamplesPerSec = 44100;
    int32_t m_nBytesPerSample = 2;
    uint32_t m_nAuMagic = 0;
    uint32_t m_nAuEncoding = 0;
    std::unique_ptr<CWavePeakCache> m_pPeaks;
    MarkerList m_markers;
    SoundOrigin m_origin;
    KeptChunks m_kept;
};

/// Display name of a WAVE format tag; "[%u] (unknown)" for tags outside the table.
std::string FormatTagName(unsigned tag);

/// Text of a multimedia error code 1…20; empty for other codes.
std::string MmErrorText(unsigned code);

} // namespace velar
