/*
 * Stands between the commands and the sound readers and writers: messages they show are collected
 * and come out as warning lines on success or as the reason of a CommandFailure. A command that
 * writes calls CheckOutput before its work, then reads, then writes. Standard input is spooled by
 * StandardInput and read by path; output for a pipe is first saved under a temporary name and then
 * copied. The error text kept in the sound buffer takes precedence over collected messages, so it
 * is cleared before a save.
 */
#include "cli/SoundFiles.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/AtomicFile.h"
#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "cli/Command.h"
#include "cli/StandardInput.h"
#include "cli/TerminalProgress.h"
#include "wave/AuFile.h"
#include "wave/SoundFileInfo.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

constexpr const char* kPipe = "-";

// The readers show their messages; the last one of a failed read is its reason, the others
// are warnings.
class CollectedMessages final : public IMessageSink {
public:
    void ShowMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

std::string KnownExtensions()
{
    std::string list;
    for (const auto& format : SoundFileFormats())
        for (const char* e : format.extensions) list += (list.empty() ? "" : ", ") + std::string(e);
    return list;
}

// Gives "." for "take.wav", "/" for "/take.wav" and "out" for "out/take.wav", so the result can be
// passed to stat in each case.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Picks the reason for a failed read: the sound's own error text, else the last message shown,
// else what the header look finds. shownPath is the name the user typed and goes into the message;
// path is the file really opened, which differs for standard input.
void ThrowReadFailure(const std::string& shownPath, const std::string& path, SoundFileType type, const CWaveBuffer& sound,
                      const CollectedMessages& messages)
{
    // Some readers fail without a text of their own (as the editor wants it); the header-only
    // look says what is wrong.
    std::string shown = messages.texts.empty() ? "" : messages.texts.back();
    if (shown.empty() && sound.GetError().empty()) {
        SoundFileInfo info;
        std::string reason;
        // The header reader puts its text straight into shown; the fixed wording is used only if
        // it fails without one.
        if (!ReadSoundFileInfoAs(path, type, info, shown, reason) && shown.empty()) shown = "cannot be read";
    }
    throw CommandFailure(shownPath + ": " + FailureText(sound, shown));
}

} // namespace

void Warn(const std::string& path, const std::string& text) { std::fprintf(stderr, "velar: %s: warning: %s\n", path.c_str(), text.c_str()); }

std::string FailureText(const CWaveBuffer& sound, const std::string& fallback)
{
    const std::string text = sound.GetErrorText();
    return text.empty() ? fallback : text;
}

void AddOutputOptions(CLI::App* command, OutputOptions& options, bool withEncoding)
{
    command->add_flag("-n,--no-clobber", options.noClobber, "Refuse an output file that exists (by default it is replaced, as sox does)");
    command->add_flag("--force", options.force, "Allow the output to be the input file itself");
    if (withEncoding)
        command->add_option("--encoding", options.encoding, "AU output only: linear (8 or 16 bits as the sound), ulaw or alaw (default: "
                                                            "the AU file's own, else μ-law)")
            ->check(CLI::IsMember({"linear", "ulaw", "alaw"}));
}

void RequireKnownType(const std::string& path)
{
    if (path == kPipe) return;
    if (SoundFileTypeOf(path) == SoundFileType::Unknown)
        throw CommandFailure(path + ": not a sound file name; the name must end in one of " + KnownExtensions(), kExitUsage);
}

// The checks run from the name to the folder to an existing target, and the first that fails
// throws. Nothing is created or changed here.
void CheckOutput(const std::string& path, const std::vector<std::string>& inputs, const OutputOptions& options)
{
    RequireKnownType(path);
    if (path == kPipe) return;
    if (!options.encoding.empty() && SoundFileTypeOf(path) != SoundFileType::Au)
        throw CommandFailure(path + ": --encoding is for AU output (.au, .snd)", kExitUsage);
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) != 0) throw CommandFailure(path + ": " + std::strerror(errno));
    if (!S_ISDIR(folder.st_mode)) throw CommandFailure(path + ": " + std::strerror(ENOTDIR));
    struct stat target {};
    // If stat finds no target there is nothing to replace, and the remaining checks concern only
    // an existing file.
    if (stat(path.c_str(), &target) != 0) return;
    if (S_ISDIR(target.st_mode)) throw CommandFailure(path + ": " + std::strerror(EISDIR));
    if (options.noClobber) throw CommandFailure(path + ": exists; not replaced (--no-clobber)");
    // Files are compared by device and inode, not by name, so "take.wav" and "./take.wav", or a
    // link to it, are recognised as the same file.
    for (const std::string& input : inputs) {
        struct stat in {};
        if (input != kPipe && stat(input.c_str(), &in) == 0 && in.st_dev == target.st_dev && in.st_ino == target.st_ino && !options.force)
            throw CommandFailure(path + ": is also the input; give --force to replace it");
    }
    // Refuses only if no write bit is set for owner, group or others: mode 0444 is refused, 0644
    // passes.
    if ((target.st_mode & 0222) == 0) throw CommandFailure(path + ": the file is read-only; not replaced");
}

