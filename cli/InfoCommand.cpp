// velar info FILE: what a sound file holds.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <vector>

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "cli/Command.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

class CollectedMessages final : public IMessageSink {
public:
    void ShowMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// WAV files: the header of any WAV, the whole file (and its markers) when it is PCM.
void LoadWav(const std::string& path, CWaveBuffer& sound)
{
    if (!sound.Load(path, true)) throw CommandFailure(path + ": " + (sound.GetError().empty() ? "not a WAV file" : sound.GetError()));
    const bool pcm = sound.GetWaveFormat().formatTag == 1;
    if (pcm && !sound.Load(path)) throw CommandFailure(path + ": " + sound.GetError());
}

void LoadOther(const std::string& path, CWaveBuffer& sound)
{
    CollectedMessages messages;
    bool ok;
    {
        ScopedMessageSink collect(messages);
        ok = ReadSoundFile(path, sound);
    }
    if (ok) {
        for (const auto& text : messages.texts) std::fprintf(stderr, "velar: %s: warning: %s\n", path.c_str(), text.c_str());
        return;
    }
    throw CommandFailure(path + ": " + (!sound.GetError().empty() ? sound.GetError() : !messages.texts.empty() ? messages.texts.back() : "cannot be read"));
}

void PrintInfo(const std::string& path)
{
    const SoundFileType type = SoundFileTypeOf(path);
    if (type == SoundFileType::Unknown) throw CommandFailure(path + ": not a sound file name (.wav, .au, .snd, .aiff, .aif)");
    CWaveBuffer sound;
    if (type == SoundFileType::Wav)
        LoadWav(path, sound);
    else
        LoadOther(path, sound);
    const std::string formatName = type == SoundFileType::Wav ? sound.GetFormatTagName() : SoundFileFormatName(path);

    const WaveFormat& f = sound.GetWaveFormat();
    std::printf("File:       %s\n", path.c_str());
    std::printf("Format:     %s, %s Hz, %u-bit, %s\n", formatName.c_str(), GroupedNumber(f.samplesPerSec).c_str(), f.bitsPerSample,
                f.channels == 1 ? "Mono" : f.channels == 2 ? "Stereo" : Format("%u channels", f.channels).c_str());
    std::printf("Frames:     %d\n", sound.GetFrameCount());
    std::printf("Duration:   %s\n", TimeText(sound.GetDuration()).c_str());
    std::printf("Data size:  %s bytes\n", GroupedNumber(sound.GetDataSize()).c_str());
    if (!sound.GetAnnotation().empty()) std::printf("Annotation: %s\n", sound.GetAnnotation().c_str());
    const auto& markers = sound.Markers().Records();
    std::printf("Markers:    %zu\n", markers.size());
    for (const auto& m : markers)
        std::printf("  #%u  position %u  length %u  \"%s\"\n", m.number, m.position, m.regionLength, m.text.c_str());
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto* cmd = app.add_subcommand("info", "Show the format, length and markers of a sound file (WAV, AU, AIFF)");
    static std::string path;
    cmd->add_option("file", path, "Sound file")->required();
    cmd->callback([] { PrintInfo(path); });
});

} // namespace
} // namespace velar::cli
