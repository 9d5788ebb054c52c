// velar tone OUT: writes a test tone, the demo sound of `make run`.
#include <CLI/CLI.hpp>
#include <cmath>
#include <numbers>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/SoundFiles.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

struct ToneOptions {
    std::string out;
    // Kept as text because its number of frames depends on the rate, known only after parsing.
    std::string length = "3";
    double frequency = 440.0;
    double level = 0.5; // of full scale
    int rate = 44100;
    int channels = 2;
    int bits = 16;
    OutputOptions output;
};

void WriteTone(const ToneOptions& o)
{
    CheckOutput(o.out, {}, o.output);
    const int64_t frames = FramesOf(o.length, o.rate, true, "--seconds");
    // The upper limit also keeps the cast to int below in range: an hour at the highest rate,
    // 192000, is 691200000 frames.
    if (frames < 1 || frames > int64_t{3600} * o.rate) throw CommandFailure("--seconds: '" + o.length + "' is outside 1 frame … 1 hour", kExitUsage);
    CWaveBuffer sound;
    if (!sound.Create(o.channels, o.bits, o.rate, static_cast<int>(frames))) throw CommandFailure("not enough memory for the tone");
    // The largest positive sample; with level and fade at most 1, v stays within ±full. Any width
    // but 8 counts as 16 here, which the check on --bits ensures.
    const double full = o.bits == 8 ? 127.0 : 32767.0;
    const double seconds = static_cast<double>(frames) / o.rate;
    for (int f = 0; f < frames; ++f) {
        // A short fade at both ends, so the tone starts and stops without a click.
        const double t = static_cast<double>(f) / o.rate;
        // Rises over the first 10 ms and falls over the last: at 44100 frames per second, frame 0
        // gives 0 and frame 441 gives 1. A tone under 20 ms never reaches full level; one of 10 ms
        // peaks at half.
        const double fade = std::min({1.0, t / 0.01, (seconds - t) / 0.01});
        const double v = o.level * full * fade * std::sin(2 * std::numbers::pi * o.frequency * t);
        for (int c = 0; c < o.channels; ++c) sound.SetSample(c, f, static_cast<int>(std::lround(v)));
    }
    sound.Peaks().Build();
    WriteSoundOrFail(o.out, sound, o.output);
}

const bool registeredToneCommand = RegisterCommand([](CLI::App& app) {
    // Static, as parsing fills it and the callback reads it after this lambda has returned.
    static ToneOptions o;
    auto* cmd = app.add_subcommand("tone", "Write a sine tone in the format the file name ends in");
    cmd->add_option("output", o.out, "Sound file to write (.wav, .au, .snd, .aiff, .aif, .aifc, or - for WAV on standard output)")->required();
    AddTime(cmd, "--seconds", o.length, "Length", true)->capture_default_str();
    AddNumber(cmd, "--frequency", o.frequency, "Frequency in Hz", 1.0, 30000.0);
    AddNumber(cmd, "--level", o.level, "Peak level, 0…1 of full scale", 0.0, 1.0);
    AddNumber(cmd, "-r,--rate", o.rate, "Frames per second", 1000, 192000);
    AddNumber(cmd, "-c,--channels", o.channels, "1 or 2", 1, 2);
    // The range alone would let 12 through; IsMember leaves just the two widths WriteTone can
    // scale for.
    AddNumber(cmd, "-b,--bits", o.bits, "8 or 16", 8, 16)->check(CLI::IsMember({8, 16}));
    AddOutputOptions(cmd, o.output);
    cmd->footer("Examples:\n  velar tone a440.wav\n  velar tone --seconds 00:00:10.500 --frequency 1000 -r 48000 -c 1 beep.aiff");
    cmd->callback([] { WriteTone(o); });
});

} // namespace
} // namespace velar::cli
