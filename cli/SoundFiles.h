#pragma once
// How every command reads and writes sound files: through the format table, with the
// readers' messages as warning lines and failures that name their reason.
#include <string>

namespace velar {
class CWaveBuffer;
}

namespace velar::cli {

/// Refuses a name whose extension the format table does not know, naming the ones it does.
void RequireKnownType(const std::string& path);

/// Reads a sound with the reader its name chooses; what the reader shows on the way becomes a
/// warning line. A failure throws CommandFailure "PATH: reason".
void ReadSoundOrFail(const std::string& path, CWaveBuffer& sound);

/// Writes a sound with the writer its name chooses; what the save left out becomes a warning
/// line. A failure throws CommandFailure "PATH: reason".
void WriteSoundOrFail(const std::string& path, CWaveBuffer& sound, bool saveMarkers = true);

/// The sound's last failure: its own text with the system's reason beside it,
/// "File Open Failure. (No such file or directory)"; fallback when it has none.
std::string FailureText(const CWaveBuffer& sound, const std::string& fallback);

/// Prints "velar: PATH: warning: TEXT" on standard error.
void Warn(const std::string& path, const std::string& text);

} // namespace velar::cli
