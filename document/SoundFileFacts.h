#pragma once
#include <cstdint>
#include <string>

#include "wave/SoundFile.h"
#include "wave/WaveFormat.h"

namespace velar {

class CWaveBuffer;

/// What the file dialogs, the File Properties sheet and the sample database tell of a sound
/// file, from its header alone: no samples are read and nothing is shown.
struct SoundFileFacts {
    SoundFileType type = SoundFileType::Unknown;
    std::string formatName; ///< "PCM", "muLaw", "PCM(Signed)"
    WaveFormatEx format;    ///< the format record as the file gives it (bits as stored: 8 for μ-law)
    int frames = 0;
    int64_t dataBytes = 0;  ///< bytes of sample data the header claims
    double seconds = 0;
    /// Why the program cannot open the file's samples; empty when it can.
    std::string refusal;
};

/// Every extension of the table of formats in lower case, joined by ", " and the last by
/// lastJoin: ".wav, .au, .snd, .aiff, .aif or .aifc" with " or ".
std::string SoundFileExtensionsText(const char* lastJoin);
/// The open dialog's type text: "Microsoft Riff Wave", "Next/Sun", "Apple"; empty for Unknown.
std::string SoundFileTypeText(SoundFileType type);
/// The title of a type's file filter: "Wave File", "Next/Sun audio file", "Apple audio files".
std::string SoundFileFilterTitle(SoundFileType type);

/// Reads the header of a file whose extension names a format, through that format's own
/// header-only reader; false for other extensions, for files that cannot be opened and for
/// headers the reader cannot make sense of. A file whose samples cannot be opened is read,
/// its refusal set.
bool ReadSoundFileFacts(const std::string& path, SoundFileFacts& facts);
/// The facts of a sound in memory under a format name.
SoundFileFacts FactsOfSound(const CWaveBuffer& sound, const std::string& formatName);

/// "Mono" for one channel, "Stereo" otherwise.
std::string ChannelsText(int channels);
/// "%d,%03d Hz, %d-bit, %s": 44100 Hz 16-bit stereo reads "44,100 Hz, 16-bit, Stereo".
std::string AttributesText(int samplesPerSec, int bitsPerSample, int channels);
/// "%s (%d Samples)" of the time text of the duration and the frame count.
std::string LengthText(double seconds, int frames);
/// A byte count as the sample database shows it: "%d,%03d Bytes" below a million (512 reads
/// "0,512 Bytes"), "%d,%03d,%03d Bytes" from there on.
std::string ByteCountText(int64_t bytes);

} // namespace velar
