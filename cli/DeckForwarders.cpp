// In velar: play, record and devices run velar-deck, beside this program, with the same
// arguments; its help, messages and exit status are theirs.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli/Command.h"
#include "cli/DeckCommands.h"

namespace velar::cli {
namespace {

[[noreturn]] void HandOver()
{
    char** arguments = KeptArguments();
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string deck = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(arguments[0]);
    deck = deck.substr(0, deck.find_last_of('/') + 1) + "velar-deck";
    execv(deck.c_str(), arguments);
    throw CommandFailure(deck + ": " + std::strerror(errno));
}

constexpr DeckCommand kDeckCommands[] = {kPlayCommand, kRecordCommand, kDevicesCommand};

const bool registered = RegisterCommand([](CLI::App& app) {
    // Listed here for velar --help; before anything is parsed, the command goes over whole.
    for (const DeckCommand& c : kDeckCommands) app.add_subcommand(c.name, c.description);
    app.preparse_callback([](std::size_t) {
        char** arguments = KeptArguments();
        for (int i = 1; arguments[i]; ++i) {
            if (arguments[i][0] == '-') continue; // the tool's own options come first
            for (const DeckCommand& c : kDeckCommands)
                if (std::strcmp(arguments[i], c.name) == 0) HandOver();
            return;
        }
    });
});

} // namespace
} // namespace velar::cli
