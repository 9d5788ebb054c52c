// velar convert IN OUT: read a sound and write it again.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

void Convert(const std::string& in, const std::string& out)
{
    CWaveBuffer sound;
    if (!sound.Probe(in)) throw CommandFailure(in + ": " + (sound.GetError().empty() ? "not a PCM WAV file" : sound.GetError()));
    if (!sound.Load(in)) throw CommandFailure(in + ": " + sound.GetError());
    if (!sound.Save(out)) throw CommandFailure(out + ": " + sound.GetError());
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto* cmd = app.add_subcommand("convert", "Read a sound file and write it to another file");
    static std::string in, out;
    cmd->add_option("input", in, "Sound file to read")->required();
    cmd->add_option("output", out, "Sound file to write")->required();
    cmd->callback([] { Convert(in, out); });
});

} // namespace
} // namespace velar::cli
