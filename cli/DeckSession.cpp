/*
 * Gives the device commands their shared options, sound system and level text. A program-wide
 * initializer installs the backends at start-up, before a command can ask for one. UseBackend then
 * either leaves the deck on the default system and returns null, or creates the named one and
 * passes its ownership to the caller.
 */
#include "cli/DeckSession.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "audio/DeviceBackends.h"
#include "audio/WaveDeck.h"
#include "base/TextFormat.h"
#include "cli/Arguments.h"
#include "cli/Command.h"

namespace velar::cli {

// velar-deck is the program of the device commands: it alone of the two tools has the backends.
const bool g_deckBackendsInstalled = (InstallDeviceBackends(), true);
void AddDeviceOptions(CLI::App* command, int& device, std::string& backend, const char* deviceHelp)
{
    AddNumber(command, "--device", device, deviceHelp, -1, 256);
    command->add_option("--backend", backend, "Sound system: pulse or portaudio (default: the sound server if it answers)")
        ->check(CLI::IsMember({"pulse", "portaudio"}));
}

std::unique_ptr<IWaveDeviceSystem> UseBackend(CWaveDeck& deck, const std::string& backend)
{
    SetDeviceChoiceAdvice("with velar devices and --device");
    if (backend.empty()) {
        (void)WaveDeviceSystem();
        // Asked for after WaveDeviceSystem(), so that a fallback made while choosing the default
        // can be reported.
        if (const std::string notice = TakeDeviceFallbackNotice(); !notice.empty()) std::fprintf(stderr, "velar: %s\n", notice.c_str());
        return nullptr;
    }
    auto system = CreateDeviceSystem(backend);
    if (!system) throw CommandFailure("unknown backend \"" + backend + "\" (pulse or portaudio)");
    deck.SetDeviceSystem(system.get());
    return system;
}

std::string LevelText(int peak, int reference)
{
    // log10 has no finite value at 0; this text is six wide, like %6.1f.
    if (peak <= 0) return "  -inf";
    // A peak at half the reference reads -6.0.
    return Format("%6.1f", 20.0 * std::log10(static_cast<double>(peak) / reference));
}

} // namespace velar::cli
