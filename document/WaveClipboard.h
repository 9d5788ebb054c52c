#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velar {

class ClipWave;
class CWaveBuffer;

/// The system clipboard as the editing core sees it: a sound on it is a RIFF WAVE image. The
/// editor installs the one of its windowing system; without one the clipboard holds nothing
/// and takes nothing.
class IWaveClipboard {
public:
    virtual ~IWaveClipboard() = default;
    /// Whether the clipboard offers a wave now (the paste commands' enable rule).
    virtual bool HasWave() const = 0;
    /// Replaces the clipboard's contents with the image; false (and the clipboard as it was)
    /// when that failed.
    virtual bool SetWaveImage(std::vector<uint8_t> image) = 0;
    /// Hands the image the clipboard offers to read (valid during the call only, so a large
    /// sound is not copied once more) and returns what read returned; false when it offers none.
    using ImageReader = std::function<bool(const uint8_t* image, size_t bytes)>;
    virtual bool ReadWaveImage(const ImageReader& read) = 0;
};

/// The process-wide clipboard.
IWaveClipboard& WaveClipboard();
/// Installs one (not owned); nullptr restores the empty one.
void SetWaveClipboard(IWaveClipboard* clipboard);

/// Puts bytes startByte … endByte − 1 of the sound on the clipboard as a RIFF WAVE image.
/// True without doing anything when endByte ≤ startByte; false when the image could not be
/// made or the clipboard refused it (the clipboard is then as it was).
bool CopyBytesToClipboard(const CWaveBuffer& sound, int64_t startByte, int64_t endByte);
/// The same for frames startFrame … endFrame − 1.
bool CopyRangeToClipboard(const CWaveBuffer& sound, int startFrame, int endFrame);

/// Reads the clipboard's wave into the store: its format and size, and its samples when
/// withData is set, converted as the WAV reader converts a file (ClipWave::Take). False when the clipboard offers no wave (refusal empty) or its image was
/// refused (refusal says why, for the status bar); the store is then as it was.
bool ReadClipboard(ClipWave& store, bool withData, std::string* refusal = nullptr);

} // namespace velar
