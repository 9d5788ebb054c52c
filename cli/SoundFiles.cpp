#include "cli/SoundFiles.h"

#include <cstdio>
#include <vector>

#include "base/MessageSink.h"
#include "cli/Command.h"
#include "wave/SoundFile.h"
#include "wave/SoundFileInfo.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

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

} // namespace

void Warn(const std::string& path, const std::string& text) { std::fprintf(stderr, "velar: %s: warning: %s\n", path.c_str(), text.c_str()); }

std::string FailureText(const CWaveBuffer& sound, const std::string& fallback)
{
    const std::string& error = sound.GetError();
    const std::string& reason = sound.GetErrorReason();
    if (error.empty()) return reason.empty() ? fallback : reason;
    return reason.empty() ? error : error + " (" + reason + ")";
}

void RequireKnownType(const std::string& path)
{
    if (SoundFileTypeOf(path) == SoundFileType::Unknown)
        throw CommandFailure(path + ": not a sound file name; the name must end in one of " + KnownExtensions());
}

void ReadSoundOrFail(const std::string& path, CWaveBuffer& sound)
{
    RequireKnownType(path);
    CollectedMessages messages;
    bool ok;
    {
        ScopedMessageSink collect(messages);
        ok = ReadSoundFile(path, sound);
    }
    if (!ok) {
        // Some readers fail without a text of their own (as the editor wants it); the
        // header-only look says what is wrong.
        std::string shown = messages.texts.empty() ? "" : messages.texts.back();
        if (shown.empty() && sound.GetError().empty()) {
            SoundFileInfo info;
            std::string reason;
            if (!ReadSoundFileInfo(path, info, shown, reason) && shown.empty()) shown = "cannot be read";
        }
        throw CommandFailure(path + ": " + FailureText(sound, shown));
    }
    for (const auto& text : messages.texts) Warn(path, text);
}

void WriteSoundOrFail(const std::string& path, CWaveBuffer& sound, bool saveMarkers)
{
    RequireKnownType(path);
    CollectedMessages messages;
    bool ok;
    {
        ScopedMessageSink collect(messages);
        sound.SetError("");
        ok = WriteSoundFile(path, sound, saveMarkers);
    }
    if (!ok) throw CommandFailure(path + ": " + FailureText(sound, messages.texts.empty() ? "cannot be written" : messages.texts.back()));
    if (!sound.GetSaveNote().empty()) Warn(path, sound.GetSaveNote());
}

} // namespace velar::cli
