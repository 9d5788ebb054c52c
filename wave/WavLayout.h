#pragma once
// The header of a WAV file as a load and a header-only look at it both read it.
#include <cstdint>
#include <string>
#include <vector>

#include "wave/RiffFile.h"
#include "wave/SoundFile.h"
#include "wave/WavFormatChunk.h"

namespace velar {

struct SoundFileInfo;

/// RIFF, "fmt " and "data" of a WAV file, with the sizes that streaming writers leave open
/// resolved against the file.
struct WavHeader {
    RiffChunk riff, fmt, data;
    WavSampleFormat format;
    uint64_t claimed = 0;    ///< bytes of whole frames the header claims
    uint64_t present = 0;    ///< of them, the bytes the file holds
    bool clearSound = false; ///< the failure came after the sound's block was let go
    bool refused = false;    ///< the failure's text says why the file cannot be opened: shown
    /// After a failed search, what was not found, as the tool says it.
    const char* missing = "";
};

/// Steps 2 and 4 of a load, leaving the reader at the first sample byte. A RIFF or data size
/// of 0 or 0xFFFFFFFF (and the one sox writes to a pipe) reaches to the end of the file; a
/// data chunk the file holds only in part is taken when PlausibleDataSize allows it.
/// previousBits is what a format chunk too short to give its bits keeps; forSamples refuses
/// data the sound could not hold in memory. On failure, code is
/// a multimedia error code for ReportMmError (0 for none) and text the error text (empty for
/// none).
bool ReadWavHeader(RiffReader& riff, uint16_t previousBits, bool forSamples, WavHeader& header, unsigned& code, std::string& text);

/// The chunks of the RIFF chunk that the program neither interprets nor sets aside, in file
/// order, each size cut to what the file holds. Chunks that describe the samples ("fmt ",
/// "data") are never among them: those the header did not take go to repeated when given.
std::vector<RiffChunk> OtherWavChunks(RiffReader& riff, const WavHeader& header, std::vector<RiffChunk>* repeated = nullptr);

/// The notes of a file's repeated "fmt " and "data" chunks.
std::vector<std::string> RepeatedChunkNotes(const std::vector<RiffChunk>& repeated);

/// The four characters of a chunk id.
std::string ChunkIdText(uint32_t id);

/// The layout of a WAV stream (SoundFileFormat::streamLayout): the chunks up to "data".
void WavStreamLayout(const uint8_t* head, uint64_t have, StreamLayout& layout);

/// The header-only look of velar info at a WAV file.
bool ReadWavInfo(std::FILE* file, SoundFileInfo& info, std::string& error);

} // namespace velar
