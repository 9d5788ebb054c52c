/*
 * Collects what a sound file's headers tell, choosing the format's reader by the path's extension
 * or by a type the caller gives.
 */
#include "wave/SoundFileInfo.h"

#include "base/FileAccess.h"
#include "wave/AiffFile.h"
#include "wave/AuFile.h"
#include "wave/SoundFile.h"
#include "wave/WavLayout.h"

namespace velar {

bool ReadSoundFileInfo(const std::string& path, SoundFileInfo& info, std::string& error, std::string& reason)
{
    return ReadSoundFileInfoAs(path, SoundFileTypeOf(path), info, error, reason);
}

bool ReadSoundFileInfoAs(const std::string& path, SoundFileType type, SoundFileInfo& info, std::string& error, std::string& reason)
{
    info = {};
    error.clear();
    reason.clear();
    // Opened here for every type, so a file that cannot be opened gives the same error text
    // whatever its format. Only the WAV reader uses this handle; the AIFF and AU readers are given
    // the path.
    std::FILE* file = OpenRegularFile(path, reason);
    if (!file) {
        error = "File Open Failure.";
        return false;
    }
    bool ok = false;
    switch (type) {
    case SoundFileType::Wav: ok = ReadWavInfo(file, info, error); break;
    case SoundFileType::Aiff: ok = CAiffFile().ReadInfo(path, info, error); break;
    case SoundFileType::Au: ok = CAuFile().ReadInfo(path, info, error); break;
    case SoundFileType::Unknown: error = "not a sound file name"; break;
    }
    std::fclose(file);
    return ok;
}

} // namespace velar
