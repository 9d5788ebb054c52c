#pragma once
// How every command reads and writes sound files: through the format table, "-" for a pipe,
// the readers' messages as warning lines, failures that name their reason, and outputs that
// are checked before any work.
#include <string>
#include <vector>

#include "wave/SoundFile.h"

namespace CLI {
class App;
}

namespace velar {
class CWaveBuffer;
struct SoundFileInfo;
} // namespace velar

namespace velar::cli {

/// How a writer treats its output: as sox does, an existing file is replaced.
struct OutputOptions {
    bool noClobber = false; ///< -n: an existing output is refused instead
    bool force = false;     ///< an input may be replaced by its own output
    std::string encoding;   ///< AU only: "linear", "ulaw" or "alaw"; empty: the sound's own
};

/// Adds -n/--no-clobber, --force and (for writers of AU) --encoding.
void AddOutputOptions(CLI::App* command, OutputOptions& options, bool withEncoding = true);

/// Refuses a name whose extension the format table does not know, naming the ones it does.
void RequireKnownType(const std::string& path);

/// Checks an output before any work: a known name or "-", a folder that exists, -n, not one
/// of the inputs (unless --force), not a read-only file.
void CheckOutput(const std::string& path, const std::vector<std::string>& inputs, const OutputOptions& options);

/// Reads a sound with the reader its name chooses ("-": standard input, WAV, AU or AIFF by its
/// first bytes); what the reader shows on the way and the notes of its opening (a file cut
/// short) become warning lines. A failure throws CommandFailure "PATH: reason".
void ReadSoundOrFail(const std::string& path, CWaveBuffer& sound);

/// Reads a file's headers and markers ("-" as above); a failure throws as ReadSoundOrFail.
void ReadInfoOrFail(const std::string& path, SoundFileInfo& info);

/// Writes a sound with the writer its name chooses ("-": WAV to standard output); what the
/// save left out becomes a warning line. A failure throws CommandFailure "PATH: reason".
void WriteSoundOrFail(const std::string& path, CWaveBuffer& sound, const OutputOptions& options = {}, bool saveMarkers = true);

/// Makes the sound's next AU save use the --encoding asked for, if any.
void ApplyEncoding(CWaveBuffer& sound, const OutputOptions& options);

/// The sound's last failure: its own text with the system's reason beside it,
/// "File Open Failure. (No such file or directory)"; fallback when it has none.
std::string FailureText(const CWaveBuffer& sound, const std::string& fallback);

/// Prints "velar: PATH: warning: TEXT" on standard error.
void Warn(const std::string& path, const std::string& text);

} // namespace velar::cli
