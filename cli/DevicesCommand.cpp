// velar devices: the playback and recording devices, numbered as the preferences number them.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "audio/WaveDevice.h"
#include "cli/Command.h"
#include "cli/DeckCommands.h"

namespace velar::cli {
namespace {

void PrintList(const char* title, const std::string& defaultName, const std::vector<DeviceInfo>& devices)
{
    std::printf("%s\n", title);
    // These two rows are fixed and come before the system's own devices, so they appear even when
    // that list is empty.
    std::printf("  %3d  %s\n", -2, "None");
    std::printf("  %3d  %s\n", -1, defaultName.c_str());
    for (const DeviceInfo& d : devices) std::printf("  %3d  %s\n", d.number, d.name.c_str());
}

void ListDevices(const std::string& backend)
{
    // Owns a system made by name until the printing is done; the default one is only pointed to.
    std::unique_ptr<IWaveDeviceSystem> own;
    IWaveDeviceSystem* system = nullptr;
    if (backend.empty()) {
        // The default system is obtained first, so that a notice about falling back is there to
        // take. The notice goes to standard error, apart from the list.
        system = &WaveDeviceSystem();
        if (const std::string notice = TakeDeviceFallbackNotice(); !notice.empty()) std::fprintf(stderr, "velar: %s\n", notice.c_str());
    } else {
        own = CreateDeviceSystem(backend);
        system = own.get();
    }
    // Only a named system can be null here, since the default comes as a reference.
    if (!system) throw CommandFailure("unknown backend \"" + backend + "\"");
    std::printf("Sound system: %s\n", system->Name().c_str());
    PrintList("Playback devices:", system->DefaultOutputName(), system->OutputDevices());
    PrintList("Recording devices:", system->DefaultInputName(), system->InputDevices());
}

const bool registeredDevicesCommand = RegisterCommand([](CLI::App& app) {
    // Static, since the option writes to it and the callback reads it after this function has
    // returned.
    static std::string backend;
    auto* cmd = app.add_subcommand(kDevicesCommand.name, kDevicesCommand.description);
    cmd->add_option("--backend", backend, "Sound system: pulse or portaudio (default: the sound server if it answers)")
        ->check(CLI::IsMember({"pulse", "portaudio"}));
    cmd->footer("The numbers are those --device of play and record takes.\nExamples:\n  velar devices\n  velar devices --backend portaudio");
    cmd->callback([] { ListDevices(backend); });
});

} // namespace
} // namespace velar::cli
