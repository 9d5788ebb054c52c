#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "wave/SampleCoding.h"

namespace velar {

class AtomicFileWriter;
class CWaveBuffer;

/// Sample bytes a file cut short may lack whatever its size (see PlausibleDataSize).
inline constexpr uint64_t kMissingFloor = 1 << 20;

/// Whether a claimed block of sample data may be taken for a file of fileSize bytes that
/// holds only `present` of them: a file cut short opens with what it holds (and says what it
/// lacks) when what is missing is at most 4 × the file's size or kMissingFloor; a larger claim
/// is a damaged header. One rule for every format.
bool PlausibleDataSize(uint64_t claimed, int64_t present, int64_t fileSize);

/// Most channels a file may have; a larger count is taken for a damaged header.
inline constexpr uint64_t kMaxFileChannels = 64;

/// Why a file's channel count cannot be right, as one rule for every format: above
/// kMaxFileChannels ("implausibly large number of channels"), or a frame of frameBytes larger
/// than the dataBytes of samples a header claims (frameBytes 0: not known). Empty when it can.
/// Counts of 3 up to kMaxFileChannels open as their first two channels.
std::string ImplausibleChannels(uint64_t channels, uint64_t frameBytes, uint64_t dataBytes);

/// Reads presentBytes of samples coded as encoding in frames of inChannels from the file's
/// position into the sound, which was created with its stored format and the frames they
/// hold: whole frames are decoded into its block; should the file hold fewer after all, the
/// sound is cut to those read. Moves the status-bar indicator through 0 … 100 %. Returns the
/// frames read.
size_t ReadSamplesInto(std::FILE* file, uint64_t presentBytes, const SampleEncoding& encoding, int inChannels, CWaveBuffer& sound);

/// Common base of the AIFF and AU readers and writers: the values read from a header, the
/// big-endian numbers both formats use, and buffered file access that never trusts a size
/// beyond the end of the file.
class CSoundFile {
public:
    CSoundFile();
    virtual ~CSoundFile();
    CSoundFile(const CSoundFile&) = delete;
    CSoundFile& operator=(const CSoundFile&) = delete;

    /// Values of the last header read (0 before any).
    uint32_t GetSamplesPerSec() const { return m_nSamplesPerSec; }
    uint32_t GetChannels() const { return m_nChannels; }
    /// Frame count for AIFF, bytes of sample data for AU.
    uint32_t GetSize() const { return m_nSize; }
    uint32_t GetBitsPerSample() const { return m_nBitsPerSample; }

    /// Largest rate a sound may carry: its byte rate (up to 4 bytes a frame) must stay a
    /// positive 32-bit number.
    static constexpr uint32_t kMaxSampleRate = 0x7FFFFFFF / 4;
    static constexpr uint64_t kMissingFloor = velar::kMissingFloor;

