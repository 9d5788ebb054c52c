#pragma once
// velar info --spectrum: the averaged spectrum of a sound file as text, as the editor's Spectrum
// window exports it.
#include <string>

namespace CLI {
class App;
}

namespace velar::cli {

struct SpectrumOptions {
    std::string out;   ///< the text file; "-" standard output; empty: no spectrum
    int window = 0;    ///< frames per window (a power of two, 256 … 8192)
    std::string shape; ///< a window shape's option name
    std::string start, frames;
};

/// --spectrum, --window, --window-type, --start and --frames.
void AddSpectrumOptions(CLI::App* command, SpectrumOptions& options);

/// Reads the whole sound and writes its spectrum; a failure throws CommandFailure.
void WriteSpectrumOf(const std::string& input, const SpectrumOptions& options);

} // namespace velar::cli
