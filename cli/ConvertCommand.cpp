// velar convert IN OUT: read a sound, change its format if asked, write it in the format OUT names.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/SoundFiles.h"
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

int ModeNumber(const std::string& mode) { return mode == "left" ? 0 : mode == "right" ? 1 : 2; }

void Convert(const ConvertOptions& o)
{
    RequireKnownType(o.in);
    RequireKnownType(o.out);
    CWaveBuffer sound;
    ReadSoundOrFail(o.in, sound);

    // The order of the Format page: rate, bits, channels.
    if (o.rate) sound.SetSampleRate(o.rate);
    if (o.bits) sound.ConvertBits(o.bits);
    if (o.channels) sound.ConvertChannels(o.channels, ModeNumber(o.mode));
    if ((o.bits && sound.GetBitsPerSample() != o.bits) || (o.channels && sound.GetChannels() != o.channels))
        throw CommandFailure(o.in + ": the conversion failed: " + (sound.GetError().empty() ? "unsupported format" : sound.GetError()));
    WriteSoundOrFail(o.out, sound);
}

const bool registered = RegisterCommand([](CLI::App& app) {
    static ConvertOptions o;
    auto* cmd = app.add_subcommand("convert", "Read a sound file and write it to another file, in the format its name ends in");
    cmd->add_option("input", o.in, "Sound file to read (.wav, .au, .snd, .aiff, .aif, .aifc); 24/32-bit, float and law files become 16-bit")
        ->required();
    cmd->add_option("output", o.out, "Sound file to write (.wav, .au, .snd, .aiff, .aif, .aifc)")->required();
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
