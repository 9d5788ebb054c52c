/*
 * Works out how a sound is coded when saved, words what the choice loses, and carries out the
 * save. The file type comes from the path's extension through SoundFileTypeOf, the default coding
 * from the AU encoding kept with the sound. SaveConvertedCopy hands either the sound itself or a
 * converted temporary copy to SaveSoundFile, which does the write and reports its failure.
 */
#include "document/SaveFormat.h"

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/SoundFileFacts.h"
#include "wave/AuFile.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// Whether the sound came from an AU file coded by that law: coding it again loses nothing.
bool CameFromLaw(const CWaveBuffer& sound, SaveCoding coding)
{
    if (sound.GetAuMagic() == 0) return false;
    const uint32_t e = sound.GetAuEncoding();
    // Two codes stand for mu-law and both count. Any coding but MuLaw is compared with kALaw, so
    // Pcm has to be ruled out before the call, as SaveLossText does.
    return coding == SaveCoding::MuLaw ? (e == CAuFile::kMuLaw || e == CAuFile::kMuLawOld) : e == CAuFile::kALaw;
}

// The bit depth matters for PCM alone: 8 gives kLinear8, any other value kLinear16.
uint32_t AuEncodingOf(SaveCoding coding, int bits)
{
    switch (coding) {
    case SaveCoding::MuLaw:
        return CAuFile::kMuLaw;
    case SaveCoding::ALaw:
        return CAuFile::kALaw;
    case SaveCoding::Pcm:
        break;
    }
    return bits == 8 ? CAuFile::kLinear8 : CAuFile::kLinear16;
}

} // namespace

const char* SaveCodingName(SaveCoding coding)
{
    switch (coding) {
    case SaveCoding::MuLaw:
        return "muLaw";
    case SaveCoding::ALaw:
        return "A-Law";
    case SaveCoding::Pcm:
        break;
    }
    return "PCM";
}

std::vector<SaveCoding> SaveCodingsFor(SoundFileType type)
{
    if (type == SoundFileType::Au) return {SaveCoding::Pcm, SaveCoding::MuLaw, SaveCoding::ALaw};
    return {SaveCoding::Pcm};
}

SaveCoding DefaultSaveCoding(const CWaveBuffer& sound, SoundFileType type)
{
    if (type != SoundFileType::Au) return SaveCoding::Pcm;
    switch (sound.GetAuEncoding()) {
    case CAuFile::kLinear8:
    case CAuFile::kLinear16:
        return SaveCoding::Pcm;
    case CAuFile::kALaw:
        return SaveCoding::ALaw;
    // Both mu-law codes end here, and so does a sound whose encoding is none of those above.
    default:
        return SaveCoding::MuLaw;
    }
}

std::string SaveFormatText(const std::string& formatName, int samplesPerSec, int bitsPerSample, int channels)
{
    // The remainder is padded to three digits, so 22050 gives 22 and 050, not 22 and 50.
    return Format("%s, %d, %03d Hz, %d-bit, %s", formatName.c_str(), samplesPerSec / 1000, samplesPerSec % 1000, bitsPerSample,
                  channels == 1 ? "Mono" : "Streo");
}

std::string SaveLossText(const CWaveBuffer& sound, SoundFileType type, const SaveChoice& choice)
{
    std::vector<std::string> losses;
    if (sound.GetChannels() == 2 && choice.channels == 1) losses.push_back("The two channels are mixed into one.");
    if (sound.GetBitsPerSample() == 16 && choice.bitsPerSample == 8) losses.push_back("The samples keep 8 of their 16 bits.");
    // A mu-law AU sound saved as muLaw adds no sentence here; the same sound saved as A-Law does.
    if (type == SoundFileType::Au && choice.coding != SaveCoding::Pcm && !CameFromLaw(sound, choice.coding))
        losses.push_back(Format("%s stores each sample in 8 bits, so the sound loses detail.", SaveCodingName(choice.coding)));
    std::string text;
    for (const std::string& loss : losses) text += (text.empty() ? "" : " ") + loss;
    return text;
}

bool SaveSoundFile(CWaveBuffer& sound, const std::string& path, bool saveMarkers)
{
    if (SoundFileTypeOf(path) == SoundFileType::Unknown) {
        // A failed save leaves the modified mark; saying so keeps the user from trusting a
        // file that was never written.
        ShowMessage(Format("Cannot save %s: the name must end in %s.", path.c_str(), SoundFileExtensionsText(" or ").c_str()));
        return false;
    }
    // Reset before the write, so that the reason read after a failure is not one left by an
    // earlier operation.
    sound.SetError("");
    const bool ok = WriteSoundFile(path, sound, saveMarkers);
    if (!ok) {
        // The program's own text, and what the system said ("Permission denied").
        const std::string reason = sound.GetErrorText();
        ShowMessage(Format("Cannot save %s.%s%s", path.c_str(), reason.empty() ? "" : "\n", reason.c_str()));
    }
    return ok;
}

bool SaveConvertedCopy(CWaveBuffer& sound, const std::string& path, const SaveChoice& choice, bool saveMarkers)
{
    const SoundFileType type = SoundFileTypeOf(path);
    // The coding counts for AU only: a WAV with unchanged channels and bits passes whatever coding
    // the choice holds.
    const bool asItIs = choice.channels == sound.GetChannels() && choice.bitsPerSample == sound.GetBitsPerSample() &&
                        (type != SoundFileType::Au || choice.coding == DefaultSaveCoding(sound, type));
    if (asItIs) {
        // The writers take the file as the sound's own; this one is only a copy of it.
        const std::string soundPath = sound.GetPathName();
        // Path and mark are read before the save and put back whether it succeeds or fails.
        const bool modified = sound.IsModified();
        const bool ok = SaveSoundFile(sound, path, saveMarkers);
        sound.SetPathName(soundPath);
        sound.SetModified(modified);
        return ok;
    }
    CWaveBuffer copy;
    copy.CopyFrom(sound);
    // A copy that failed shows as a different frame count or data size; both conversions are then
    // skipped and the memory message is shown.
    bool ok = copy.GetFrameCount() == sound.GetFrameCount() && copy.GetDataSize() == sound.GetDataSize();
    copy.Markers() = sound.Markers();
    copy.Kept() = sound.Kept();
    copy.SetOrigin(sound.GetOrigin());
    copy.SetAnnotation(sound.GetAnnotation());
    // Keeps the sound's magic but replaces its encoding with the chosen one. The bits come from
    // the choice because the copy is not converted yet: 16-bit to 8-bit PCM must give kLinear8.
    copy.SetAuOrigin(sound.GetAuMagic(), AuEncodingOf(choice.coding, choice.bitsPerSample));
    if (ok && choice.channels != copy.GetChannels()) ok = copy.ConvertChannels(choice.channels, 2);
    if (ok && choice.bitsPerSample != copy.GetBitsPerSample()) ok = copy.ConvertBits(choice.bitsPerSample);
    if (!ok) {
        ShowMessage(Format("Cannot save %s.\nMemory Allocation Failure.", path.c_str()));
        return false;
    }
    const bool saved = SaveSoundFile(copy, path, saveMarkers);
    // What the copy's format had no place for is told as for any save.
    sound.SetSaveNote(saved ? copy.GetSaveNote() : std::string());
    return saved;
}

} // namespace velar
