#pragma once
// What velar play and velar record share: the device options, the chosen backend,
// Ctrl+C, and how levels read on the terminal.
#include <memory>
#include <string>

#include "audio/WaveDevice.h"
#include "base/MessageSink.h"
#include "cli/Interrupts.h"

namespace CLI {
class App;
}

namespace velar {
class CWaveDeck;
}

namespace velar::cli {

/// Swallows the deck's messages, which name the editor's preferences; the tool says its own.
class QuietMessages final : public IMessageSink {
public:
    void ShowMessage(const std::string&) override {}
};

/// A device that says nothing for this long is stuck (long enough for any buffer setting).
inline constexpr int kStallMs = 5000;

/// Adds --device and --backend to a subcommand.
void AddDeviceOptions(CLI::App* command, int& device, std::string& backend, const char* deviceHelp);

/// Puts the deck on the named backend ("pulse", "portaudio"); an empty name keeps the default
/// choice. The returned system must outlive the deck's use of it.
std::unique_ptr<IWaveDeviceSystem> UseBackend(CWaveDeck& deck, const std::string& backend);

/// A peak in dB below the reference, "%6.1f", or "  -inf".
std::string LevelText(int peak, int reference);

} // namespace velar::cli
