// velar info FILE: what a sound file holds, from its headers and marker chunks alone.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/TextFormat.h"
#include "cli/Command.h"
#include "cli/SoundFiles.h"
#include "wave/SoundFileInfo.h"

namespace velar::cli {
namespace {

std::string ChannelText(int channels)
{
    return channels == 1 ? "Mono" : channels == 2 ? "Stereo" : Format("%d channels", channels);
}

void PrintInfo(const std::string& path)
{
    RequireKnownType(path);
    SoundFileInfo info;
    std::string error, reason;
    if (!ReadSoundFileInfo(path, info, error, reason)) throw CommandFailure(path + ": " + (reason.empty() ? error : error + " (" + reason + ")"));

    std::printf("File:       %s\n", path.c_str());
    std::printf("Format:     %s, %s Hz, %d-bit, %s\n", info.formatName.c_str(), GroupedNumber(info.rate).c_str(), info.bits,
                ChannelText(info.channels).c_str());
    std::printf("Encoding:   %s %s\n", info.encodingName.c_str(), info.container.c_str());
    if (!info.notice.empty()) std::printf("Opens as:   %s\n", info.notice.c_str());
    std::printf("Frames:     %lld\n", static_cast<long long>(info.frames));
    std::printf("Duration:   %s\n", TimeText(info.Duration()).c_str());
    std::printf("Data size:  %s bytes\n", GroupedNumber(static_cast<long long>(info.dataBytes)).c_str());
    if (!info.annotation.empty()) std::printf("Annotation: %s\n", info.annotation.c_str());
    if (!info.chunks.empty()) {
        std::string list;
        for (const auto& c : info.chunks) list += (list.empty() ? "" : ", ") + Format("%s (%llu bytes)", c.id.c_str(), static_cast<unsigned long long>(c.bytes));
        std::printf("Chunks:     %s\n", list.c_str());
    }
    std::printf("Markers:    %zu\n", info.markers.size());
    for (const auto& m : info.markers)
        std::printf("  #%u  position %u  length %u  \"%s\"\n", m.number, m.position, m.regionLength, m.text.c_str());
    std::fflush(stdout);
    if (!info.refusal.empty()) throw CommandFailure(path + ": " + info.refusal);
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto* cmd = app.add_subcommand("info", "Show the format, length, markers and kept chunks of a sound file, reading only its headers");
    static std::string path;
    cmd->add_option("file", path, "Sound file (.wav, .au, .snd, .aiff, .aif, .aifc)")->required();
    cmd->callback([] { PrintInfo(path); });
});

} // namespace
} // namespace velar::cli