void ReadSoundOrFail(const std::string& path, CWaveBuffer& sound)
{
    RequireKnownType(path);
    CollectedMessages messages;
    SetProgressSubject(path);
    // Must live until the function ends, because the spooled file is read below and may be opened
    // again to explain a failure.
    std::unique_ptr<StandardInput> spooled;
    if (path == kPipe) spooled = std::make_unique<StandardInput>(StandardInput::Use::Sound);
    const std::string& file = spooled ? spooled->Path() : path;
    // "-" has no extension to go by, so for standard input the type comes from the spooled data.
    const SoundFileType type = spooled ? spooled->Type() : SoundFileTypeOf(path);
    bool ok;
    {
        // The block limits the collecting to the read itself; it is over before a warning or
        // failure is reported.
        ScopedMessageSink collect(messages);
        ok = ReadSoundFileAs(file, type, sound);
    }
    if (!ok) ThrowReadFailure(path, file, type, sound, messages);
    // Reached only on success. After a failure the messages are not printed as warnings; at most
    // the last one serves as the reason.
    for (const auto& text : messages.texts) Warn(path, text);
    // What opening passed over, a file cut short among it, as sox warns of a premature end.
    for (const auto& note : sound.GetOrigin().notes) Warn(path, note);
}

void ReadInfoOrFail(const std::string& path, SoundFileInfo& info)
{
    RequireKnownType(path);
    std::unique_ptr<StandardInput> spooled;
    if (path == kPipe) spooled = std::make_unique<StandardInput>(StandardInput::Use::Header);
    std::string error, reason;
    const bool ok = spooled ? ReadSoundFileInfoAs(spooled->Path(), spooled->Type(), info, error, reason) : ReadSoundFileInfo(path, info, error, reason);
    if (!ok) throw CommandFailure(path + ": " + (reason.empty() ? error : error + " (" + reason + ")"));
}

// Changes only the AU encoding noted in the sound, not its samples, and keeps the AU magic it had.
void ApplyEncoding(CWaveBuffer& sound, const OutputOptions& options)
{
    if (options.encoding.empty()) return;
    // Anything but ulaw and alaw is taken as linear, which relies on the option check allowing
    // just the three names. Linear follows the sound: 8 bits give kLinear8, otherwise kLinear16.
    const uint32_t encoding = options.encoding == "ulaw"      ? CAuFile::kMuLaw
                              : options.encoding == "alaw"    ? CAuFile::kALaw
                              : sound.GetBitsPerSample() == 8 ? CAuFile::kLinear8
                                                              : CAuFile::kLinear16;
    sound.SetAuOrigin(sound.GetAuMagic(), encoding);
}

// Saves under the given name, or for "-" into a temporary WAV that is then copied to standard
// output. The encoding is applied before the save so that the writer finds it in the sound.
void WriteSoundOrFail(const std::string& path, CWaveBuffer& sound, const OutputOptions& options, bool saveMarkers)
{
    RequireKnownType(path);
    ApplyEncoding(sound, options);
    CollectedMessages messages;
    SetProgressSubject(path);
    bool ok;
    // The WAV writer goes back to set its sizes; a pipe cannot, so a file first, which an
    // interrupt removes as well.
    std::optional<TemporaryName> temporary;
    if (path == kPipe) {
        // An empty TMPDIR counts as unset. The process number keeps two runs at the same time
        // apart: process 4321 writes /tmp/velar-out-4321.wav.
        const char* tmp = std::getenv("TMPDIR");
        temporary.emplace(std::string(tmp && *tmp ? tmp : "/tmp") + "/velar-out-" + std::to_string(getpid()) + ".wav");
    }
    {
        ScopedMessageSink collect(messages);
        // Without this an error left from earlier work would be given as the reason for a failed
        // save.
        sound.SetError("");
        ok = temporary ? sound.Save(temporary->Path(), saveMarkers) : WriteSoundFile(path, sound, saveMarkers);
    }
    if (!ok) throw CommandFailure(path + ": " + FailureText(sound, messages.texts.empty() ? "cannot be written" : messages.texts.back()));
    if (temporary) {
        std::FILE* in = std::fopen(temporary->Path().c_str(), "rb");
        // The name is removed while the file is open; on POSIX systems the data stay readable
        // until fclose, so nothing is left behind even if the copying fails.
        unlink(temporary->Path().c_str());
        if (!in) throw CommandFailure(std::string("-: ") + std::strerror(errno));
        // Copies in pieces of 65536 bytes: 150000 bytes go out as 65536, 65536 and 18928. A short
        // write ends the loop with written false.
        std::vector<char> buffer(1 << 16);
        size_t n;
        bool written = true;
        while (written && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) written = std::fwrite(buffer.data(), 1, n, stdout) == n;
        std::fclose(in);
        // fwrite may only have filled the buffer of stdout, so a full disk can show up first in
        // the flush; its result has to be checked too.
        if (!written || std::fflush(stdout) != 0) throw CommandFailure(std::string("-: ") + std::strerror(errno));
    }
    if (!sound.GetSaveNote().empty()) Warn(path, sound.GetSaveNote());
}

} // namespace velar::cli
