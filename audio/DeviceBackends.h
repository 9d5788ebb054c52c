#pragma once
// The real device families, the sound server and PortAudio, in a target of their own
// (velar_audio_backends): only the programs that play and record link them, the editor,
// velar-deck and the device tests, so the others start without libpulse, PortAudio and JACK.
#include <memory>
#include <string>

#include "audio/WaveDevice.h"

namespace velar {

/// Makes WaveDeviceSystem() choose among the backends: the sound server when it answers, else
/// PortAudio ($VELAR_AUDIO_BACKEND = "pulse" or "portaudio" forces one). Call it before the
/// first WaveDeviceSystem() or StartDeviceProbe().
void InstallDeviceBackends();

/// A backend by name ("pulse", "pulseaudio", "portaudio"); nullptr for other names.
std::unique_ptr<IWaveDeviceSystem> CreateDeviceSystem(const std::string& name);

} // namespace velar
