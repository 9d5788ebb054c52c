#pragma once
#include <string>
#include <vector>

#include "wave/KeptChunks.h"
#include "wave/MarkerList.h"
#include "wave/SampleCoding.h"
#include "wave/SoundFile.h"

namespace velar {

class CWaveBuffer;
struct SoundFileInfo;

/// AIFF and AIFC files ("FORM" … "AIFF" or "AIFC" with "COMM" and "SSND", in any order).
/// 8-bit and 16-bit signed samples in one or two channels load as they are; 24/32-bit PCM,
/// the AIFC encodings "NONE", "twos", "sowt", "fl32", "fl64", "ulaw", "alaw" and more than
/// two channels are converted into 16 bits and the first two channels. Markers come from
/// and go to "MARK"; chunks the program does not interpret are kept for the next save.
///
/// A signed 8-bit file value s is stored in the sound as the byte s + 128 (its value is the
/// byte − 128), so polarity survives a load and a save.
class CAiffFile : public CSoundFile {
public:
    /// Reads a whole file into the sound. Failures are shown as messages (and kept as the
    /// sound's error text); a file that cannot be opened fails quietly. A file that ends inside
    /// its samples opens with the frames it holds, its origin noting how many are missing. The
    /// modified mark is left alone.
    bool Read(const std::string& path, CWaveBuffer& sound);
    /// Writes the sound as AIFF, with its markers in "MARK" when saveMarkers is set and the
    /// kept chunks of an AIFF original; an existing file is replaced only by a complete one.
    /// Clears the modified mark on success.
    bool Write(const std::string& path, CWaveBuffer& sound, bool saveMarkers = true);
    /// "PCM(Signed)" for 8-bit and "PCM(Signed/Motorola)" for 16-bit AIFF files, an AIFC file's
    /// compression type ("sowt"); empty for other sizes and for files that are not readable
    /// headers. Shows nothing.
    std::string GetFormatName(const std::string& path);
    /// The headers and markers of a file, without its samples; false with the reason in error.
    bool ReadInfo(const std::string& path, SoundFileInfo& info, std::string& error);

    /// The layout of an AIFF stream (SoundFileFormat::streamLayout): the chunks up to "SSND".
    static void StreamLayoutOf(const uint8_t* head, uint64_t have, StreamLayout& layout);
    /// Whether an "SSND" size is one that streaming writers leave open (0, all ones, or sox's
    /// 0x7F000000 bytes of a pipe in whole units of unitBytes).
    static bool IsOpenSsndSize(uint32_t size, uint64_t unitBytes);

private:
    struct ChunkAt {
        std::string id;
        int64_t dataOffset;
        uint32_t size;
        ChunkPlace place;
    };

    /// Walks every chunk of the form, taking the last "COMM", the place of the first "SSND", the markers
    /// and the chunks to keep. With report set, failures and warnings are shown and kept in the
    /// sound; the last failure's text stays in m_strFailure either way.
    bool WalkChunks(CWaveBuffer* report);
    bool Refuse(CWaveBuffer* report, const std::string& text);
    /// The encoding COMM's values and compression type give, or a refusal text.
    bool TakeEncoding(std::string& refusal);
    bool ReadMarks(int64_t dataOffset, uint32_t size);

    /// Of the samples after "SSND"'s header and offset (the file at the first of them), in
    /// units of unitBytes (frames, or the packets COMM counts): those the header claims and
    /// those the file holds.
    struct Span {
        uint64_t claimed = 0;
        uint64_t held = 0;
    };
    Span SpanOfSamples(uint32_t offset, uint64_t unitBytes) const;
    /// Whether the last "SSND" has the size a streaming writer leaves (0, all ones, sox's
    /// 0x7F000000 bytes of a pipe), so that COMM's count is no claim.
    bool StreamedSsnd(uint64_t unitBytes) const;

    bool m_bAifc = false;
    bool m_bCommSizeOk = true;
    bool m_bHaveComm = false;
    std::string m_compression = "NONE";
    long double m_rate = 0;
    SampleEncoding m_encoding;
    int64_t m_ssndAt = -1;     ///< data offset of "SSND", −1 without one
    uint32_t m_ssndSize = 0;
    bool m_ssndLast = false;   ///< nothing follows it in the file
    std::vector<MarkerRecord> m_markers;
    std::vector<ChunkAt> m_others;
    std::vector<std::string> m_notes; ///< what the walk passed over (a second "SSND")
    std::string m_strFailure;
};

} // namespace velar
