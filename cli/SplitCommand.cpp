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
    OutputOptions output;
};

// Runs in two passes: the first builds and checks the name of each region, the second saves them
// all, so a bad pattern or a refused name stops the command with nothing written.
void Split(const SplitOptions& o)
{
    CWaveBuffer sound;
    ReadSoundOrFail(o.in, sound);
    // Every name is checked before a file is written.
    const auto regions = RegionsBetweenMarkers(sound);
    // Without markers the check is skipped and SaveRegions is left to give the error. Numbers
    // start at 1, so i = 0 with take-%02d.wav checks take-01.wav.
    for (size_t i = 0; sound.Markers().Count() > 0 && i < regions.size(); ++i) {
        std::string name, error;
        if (!RegionFileName(o.pattern, static_cast<int>(i + 1), regions[i].label, name, error)) throw CommandFailure(error, kExitUsage);
        CheckOutput(name, {o.in}, o.output);
    }
    ApplyEncoding(sound, o.output);
    std::vector<SavedRegion> saved;
    std::string error;
    const bool ok = SaveRegions(sound, o.pattern, true, saved, error);
    // Listed before ok is looked at, so that regions reported as saved are still shown when a
    // later one fails.
    for (const SavedRegion& s : saved) {
        std::printf("%s  frames %d … %d  \"%s\"\n", s.path.c_str(), s.region.start, s.region.end, s.region.label.c_str());
        if (!s.note.empty()) Warn(s.path, s.note);
    }
    if (!ok) throw CommandFailure(sound.Markers().Count() == 0 ? o.in + ": " + error : error);
}

// The constant exists for its initializer, which registers the command before main's work begins.
// The options are static because CLI11 writes to them, and the callback reads them, after this
// lambda has returned.
const bool registeredSplitCommand = RegisterCommand([](CLI::App& app) {
    static SplitOptions o;
    auto* cmd = app.add_subcommand("split", "Save each stretch between markers as a file of its own, with the markers inside it");
    cmd->add_option("input", o.in, "Sound file with markers")->required();
    cmd->add_option("pattern", o.pattern,
                    "Names of the files: %d the region's number (%02d: two digits), %s its marker's label, e.g. take-%02d-%s.wav; "
                    "the extension chooses the format")
        ->required();
    AddOutputOptions(cmd, o.output);
    cmd->footer("Examples:\n  velar split concert.wav 'track-%02d-%s.wav'\n  velar split -n takes.aiff 'take-%d.au' --encoding linear");
    cmd->callback([] { Split(o); });
});

} // namespace
} // namespace velar::cli
