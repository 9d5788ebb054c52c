// velar: the command-line face of the core (inspect, convert, render, play and record sounds).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>
#include <vector>

#include "base/StatusProgress.h"
#include "cli/Command.h"
#include "cli/DeckCommands.h"
#include "cli/Interrupts.h"
#include "cli/TerminalProgress.h"

namespace velar::cli {

// A local static is built on first use. Registrations run while other source files' globals are
// being initialized, in an order the language leaves open, so a plain global list might not exist
// yet.
static std::vector<CommandRegistrar>& Registrars()
{
    static std::vector<CommandRegistrar> list;
    return list;
}

// Returns a value so that a namespace-scope constant can call it from its initializer.
bool RegisterCommand(CommandRegistrar registrar)
{
    Registrars().push_back(std::move(registrar));
    return true;
}

// Only the pointer is kept; argv lives as long as main runs.
static char** g_arguments = nullptr;
void KeepArguments(char** argv) { g_arguments = argv; }
char** KeptArguments() { return g_arguments; }

static bool g_showProgress = true;
bool ShowProgress() { return g_showProgress; }
void SetShowProgress(bool on) { g_showProgress = on; }

// Every message the tool gives goes out here: "velar: TEXT".
static int Fail(const std::string& text, int code)
{
    std::fprintf(stderr, "velar: %s\n", text.c_str());
    return code;
}

} // namespace velar::cli

int main(int argc, char** argv)
{
    using namespace velar;
    using namespace velar::cli;
    InstallInterruptHandlers();
    KeepArguments(argv);
    CLI::App app{"Velar Studio command-line tool: inspect, convert and render PCM sounds.", "velar"};
    app.set_version_flag("--version", std::string("velar ") + VELAR_VERSION);
    // Exactly one command must be named.
    app.require_subcommand(1);
    // Lets an option the command does not know, such as -q in "velar split -q", reach the app.
    // Subcommands inherit this when they are added, so it must precede the registrars.
    app.fallthrough();
    app.add_flag_callback("-q,--quiet", [] { SetShowProgress(false); }, "No progress lines");
    app.footer("Exit status: 0 done, 1 failed (the message says why), 2 wrong command line, 130 interrupted by Ctrl+C "
               "(143 by SIGTERM); an interrupted command leaves no partial file.\nvelar COMMAND --help shows a command's options and examples.");
    for (auto& registrar : Registrars()) registrar(app);

    // Checked ahead of parsing to give a plain message for a mistyped command. A first word
    // starting with '-' is left to the parser.
    if (argc > 1 && argv[1][0] != '-') {
        try {
            app.get_subcommand(argv[1]);
        } catch (const CLI::OptionNotFound&) {
            return Fail(std::string("unknown command '") + argv[1] + "'; see velar --help", kExitUsage);
        }
    }

    // Declared outside the try block so that the handlers can still clear the bar.
    TerminalProgress progress;
    ScopedStatusProgress scopedProgress(progress);
    try {
        // The command's callback runs inside parse, which is why its failures are caught here too.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e); // --help, --version
        // The innermost command named ("velar effect volume") is the one whose help lists the options.
        std::string help = "velar";
        // Follows the parsed commands downwards: "velar effect volume" ends as "velar effect
        // volume --help".
        for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
            at = at->get_subcommands().front();
            help += " " + at->get_name();
        }
        help += " --help";
        return Fail(std::string(e.what()) + "; see " + help, kExitUsage);
    } catch (const CommandFailure& e) {
        // Clears the bar first, or the message would be written onto its line.
        progress.Remove();
        return Fail(e.what(), e.exitCode);
    } catch (const std::bad_alloc&) {
        progress.Remove();
        return Fail("not enough memory", kExitFailure);
    }
    return 0;
}
