/*
 * Walks the chunks of a RIFF file and writes new ones. On the reading side, Descend finds a chunk
 * and leaves the position at its contents, and Ascend moves past it to continue the search. On the
 * writing side, Open puts a zero size in the header and returns the offset that Close later needs
 * to patch it, so nested chunks are closed innermost first. Both sides work through the file's own
 * position, which every call moves.
 */
#include "wave/RiffFile.h"

#include <algorithm>

namespace velar {

RiffReader::RiffReader(std::FILE* file) : m_file(file)
{
    // If the end cannot be reached or told, the size is 0 and every search finds nothing.
    if (std::fseek(m_file, 0, SEEK_END) == 0) m_fileSize = std::max<int64_t>(ftello(m_file), 0);
    std::fseek(m_file, 0, SEEK_SET);
}

int64_t RiffReader::Tell() const { return ftello(m_file); }

bool RiffReader::Seek(int64_t offset) { return offset >= 0 && fseeko(m_file, offset, SEEK_SET) == 0; }

bool RiffReader::Read(void* out, size_t n) { return n == 0 || std::fread(out, 1, n, m_file) == n; }

int64_t RiffReader::LimitOf(const RiffChunk* parent) const
{
    return parent ? std::min(parent->End(), m_fileSize) : m_fileSize;
}

// A failed search neither restores the position nor changes found, so a caller that wants to look
// for another chunk from the same place must seek back first.
unsigned RiffReader::Descend(RiffChunk& found, const RiffChunk* parent, uint32_t id, uint32_t type)
{
    const int64_t limit = LimitOf(parent);
    int64_t pos = Tell();
    if (parent && pos < parent->dataOffset) pos = parent->dataOffset;
    const bool listLike = id == FourCC("RIFF") || id == FourCC("LIST");
    // A header needs 8 bytes; a shorter rest counts as the end of the parent.
    while (pos + 8 <= limit) {
        uint8_t header[12];
        if (!Seek(pos) || !Read(header, 8)) return kMmioErrCannotRead;
        RiffChunk ck;
        ck.id = ReadLE32(header);
        ck.size = ReadLE32(header + 4);
        ck.dataOffset = pos + 8;
        if (ck.id == id) {
            if (!listLike) {
                found = ck;
                return 0;
            }
            // The size of a list includes its 4-byte type. A list of another type is skipped
            // whole, without a search inside it.
            if (ck.size >= 4 && ck.dataOffset + 4 <= m_fileSize && Read(header + 8, 4)) {
                ck.type = ReadLE32(header + 8);
                if (type == 0 || ck.type == type) {
                    found = ck;
                    return 0;
                }
            }
        }
        // At least 8 bytes further on, even for an empty chunk, so the loop ends. A chunk at 12
        // with size 5 has its data at 20 and the next chunk at 26.
        pos = ck.Next();
    }
    return kMmioErrChunkNotFound;
}

unsigned RiffReader::Ascend(const RiffChunk& chunk)
{
    // A chunk cut short by the end of the file ends there.
    return Seek(std::min(chunk.Next(), m_fileSize)) ? 0u : static_cast<unsigned>(kMmioErrCannotSeek);
}

int64_t RiffWriter::Open(uint32_t id, uint32_t type)
{
    const int64_t start = ftello(m_file);
    if (start < 0 || !WriteLE32(id) || !WriteLE32(0)) return -1;
    if ((id == FourCC("RIFF") || id == FourCC("LIST")) && !WriteLE32(type)) return -1;
    return start;
}

bool RiffWriter::Write(const void* data, size_t n) { return n == 0 || std::fwrite(data, 1, n, m_file) == n; }

bool RiffWriter::WriteChunk(uint32_t id, const void* data, size_t n)
{
    return n <= 0xFFFFFFFFu && WriteLE32(id) && WriteLE32(static_cast<uint32_t>(n)) && Write(data, n) && ((n & 1) == 0 || Write("", 1));
}

bool RiffWriter::WriteLE32(uint32_t v)
{
    uint8_t b[4];
    // Qualified because the member of the same name hides the free function.
    velar::WriteLE32(b, v);
    return Write(b, 4);
}

bool RiffWriter::WriteLE16(uint16_t v)
{
    uint8_t b[2];
    velar::WriteLE16(b, v);
    return Write(b, 2);
}

// To be called with the position at the chunk's end. With start 12 and end 25 the size is 5: a pad
// byte goes to 25, the size is patched at 16, and writing resumes at 26. The pad is not in this
// chunk's size but does count in its parent's, which is measured later.
bool RiffWriter::Close(int64_t start)
{
    const int64_t end = ftello(m_file);
    // Also catches the −1 of a failed Open.
    if (start < 0 || end < start + 8) return false;
    const int64_t size = end - start - 8;
    if (size > 0xFFFFFFFFLL) return false;
    if ((size & 1) && !Write("", 1)) return false;
    const int64_t after = ftello(m_file);
    uint8_t b[4];
    velar::WriteLE32(b, static_cast<uint32_t>(size));
    if (fseeko(m_file, start + 4, SEEK_SET) != 0 || !Write(b, 4)) return false;
    return fseeko(m_file, after, SEEK_SET) == 0;
}

} // namespace velar
