#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "wave/WaveFormat.h"

namespace velar {

/// Codes of the buffered multimedia file layer that the RIFF reader reports; outside 1…20,
/// so ReportMmError shows only a text stored before.
enum MmioError : unsigned {
    kMmioErrCannotRead = 259,
    kMmioErrCannotSeek = 262,
    kMmioErrChunkNotFound = 265,
};

/// A chunk as found by a descent: its id, the size from its header, the list or form type
/// for "RIFF" and "LIST", and the file offset of its data (just after the size field).
struct RiffChunk {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t type = 0;
    int64_t dataOffset = 0;

    /// First byte after the chunk's data, not counting the pad byte.
    int64_t End() const { return dataOffset + size; }
    /// First byte of the next chunk (the pad byte after odd sizes skipped).
    int64_t Next() const { return dataOffset + size + (size & 1); }
};

/// Forward chunk search over a file opened for reading, with the usual RIFF rules:
/// a search starts at the current position and stays inside its parent; unknown chunks are
/// skipped by their size and pad byte; nothing is trusted beyond the end of the file.
class RiffReader {
public:
    explicit RiffReader(std::FILE* file);

    int64_t FileSize() const { return m_fileSize; }
    int64_t Tell() const;
    bool Seek(int64_t offset);
    /// Reads exactly n bytes; false on a short read.
    bool Read(void* out, size_t n);

    /// Searches a chunk with the given id; for "RIFF" and "LIST", also the given type, and the
    /// position is left after the type. parent = nullptr searches at the top level.
    /// Returns 0 or an MmioError code.
    unsigned Descend(RiffChunk& found, const RiffChunk* parent, uint32_t id, uint32_t type = 0);
    /// Moves to the first byte after the chunk and its pad byte.
    unsigned Ascend(const RiffChunk& chunk);
    /// End of a parent as far as the file really holds it.
    int64_t LimitOf(const RiffChunk* parent) const;

private:
    std::FILE* m_file;
    int64_t m_fileSize = 0;
};

/// Chunk writer over a file opened for writing; sizes are patched in when a chunk is closed.
class RiffWriter {
public:
    explicit RiffWriter(std::FILE* file) : m_file(file) {}

    /// Writes a chunk header (and the type for "RIFF"/"LIST"); returns the chunk's start
    /// offset for Close, or −1 on failure.
    int64_t Open(uint32_t id, uint32_t type = 0);
    bool Write(const void* data, size_t n);
    /// A whole chunk as it is: header, data (a list's type included) and pad byte.
    bool WriteChunk(uint32_t id, const void* data, size_t n);
    bool WriteLE32(uint32_t v);
    bool WriteLE16(uint16_t v);
    /// Writes the pad byte when the chunk's size is odd and patches its size field.
    bool Close(int64_t start);

private:
    std::FILE* m_file;
};

} // namespace velar
