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

    /// Whether the sound differs from the file in its samples: another encoding, or only the
    /// first two of more channels.
    bool Converted() const { return !container.empty() && (!encoding.IsNative() || channels > 2); }
    /// "24-bit PCM WAV, 6 channels".
    std::string Description() const;
    /// The one line the editor shows after opening a converted file; empty when nothing changed.
    std::string Notice() const;
};

} // namespace velar
