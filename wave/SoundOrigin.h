#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "wave/SampleCoding.h"

namespace velar {

/// What a file held before the sound was opened from it, so that the editor and the tool can
/// say what opening it changed. Empty (no container) for sounds that came from nowhere.
struct SoundOrigin {
    SoundOrigin() = default;
    SoundOrigin(std::string container_, const SampleEncoding& encoding_, int channels_, std::vector<std::string> notes_ = {})
        : container(std::move(container_)), encoding(encoding_), channels(channels_), notes(std::move(notes_))
    {
    }

    std::string container; ///< "WAV", "AIFF", "AIFC", "AU"
    SampleEncoding encoding;
    int channels = 0;      ///< the file's own channel count
    /// What opening passed over, one sentence each ("The file has a second "data" chunk
    /// (16 bytes): it opens by the first one.", the frames a file cut short lacks).
    std::vector<std::string> notes;
    /// Frames the header claims that the file does not hold (it was cut short); the sound
    /// holds only those it does.
    int64_t missingFrames = 0;

    /// Whether the sound holds less than the file, or a save writes it differently: samples
    /// wider than 16 bits or floats, the first two of more channels, or G.711 samples outside
    /// AU (whose writer keeps them).
    bool Converted() const;
    /// "24-bit PCM WAV, 6 channels".
    std::string Description() const;
    /// The one line the editor shows after opening a file: what the conversion changed, then
    /// the notes; empty when nothing changed.
    std::string Notice() const;
};

/// "the file holds 2000 of its 8000 frames (00:00:00.250); 6000 are missing", of a file cut
/// short that holds held of the claimed frames at rate.
std::string CutShortText(int64_t held, int64_t claimed, uint32_t rate, const char* holder = "the file");

/// Marks an origin cut short: its missing frames, and the note that says so once.
void NoteCutShort(SoundOrigin& origin, int64_t held, int64_t claimed, uint32_t rate);

/// The note for a chunk that describes the samples a second time, of which the file opens by
/// the first one (or the last, where the format's rule says so).
std::string RepeatedChunkNote(const std::string& id, uint64_t bytes, bool first = true);

} // namespace velar
