/*
 * Picks the audio backend for the process: InstallDeviceBackends registers Choose, which later
 * tries a name forced by the environment, then the sound server, then PortAudio with a notice
 * saying why.
 */
#include "audio/DeviceBackends.h"

#include <cstdlib>

#include "audio/PortAudioDeviceSystem.h"
#include "audio/PulseDeviceSystem.h"

namespace velar {
namespace {

DeviceSystemChoice Choose()
{
    if (const char* forced = std::getenv("VELAR_AUDIO_BACKEND"); forced && *forced) {
        // An unknown name gives nullptr and falls through to the automatic choice; a known one is
        // taken without a connection test.
        if (auto system = CreateDeviceSystem(forced)) return {std::move(system), ""};
    }
    auto pulse = std::make_unique<CPulseDeviceSystem>();
    if (pulse->Connect()) return {std::move(pulse), ""};
    return {std::make_unique<CPortAudioDeviceSystem>(),
            "no sound server answered at " + CPulseDeviceSystem::ServerAddress() + "; using PortAudio"};
}

} // namespace

void InstallDeviceBackends() { SetDeviceSystemChooser(&Choose); }

std::unique_ptr<IWaveDeviceSystem> CreateDeviceSystem(const std::string& name)
{
    if (name == "pulse" || name == "pulseaudio") return std::make_unique<CPulseDeviceSystem>();
    if (name == "portaudio") return std::make_unique<CPortAudioDeviceSystem>();
    return nullptr;
}

} // namespace velar
