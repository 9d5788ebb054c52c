// velar tone OUT: writes a test tone, the demo sound of `make run`.
#include <CLI/CLI.hpp>
#include <cmath>
#include <numbers>

#include "cli/Command.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

struct ToneOptions {
    std::string out;
    double seconds = 3.0;
    double frequency = 440.0;
    double level = 0.5; // of full scale
    int rate = 44100;
    int channels = 2;
    int bits = 16;
};

void WriteTone(const ToneOptions& o)
{
    CWaveBuffer sound;
    const int frames = static_cast<int>(o.seconds * o.rate);
    if (!sound.Create(o.channels, o.bits, o.rate, frames)) throw CommandFailure("not enough memory for the tone");
    const double full = o.bits == 8 ? 127.0 : 32767.0;
    for (int f = 0; f < frames; ++f) {
        // A short fade at both ends, so the tone starts and stops without a click.
        const double t = static_cast<double>(f) / o.rate;
        const double fade = std::min({1.0, t / 0.01, (o.seconds - t) / 0.01});
        const double v = o.level * full * fade * std::sin(2 * std::numbers::pi * o.frequency * t);
        for (int c = 0; c < o.channels; ++c) sound.SetSample(c, f, static_cast<int>(std::lround(v)));
    }
    sound.Peaks().Build();
    if (!sound.Save(o.out)) throw CommandFailure(o.out + ": " + sound.GetError());
}

const bool registered = RegisterCommand([](CLI::App& app) {
    static ToneOptions o;
    auto* cmd = app.add_subcommand("tone", "Write a sine tone as a WAV file");
    cmd->add_option("output", o.out, "WAV file to write")->required();
    cmd->add_option("--seconds", o.seconds, "Length in seconds")->check(CLI::Range(0.001, 3600.0));
    cmd->add_option("--frequency", o.frequency, "Frequency in Hz")->check(CLI::Range(1.0, 30000.0));
    cmd->add_option("--level", o.level, "Peak level, 0…1 of full scale")->check(CLI::Range(0.0, 1.0));
    cmd->add_option("--rate", o.rate, "Frames per second")->check(CLI::Range(1000, 192000));
    cmd->add_option("--channels", o.channels, "1 or 2")->check(CLI::IsMember({1, 2}));
    cmd->add_option("--bits", o.bits, "8 or 16")->check(CLI::IsMember({8, 16}));
    cmd->callback([] { WriteTone(o); });
});

} // namespace
} // namespace velar::cli
