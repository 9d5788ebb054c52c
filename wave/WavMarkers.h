#pragma once
#include <vector>

#include "wave/MarkerList.h"
#include "wave/RiffFile.h"

namespace velar {

/// Reads the markers of a WAV file: the "cue " chunk inside riffChunk and the "LIST"/"adtl"
/// list inside it (or after it, where older versions wrote it). A cue point's frame is its
/// sample offset when it points into the "data" chunk from its start (how recorders and
/// editors write it), else its play-order position. Labels, notes and text chunks go to the
/// cue points they name, the n-th chunk naming a number to the n-th cue point that has it.
/// Cue points without a list get default names. False when a list lacks labels for some cue
/// points; records holds what was read.
bool ReadWavMarkers(RiffReader& riff, const RiffChunk& riffChunk, std::vector<MarkerRecord>& records);

/// Writes the "cue " chunk and the "LIST"/"adtl" list of the records at the writer's place.
bool WriteWavMarkers(RiffWriter& riff, const std::vector<MarkerRecord>& records);

} // namespace velar
