// velar convert IN OUT: read a sound, change its format if asked, write it in the format OUT names.
#include <CLI/CLI.hpp>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/SoundFiles.h"
#include "wave/Resample.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

// Zero can stand for "keep" because the options' lower limits, 1 or 8, stop it being typed.
struct ConvertOptions {
    std::string in, out;
    int resample = 0; // 0: keep
    int rate = 0;     // 0: keep
    int bits = 0;     // 0: keep
    int channels = 0; // 0: keep
    std::string mode = "both";
    OutputOptions output;
};

// "both" and "mix" give the same number, 2.
int ModeNumber(const std::string& mode) { return mode == "left" ? 0 : mode == "right" ? 1 : 2; }

void Convert(const ConvertOptions& o)
{
    // Both checks come before the read, so a refusal costs no reading or conversion.
    RequireKnownType(o.in);
    CheckOutput(o.out, {o.in}, o.output);
    CWaveBuffer sound;
    ReadSoundOrFail(o.in, sound);

    std::string error;
    // Resampling works from the rate the file came with, so it must run before --rate relabels the
    // sound. With -r 22050 --rate 44100, one second at 44100 becomes 22050 frames, which then play
    // in half a second.
    if (o.resample && !ResampleSound(sound, o.resample, error)) throw CommandFailure(o.in + ": the resampling failed: " + error);
    // The order of the Format page: rate, bits, channels.
    if (o.rate) sound.SetSampleRate(o.rate);
    if (o.bits) sound.ConvertBits(o.bits);
    if (o.channels) sound.ConvertChannels(o.channels, ModeNumber(o.mode));
    // The two conversions are judged here by the format the sound ends up with; an option left at
    // 0 is not compared.
    if ((o.bits && sound.GetBitsPerSample() != o.bits) || (o.channels && sound.GetChannels() != o.channels))
        throw CommandFailure(o.in + ": the conversion failed: " + (sound.GetError().empty() ? "unsupported format" : sound.GetError()));
    WriteSoundOrFail(o.out, sound, o.output);
}

const bool registeredConvertCommand = RegisterCommand([](CLI::App& app) {
    // Static because the options hold references to it and the callback reads it during parsing,
    // after this function has returned.
    static ConvertOptions o;
    auto* cmd = app.add_subcommand("convert", "Read a sound file and write it to another file, in the format its name ends in");
    cmd->add_option("input", o.in, "Sound file to read (.wav, .au, .snd, .aiff, .aif, .aifc, or - for standard input); 24/32-bit, float and "
                                   "law files become 16-bit")
        ->required();
    cmd->add_option("output", o.out, "Sound file to write (.wav, .au, .snd, .aiff, .aif, .aifc, or - for WAV on standard output)")->required();
    // Unset, each keeps what the sound has.
    AddNumber(cmd, "-r,--resample", o.resample, "New frames per second, resampled: duration and pitch stay", 1,
              static_cast<int>(CSoundFile::kMaxSampleRate))
        ->default_str("");
    AddNumber(cmd, "--rate", o.rate, "New frames per second, relabelled: the same samples play faster or slower, so speed and pitch change",
              1, static_cast<int>(CSoundFile::kMaxSampleRate))
        ->default_str("");
    // The range alone would admit 12; IsMember leaves just 8 and 16. The empty default string
    // replaces the 0 that AddNumber captured, which the help would otherwise show.
    AddNumber(cmd, "-b,--bits", o.bits, "Bits per sample: 8 or 16", 8, 16)->check(CLI::IsMember({8, 16}))->default_str("");
    // Kept so that --mode can require it: typing --mode without --channels is refused, while the
    // preset "both" needs nothing.
    auto* channels = AddNumber(cmd, "-c,--channels", o.channels, "Channels: 1 or 2", 1, 2)->default_str("");
    cmd->add_option("--mode", o.mode, "Channel for --channels: left, right, or both (stereo to mono: the mix)")
        ->capture_default_str()
        ->check(CLI::IsMember({"left", "right", "both", "mix"}))
        ->needs(channels);
    AddOutputOptions(cmd, o.output);
    cmd->footer("Examples:\n  velar convert take.wav take.aiff\n  velar convert -r 22050 -b 8 -c 1 take.wav small.wav\n"
                "  ffmpeg -i song.flac -f wav - | velar convert - song.au --encoding linear");
    cmd->callback([] { Convert(o); });
});

} // namespace
} // namespace velar::cli
