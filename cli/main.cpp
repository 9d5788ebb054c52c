// velar: the command-line face of the core (inspect, convert, render, play and record sounds).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <vector>

#include "base/StatusProgress.h"
#include "cli/Command.h"
#include "cli/TerminalProgress.h"

namespace velar::cli {

static std::vector<CommandRegistrar>& Registrars()
{
    static std::vector<CommandRegistrar> list;
    return list;
}

bool RegisterCommand(CommandRegistrar registrar)
{
    Registrars().push_back(std::move(registrar));
    return true;
}

} // namespace velar::cli

int main(int argc, char** argv)
{
    using namespace velar;
    CLI::App app{"Velar Studio command-line tool: inspect, convert and render PCM sounds.", "velar"};
    app.require_subcommand(1);
    for (auto& registrar : cli::Registrars()) registrar(app);

    if (argc > 1 && argv[1][0] != '-') {
        try {
            app.get_subcommand(argv[1]);
        } catch (const CLI::OptionNotFound&) {
            std::fprintf(stderr, "velar: unknown command '%s'; see velar --help\n", argv[1]);
            return 2;
        }
    }

    cli::TerminalProgress progress;
    ScopedStatusProgress scopedProgress(progress);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const cli::CommandFailure& e) {
        progress.Remove();
        std::fprintf(stderr, "velar: %s\n", e.what());
        return e.exitCode;
    }
    return 0;
}
