// velar convert IN OUT: read a sound, change its format if asked, write it in the format OUT names.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <vector>

#include "base/MessageSink.h"
#include "cli/Command.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

struct ConvertOptions {
    std::string in, out;
    int rate = 0;     // 0: keep
    int bits = 0;     // 0: keep
    int channels = 0; // 0: keep
    std::string mode = "both";
};

// The readers show their messages; here the last one is the reason of a failure, the others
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

void RequireKnownType(const std::string& path)
{
    if (SoundFileTypeOf(path) == SoundFileType::Unknown)
        throw CommandFailure(path + ": not a sound file name; the name must end in one of " + KnownExtensions());
}

int ModeNumber(const std::string& mode) { return mode == "left" ? 0 : mode == "right" ? 1 : 2; }

void Convert(const ConvertOptions& o)
{
    RequireKnownType(o.in);
    RequireKnownType(o.out);
    CWaveBuffer sound;
    CollectedMessages messages;
    {
        ScopedMessageSink collect(messages);
        const bool ok = ReadSoundFile(o.in, sound);
        if (!ok) {
            const std::string reason = !sound.GetError().empty() ? sound.GetError() : !messages.texts.empty() ? messages.texts.back() : "cannot be read";
            throw CommandFailure(o.in + ": " + reason);
        }
    }
    for (const auto& text : messages.texts) std::fprintf(stderr, "velar: %s: warning: %s\n", o.in.c_str(), text.c_str());

    // The order of the Format page: rate, bits, channels.
    if (o.rate) sound.SetSampleRate(o.rate);
    if (o.bits) sound.ConvertBits(o.bits);
    if (o.channels) sound.ConvertChannels(o.channels, ModeNumber(o.mode));
    if ((o.bits && sound.GetBitsPerSample() != o.bits) || (o.channels && sound.GetChannels() != o.channels))
        throw CommandFailure(o.in + ": the conversion failed: " + (sound.GetError().empty() ? "unsupported format" : sound.GetError()));

    messages.texts.clear();
    ScopedMessageSink collect(messages);
    if (!WriteSoundFile(o.out, sound, true))
        throw CommandFailure(o.out + ": " + (!sound.GetError().empty() ? sound.GetError() : "cannot be written"));
}

const bool registered = RegisterCommand([](CLI::App& app) {
    static ConvertOptions o;
    auto* cmd = app.add_subcommand("convert", "Read a sound file and write it to another file, in the format its name ends in");
    cmd->add_option("input", o.in, "Sound file to read (.wav, .au, .snd, .aiff, .aif)")->required();
    cmd->add_option("output", o.out, "Sound file to write (.wav, .au, .snd, .aiff, .aif)")->required();
    cmd->add_option("--rate", o.rate, "New frames per second; the samples are relabelled, not resampled")
        ->check(CLI::Range(1, static_cast<int>(CSoundFile::kMaxSampleRate)));
    cmd->add_option("--bits", o.bits, "Bits per sample: 8 or 16")->check(CLI::IsMember({8, 16}));
    auto* channels = cmd->add_option("--channels", o.channels, "Channels: 1 or 2")->check(CLI::IsMember({1, 2}));
    cmd->add_option("--mode", o.mode, "Channel for --channels: left, right, or both (stereo to mono: the mix)")
        ->check(CLI::IsMember({"left", "right", "both", "mix"}))
        ->needs(channels);
    cmd->callback([] { Convert(o); });
});

} // namespace
} // namespace velar::cli
