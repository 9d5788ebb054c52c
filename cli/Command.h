#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

namespace velar::cli {

/// The tool's exit status, as `velar --help` lists it.
inline constexpr int kExitFailure = 1;     ///< the work failed (a file, a device, the memory)
inline constexpr int kExitUsage = 2;       ///< the command line was wrong
inline constexpr int kExitInterrupted = 130; ///< Ctrl+C or SIGTERM (nothing half-written is left)

/// Each subcommand lives in a file of its own and registers itself here at start-up.
using CommandRegistrar = std::function<void(CLI::App& app)>;
bool RegisterCommand(CommandRegistrar registrar);

/// Thrown by a command's callback to end the program: "velar: TEXT" on standard error, where
/// TEXT is "PATH: reason" for anything that concerns a file.
struct CommandFailure : std::runtime_error {
    explicit CommandFailure(const std::string& text, int code = kExitFailure) : std::runtime_error(text), exitCode(code) {}
    int exitCode;
};

/// Whether progress lines are wanted (-q turns them off).
bool ShowProgress();
void SetShowProgress(bool on);

} // namespace velar::cli
