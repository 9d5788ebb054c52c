#pragma once
#include <string>
#include <vector>

namespace velar {

class CWaveBuffer;

/// One stretch of a sound between markers, start ≤ frame < end, named after the marker that
/// opens it.
struct SoundRegion {
    int start = 0;
    int end = 0;
    std::string label;
};

/// The stretches between the sound's markers: from the start to the first marker, between
/// neighbours, from the last to the end. Empty stretches are skipped; markers beyond the end
/// count as the end. A stretch that no marker opens is labelled "start".
std::vector<SoundRegion> RegionsBetweenMarkers(const CWaveBuffer& sound);

/// A new sound holding the region's frames in the sound's format, with the markers that fall
/// inside it moved to its start (region lengths cut at its end). False when the memory is
/// refused.
bool ExtractRegion(const CWaveBuffer& sound, const SoundRegion& region, CWaveBuffer& out);

/// The file name of region number (from 1) under a pattern such as "take-%02d-%s.wav":
/// %d (with a zero flag and a width, "%02d") is the number, %s the label made safe as a
/// file name ("/" and control characters become "_"), %% a percent sign. The pattern is never
/// handed to printf. False with the reason in error for any other conversion, or a pattern
/// without %d (whose files would overwrite one another).
bool RegionFileName(const std::string& pattern, int number, const std::string& label, std::string& name, std::string& error);

/// One file SaveRegions wrote.
struct SavedRegion {
    std::string path;
    SoundRegion region;
    std::string note; ///< what the save left out (markers in an AU file); empty when nothing
};

/// Writes every region between markers to the file its number and label name under the
/// pattern, in the format the name's extension chooses, each with its markers. All names are
/// made first, so a bad pattern writes nothing. False at the first failure, with
/// "PATH: reason" in error; saved lists what was written until then.
bool SaveRegions(const CWaveBuffer& sound, const std::string& pattern, bool saveMarkers, std::vector<SavedRegion>& saved, std::string& error);

} // namespace velar
