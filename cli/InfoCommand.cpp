// velar info FILE: what a sound file holds.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/TextFormat.h"
#include "cli/Command.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

void PrintInfo(const std::string& path)
{
    CWaveBuffer sound;
    if (!sound.Load(path, true)) throw CommandFailure(path + ": " + (sound.GetError().empty() ? "not a WAV file" : sound.GetError()));
    const bool pcm = sound.GetWaveFormat().formatTag == 1;
    if (pcm && !sound.Load(path)) throw CommandFailure(path + ": " + sound.GetError());

    const WaveFormat& f = sound.GetWaveFormat();
    std::printf("File:       %s\n", path.c_str());
    std::printf("Format:     %s, %s Hz, %u-bit, %s\n", sound.GetFormatTagName().c_str(), GroupedNumber(f.samplesPerSec).c_str(),
                f.bitsPerSample, f.channels == 1 ? "Mono" : f.channels == 2 ? "Stereo" : Format("%u channels", f.channels).c_str());
    std::printf("Frames:     %d\n", sound.GetFrameCount());
    std::printf("Duration:   %s\n", TimeText(sound.GetDuration()).c_str());
    std::printf("Data size:  %s bytes\n", GroupedNumber(sound.GetDataSize()).c_str());
    const auto& markers = sound.Markers().Records();
    std::printf("Markers:    %zu\n", markers.size());
    for (const auto& m : markers)
        std::printf("  #%u  position %u  length %u  \"%s\"\n", m.number, m.position, m.regionLength, m.text.c_str());
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto* cmd = app.add_subcommand("info", "Show the format, length and markers of a sound file");
    static std::string path;
    cmd->add_option("file", path, "Sound file")->required();
    cmd->callback([] { PrintInfo(path); });
});

} // namespace
} // namespace velar::cli
