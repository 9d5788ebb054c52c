#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wave/KeptChunks.h"
#include "wave/MarkerList.h"
#include "wave/WaveFormat.h"

namespace velar {

class AtomicFileWriter;
class RiffWriter;

/// What a recovery file says of the sound it holds, beside its samples and markers: enough to
/// give the document back as the user left it.
struct RecoveryFacts {
    std::string title;       ///< the document's title ("song.wav", "Untitled 2")
    std::string path;        ///< the file the document belongs to; empty for a new sound
    bool recording = false;  ///< a recording under way, not a copy of a document
    std::string annotation;  ///< the AU values a later AU save writes again
    uint32_t auMagic = 0;
    uint32_t auEncoding = 0;
    KeptChunks kept;         ///< the chunks the sound brought from its file, for its next save
};

/// A recovery file is a plain WAV file (so any tool can open it) with one more chunk, "velr",
/// holding the facts as "key=value" lines, before the samples.

/// Writes one copy of a sound: the target is replaced only when the copy is complete.
/// Used from the recovery worker, one call after another.
class CRecoveryCopyWriter {
public:
    CRecoveryCopyWriter();
    ~CRecoveryCopyWriter();
    /// Opens a temporary file beside the target and writes everything before the samples.
    bool Begin(const std::string& target, const WaveFormat& format, uint32_t dataBytes, const RecoveryFacts& facts);
    bool Append(const uint8_t* data, size_t bytes);
    /// Ends the samples, writes the markers and puts the file in place (flushed to the disk).
    bool Finish(const std::vector<MarkerRecord>& markers);
    void Abandon();

private:
    std::unique_ptr<AtomicFileWriter> m_out;
    std::unique_ptr<RiffWriter> m_riff;
    int64_t m_riffStart = -1;
    int64_t m_dataStart = -1;
    bool m_ok = false;
};

/// A recording as it comes in: the file is a complete WAV after every append (the sizes are
/// brought up to date after the bytes are written), so a crash loses at most the block that
/// was being written.
class CRecordingSpoolFile {
public:
    ~CRecordingSpoolFile();
    bool Create(const std::string& path, const WaveFormat& format, const RecoveryFacts& facts);
    bool Append(const uint8_t* data, size_t bytes);
    void Close();

private:
    int m_fd = -1;
    int64_t m_dataSizeAt = 0; ///< offset of the data chunk's size field
    uint32_t m_dataBytes = 0;
};

/// Reads the facts of a recovery file; false when it is no recovery file.
bool ReadRecoveryFacts(const std::string& file, RecoveryFacts& facts);

/// A recovery file read as a WAV file keeps its own chunks among the sound's: takes them out,
/// and gives the sound back the chunks of its original file. False when they are damaged (the
/// sound then keeps none).
bool TakeRecoveryChunks(KeptChunks& kept);

} // namespace velar
