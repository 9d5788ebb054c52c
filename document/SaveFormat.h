#pragma once
#include <string>
#include <vector>

#include "wave/SoundFile.h"

namespace velar {

class CWaveBuffer;

/// How a save codes the samples: the format box of the save dialog.
enum class SaveCoding { Pcm, MuLaw, ALaw };

/// "PCM", "muLaw", "A-Law".
const char* SaveCodingName(SaveCoding coding);
/// The codings a file type holds, in the box's order: WAV and AIFF "PCM"; AU "PCM", "muLaw"
/// and "A-Law".
std::vector<SaveCoding> SaveCodingsFor(SoundFileType type);
/// What the writer of a type uses when nothing is chosen: for AU the encoding the sound was
/// read with, μ-law for sounds from elsewhere; PCM for the others.
SaveCoding DefaultSaveCoding(const CWaveBuffer& sound, SoundFileType type);

/// What the save dialog chose.
struct SaveChoice {
    int channels = 2;       ///< 1 or 2
    int bitsPerSample = 16; ///< 8 or 16
    SaveCoding coding = SaveCoding::Pcm;
};

/// The save dialog's "Original:" and "Update:" text: "%s, %d, %03d Hz, %d-bit, %s" with the
/// format name, the rate ÷ 1000 and mod 1000, the bits and "Mono" or "Streo".
std::string SaveFormatText(const std::string& formatName, int samplesPerSec, int bitsPerSample, int channels);

/// What a save of the sound as choice into a file of the type loses, one sentence per loss
/// (channels mixed, bits dropped, samples coded by a G.711 law); empty when it keeps all.
std::string SaveLossText(const CWaveBuffer& sound, SoundFileType type, const SaveChoice& choice);

/// Writes the sound as choice under path, through the writer its extension names: a copy
/// converted to the choice when it differs from the sound, so that the sound itself, its
/// path and its modified mark stay as they were. A failure is shown with its reason, and an
/// existing file is replaced only by a complete one.
bool SaveConvertedCopy(CWaveBuffer& sound, const std::string& path, const SaveChoice& choice, bool saveMarkers);

/// Writes the sound itself under path (Save); false, with a message naming the file and the
/// reason, for names without a format's extension and for failed writes.
bool SaveSoundFile(CWaveBuffer& sound, const std::string& path, bool saveMarkers);

} // namespace velar
