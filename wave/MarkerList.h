#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "wave/WaveFormat.h"

namespace velar {

/// One marker, holding every field of its RIFF cue point and "ltxt" chunk so that a
/// save writes back what a load brought.
struct MarkerRecord {
    uint32_t number = 0;          ///< marker number, the cue point name in the file
    uint32_t position = 0;        ///< frame of the marker
    uint32_t cueChunkId = FourCC("data");
    uint32_t chunkStart = 0;
    uint32_t blockStart = 0;
    uint32_t sampleOffset = 0;    ///< the frame again, kept equal to position
    uint32_t labelChunkId = FourCC("labl");
    uint32_t labelNumber = 0;     ///< the number as read from a "labl" chunk
    std::string text;
    uint32_t textChunkId = FourCC("ltxt");
    uint32_t textChunkSize = 20;
    uint32_t textNumber = 0;      ///< number used in the "ltxt" chunk
    uint32_t regionLength = 0;    ///< region length in frames, 0 for a plain marker
    uint32_t purpose = FourCC("rgn ");
    uint32_t countryLanguage = 0; ///< country (low 16 bits) and language (high 16 bits)
    uint32_t dialectCodePage = 0; ///< dialect (low 16 bits) and code page (high 16 bits)
    std::string note;             ///< the comment of a "note" chunk, kept for the next save
};

/// The markers of one sound, in insertion order. No two share a number: a new marker takes
/// the first number after lastNumber that no marker has, and lastNumber, which only grows,
/// becomes it.
class MarkerList {
public:
    int Count() const { return static_cast<int>(m_records.size()); }
    uint32_t LastNumber() const { return m_lastNumber; }
    const std::vector<MarkerRecord>& Records() const { return m_records; }
    std::vector<MarkerRecord>& Records() { return m_records; }

    /// Appends a record as it came from a file (numbers as given); lastNumber counts it.
    MarkerRecord& Append(const MarkerRecord& record);
    /// Gives every marker whose number an earlier one already has a number of its own
    /// (after a load of a file that numbers two cue points alike).
    void MakeNumbersUnique();

    /// New marker numbered after lastNumber with a number no marker has; an empty text
    /// becomes "Marker %d". Returns the number.
    uint32_t AddMarker(uint32_t frame, const std::string& text, uint32_t length);
    /// Moves the first marker with that number, renames it when text is not empty and
    /// sets its region length. Unknown numbers change nothing; returns whether one was found.
    bool EditMarker(uint32_t number, uint32_t frame, const std::string& text, uint32_t length);
    /// Removes the first marker with that number; false when there is none.
    bool RemoveMarker(uint32_t number);
    /// Removes every marker with startFrame ≤ position ≤ endFrame.
    void RemoveMarkersInRange(int64_t startFrame, int64_t endFrame);
    /// Moves markers at or after fromFrame by +delta (mode 0, insertion) or −delta (mode 1, deletion).
    void ShiftMarkers(int64_t fromFrame, int64_t delta, int mode);
    /// Largest position p with 0 < p ≤ frame, or 0.
    int64_t PrevMarkerFrame(int64_t frame) const;
    /// Smallest position p with frame < p < frameCount, or frameCount.
    int64_t NextMarkerFrame(int64_t frame, int64_t frameCount) const;
    /// Empties the list; lastNumber starts again at 0.
    void ClearMarkers();

    const MarkerRecord* Find(uint32_t number) const;

private:
    uint32_t NextFreeNumber() const;

    std::vector<MarkerRecord> m_records;
    uint32_t m_lastNumber = 0;
};

} // namespace velar