    // Big-endian numbers, most significant byte first.
    static uint16_t ReadBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
    static uint32_t ReadBE32(const uint8_t* p)
    {
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
    }
    static void WriteBE16(uint8_t* p, uint16_t v)
    {
        p[0] = static_cast<uint8_t>(v >> 8);
        p[1] = static_cast<uint8_t>(v);
    }
    static void WriteBE32(uint8_t* p, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
    /// The 80-bit IEEE 754 extended number (sign, 15-bit exponent biased by 16383, 64-bit
    /// significand with an explicit integer bit) of ten stored bytes; exponent 0x7FFF is ±∞.
    static long double DecodeExtended(const uint8_t* bytes);
    /// Ten bytes for a value: 0 is all zeros, values beyond the format are ±∞ (exponent
    /// 0x7FFF, zero significand), values below its normal range become denormals.
    static void EncodeExtended(long double value, uint8_t* bytes);

protected:
    /// Shows a failure and keeps it as the sound's error text; nothing when sound is nullptr
    /// (quiet probes). Always false.
    static bool Fail(CWaveBuffer* sound, const std::string& text);
    /// Shows a warning after which reading goes on; nothing when sound is nullptr.
    static void Warn(const CWaveBuffer* sound, const std::string& text);

    // --- reading -----------------------------------------------------------------------------
    /// Opens for reading with a 4096-byte buffer; false when the file cannot be opened.
    bool OpenRead(const std::string& path);
    void CloseRead();
    /// Closes the file after the samples were read and finishes the sound (error text cleared,
    /// duration; ReadSamplesInto made the peak summary). Always true.
    bool FinishRead(CWaveBuffer& sound);
    /// Reads up to n bytes; the number read.
    size_t ReadSome(void* out, size_t n);
    bool ReadExact(void* out, size_t n) { return ReadSome(out, n) == n; }
    bool Read16(uint16_t& v);
    bool Read32(uint32_t& v);
    /// An extended number; when the file ends inside it, says so (when report is set) and
    /// converts what it got.
    long double ReadExtended(bool report = true);
    /// Skips n bytes; false (and the position at the end) when the file holds fewer.
    bool Skip(uint64_t n);
    /// Reads up to n bytes of sample data in pieces, moving the status-bar indicator through
    /// 0 … 100 %; returns the bytes read (fewer when the file ends).
    size_t ReadSampleBytes(uint8_t* out, size_t n);
    /// Bytes from the current position to the end of the file.
    int64_t Remaining() const;
    int64_t Tell() const;
    /// Moves to an offset inside the file; false beyond its end.
    bool SeekTo(int64_t offset);
    std::FILE* InputFile() const { return m_in; }
    /// The system's reason of the last failed OpenRead; of the last failed write or commit.
    const std::string& OpenFailure() const { return m_openFailure; }
    std::string WriteFailure() const;
    int64_t FileSize() const { return m_fileSize; }

    bool PlausibleDataSize(uint64_t claimed, int64_t present) const { return velar::PlausibleDataSize(claimed, present, m_fileSize); }
    // --- writing -----------------------------------------------------------------------------
    /// Opens a temporary file beside the target; the target changes only at CommitWrite.
    bool OpenWrite(const std::string& path);
    /// Takes the path, opens for writing and refuses depths other than 8 and 16 bits with
    /// "unsupported output style/size for <header> header"; false with the error text set.
    bool BeginWrite(const std::string& path, CWaveBuffer& sound, const char* header);
    bool WriteBytes(const void* p, size_t n);
    bool Write16(uint16_t v);
    bool Write32(uint32_t v);
    bool WriteExtended(long double v);
    /// Renames the complete file over the target; false (target untouched) on any failure.
    bool CommitWrite();
    void AbandonWrite();

    uint32_t m_nSamplesPerSec = 0;
    uint32_t m_nChannels = 0;
    uint32_t m_nSize = 0;
    uint32_t m_nBitsPerSample = 0;

private:
    std::FILE* m_in = nullptr;
    int64_t m_fileSize = 0;
    std::string m_openFailure;
    std::string m_writeFailure;
    std::unique_ptr<AtomicFileWriter> m_out;
    bool m_writeOk = true;
};

// --- the program's table of sound-file formats -------------------------------------------------

enum class SoundFileType { Unknown, Wav, Au, Aiff };

/// What the first bytes of a stream (standard input) tell of its layout, so that nothing more
/// is read of it than its use needs: where its header ends and how long its samples are.
struct StreamLayout {
    /// Not complete yet: the bytes the header needs at least; read up to here and ask again.
    uint64_t need = 0;
    bool complete = false;     ///< the samples begin at sampleOffset
    uint64_t sampleOffset = 0;
    bool lengthKnown = false;  ///< the header claims sampleBytes; else the samples run to the end
    uint64_t sampleBytes = 0;
    bool refused = false;      ///< the reader refuses it from the header alone: no more is read
    uint64_t walked = 0;       ///< where the format's walk through the header got to (its own)
};

/// One sound-file format: its extensions and how a sound is read from and written to it.
struct SoundFileFormat {
    SoundFileType type;
    const char* name;                     ///< "WAV", "AU", "AIFF"
    std::vector<const char*> extensions;  ///< upper case, with the dot (".AIFF")
    bool (*read)(const std::string& path, CWaveBuffer& sound);
    bool (*write)(const std::string& path, CWaveBuffer& sound, bool saveMarkers);
    /// The encoding name the File Properties sheet shows ("PCM", "muLaw", "PCM(Signed)");
    /// empty when the file cannot tell.
    std::string (*formatName)(const std::string& path);
    /// Updates the layout from the first have bytes of a stream that begins as this format
    /// does (SoundFileTypeOfContent). A damaged header completes where it breaks: its reader
    /// then says what is wrong.
    void (*streamLayout)(const uint8_t* head, uint64_t have, StreamLayout& layout);
};

/// Every format the program opens and saves.
const std::vector<SoundFileFormat>& SoundFileFormats();

/// The type a path names by the extension after the last dot of its file name, in any case;
/// a dot in a folder name does not count. Unknown without an extension or for other ones.
SoundFileType SoundFileTypeOf(const std::string& path);

/// The table's entry for a type; nullptr for Unknown.
const SoundFileFormat* FindSoundFileFormat(SoundFileType type);

/// Reads a sound with the reader its extension names. False for unknown extensions (no
/// message) and when the reader fails (its message shown, its text in the sound's error).
/// Sounds from anything but AU carry no AU annotation, magic or encoding.
bool ReadSoundFile(const std::string& path, CWaveBuffer& sound);

/// Reads a sound with the reader of a given type, whatever the path's name (a file from a pipe).
bool ReadSoundFileAs(const std::string& path, SoundFileType type, CWaveBuffer& sound);

/// The type a file's first bytes show: "RIFF" (or "RF64", "BW64") … "WAVE", an AU magic,
/// "FORM" … "AIFF"/"AIFC".
SoundFileType SoundFileTypeOfContent(const uint8_t* head, size_t bytes);

/// Writes a sound with the writer its extension names; an existing file is replaced only by
/// a complete one. Markers go into WAV ("cue ") and AIFF ("MARK") files, and only with
/// saveMarkers; GetSaveNote says what a format had no place for.
bool WriteSoundFile(const std::string& path, CWaveBuffer& sound, bool saveMarkers);

/// The File Properties encoding name of a file; empty for unknown extensions.
std::string SoundFileFormatName(const std::string& path);

} // namespace velar
