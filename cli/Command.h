#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

namespace velar::cli {

/// Each subcommand lives in a file of its own and registers itself here at start-up.
using CommandRegistrar = std::function<void(CLI::App& app)>;
bool RegisterCommand(CommandRegistrar registrar);

/// Thrown by a command's callback to end the program with the text on standard error.
struct CommandFailure : std::runtime_error {
    explicit CommandFailure(const std::string& text, int code = 1) : std::runtime_error(text), exitCode(code) {}
    int exitCode;
};

} // namespace velar::cli
