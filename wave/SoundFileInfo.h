#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "wave/MarkerList.h"
#include "wave/SoundFile.h"

namespace velar {

/// What a sound file holds, as its headers and marker chunks tell it; its samples are never
/// read. For files the program cannot open, as much as the headers tell, and why not.
struct SoundFileInfo {
    struct Chunk {
        std::string id;
        uint64_t bytes = 0;
    };

    std::string container;    ///< "WAV", "AIFF", "AIFC", "AU"
    std::string formatName;   ///< the File Properties name: "PCM", "IEEE Float", "muLaw", "PCM(Signed)"
    std::string encodingName; ///< "16-bit PCM", "24-bit PCM", "32-bit float", "μ-law", "IMA ADPCM"
    int bits = 0;             ///< bits per sample as the file gives them
    int channels = 0;
    uint32_t rate = 0;        ///< frames per second
    int64_t frames = 0;       ///< frames the file holds: what it opens with
    int64_t headerFrames = 0; ///< frames the header claims (more than frames when the file was cut short)
    uint64_t dataBytes = 0;   ///< bytes of sample data the header claims
    std::string annotation;   ///< an AU file's text
    std::vector<MarkerRecord> markers;
    std::vector<Chunk> chunks; ///< chunks kept for the next save, in file order
    /// Why the program cannot open the file's samples ("Unsupported WAV format: IMA ADPCM.");
    /// empty when it can.
    std::string refusal;
    /// What opening changes: "24-bit PCM WAV opened as 16-bit; …"; empty when nothing.
    std::string notice;
    /// What opening passes over, one sentence each (a second "data" chunk).
    std::vector<std::string> notes;

    bool CutShort() const { return frames < headerFrames; }
    double Duration() const { return rate ? static_cast<double>(frames) / rate : 0.0; }
};

/// Reads the headers and marker chunks of a file of a known extension. False when the file
/// cannot be opened or read as its format: error holds the reader's text, reason the system's
/// (for files that cannot be opened at all). A file whose samples cannot be opened is read
/// (true) with its refusal set.
bool ReadSoundFileInfo(const std::string& path, SoundFileInfo& info, std::string& error, std::string& reason);
/// The same for a file of a given type, whatever its name.
bool ReadSoundFileInfoAs(const std::string& path, SoundFileType type, SoundFileInfo& info, std::string& error, std::string& reason);

} // namespace velar
