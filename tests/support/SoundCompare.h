#pragma once
// What the fuzz harnesses and the editing soak check of a sound: that two sounds hold the
// same thing, and that a sound agrees with itself (sizes, summary). Each returns an empty
// text when all is well, else what differs, for the finding's report.
#include <string>

namespace velar {
class CWaveBuffer;
}

namespace velar::test {

struct SoundFields {
    bool formatRecord = true; ///< the whole format record, not only channels, depth and rate
    bool samples = true;      ///< the sample bytes (their count always)
    bool markers = true;      ///< number, frame and text
    bool markerExtras = true; ///< with markers: region length, purpose, country, dialect, note (WAV keeps them)
    bool auOrigin = true;     ///< AU annotation, magic and encoding
    bool keptChunks = true;   ///< the chunks the program keeps without interpreting them
};

/// "" when a and b agree in their format, frames, samples and the chosen fields.
std::string SoundDifference(const CWaveBuffer& a, const CWaveBuffer& b, SoundFields fields = {});

/// "" when the sound is consistent: data size = frames × block align, the working copies
/// match the format record, and every summary block holds the minimum and maximum of its
/// frames as GetSample reads them.
std::string SoundInconsistency(const CWaveBuffer& sound);

} // namespace velar::test
