#pragma once
#include <string>

#include "wave/SampleCoding.h"

namespace velar {

/// What a file held before the sound was opened from it, so that the editor and the tool can
/// say what opening it changed. Empty (no container) for sounds that came from nowhere.
struct SoundOrigin {
    std::string container; ///< "WAV", "AIFF", "AIFC", "AU"
    SampleEncoding encoding;
    int channels = 0;      ///< the file's own channel count

    /// Whether the sound holds less than the file, or a save writes it differently: samples
    /// wider than 16 bits or floats, the first two of more channels, or G.711 samples outside
    /// AU (whose writer keeps them).
    bool Converted() const;
    /// "24-bit PCM WAV, 6 channels".
    std::string Description() const;
    /// The one line the editor shows after opening a converted file; empty when nothing changed.
    std::string Notice() const;
};

} // namespace velar
