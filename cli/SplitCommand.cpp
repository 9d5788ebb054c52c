// velar split IN PATTERN: each stretch between markers as a file of its own.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/Command.h"
#include "cli/SoundFiles.h"
#include "wave/RegionSplit.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

struct SplitOptions {
    std::string in, pattern;
};

void Split(const SplitOptions& o)
{
    CWaveBuffer sound;
    ReadSoundOrFail(o.in, sound);
    const auto regions = RegionsBetweenMarkers(sound);
    if (sound.Markers().Count() == 0) throw CommandFailure(o.in + ": the sound has no markers to split at");
    // Every name first: a bad pattern writes nothing.
    std::vector<std::string> names;
    for (size_t i = 0; i < regions.size(); ++i) {
        std::string name, error;
        if (!RegionFileName(o.pattern, static_cast<int>(i + 1), regions[i].label, name, error)) throw CommandFailure(error);
        RequireKnownType(name);
        names.push_back(name);
    }
    for (size_t i = 0; i < regions.size(); ++i) {
        CWaveBuffer part;
        if (!ExtractRegion(sound, regions[i], part)) throw CommandFailure(names[i] + ": not enough memory for the region");
        WriteSoundOrFail(names[i], part);
        std::printf("%s  frames %d … %d  \"%s\"\n", names[i].c_str(), regions[i].start, regions[i].end, regions[i].label.c_str());
    }
}

const bool registered = RegisterCommand([](CLI::App& app) {
    static SplitOptions o;
    auto* cmd = app.add_subcommand("split", "Save each stretch between markers as a file of its own, with the markers inside it");
    cmd->add_option("input", o.in, "Sound file with markers")->required();
    cmd->add_option("pattern", o.pattern,
                    "Names of the files: %d the region's number (%02d: two digits), %s its marker's label, e.g. take-%02d-%s.wav; "
                    "the extension chooses the format")
        ->required();
    cmd->callback([] { Split(o); });
});

} // namespace
} // namespace velar::cli
