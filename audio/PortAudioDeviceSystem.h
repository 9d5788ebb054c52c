#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/WaveDevice.h"

namespace velar {

/// Devices through PortAudio, for machines without a sound server (plain ALSA, JACK).
/// PortAudio probes every device when it starts, which can hang on some systems; the probe
/// runs on a thread of its own and is given up after kProbeTimeoutMs, so listing or opening
/// never hangs the caller. Device −1 is PortAudio's default; 0, 1, … are its devices that have
/// outputs (playback) or inputs (recording), in its order.
class CPortAudioDeviceSystem final : public IWaveDeviceSystem {
public:
    static constexpr int kProbeTimeoutMs = 5000;

    CPortAudioDeviceSystem();
    ~CPortAudioDeviceSystem() override;

    std::string Name() const override { return "portaudio"; }
    DeviceStatus OpenOutput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                            std::unique_ptr<IWaveOut>& out) override;
    DeviceStatus OpenInput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                           std::unique_ptr<IWaveIn>& in) override;
    std::vector<DeviceInfo> OutputDevices() override;
    std::vector<DeviceInfo> InputDevices() override;
    std::string DefaultOutputName() override;
    std::string DefaultInputName() override;

    /// Starts PortAudio once (bounded wait); the status says why it is not available.
    DeviceStatus Initialize();

    struct Probe;

private:
    DeviceStatus Resolve(int device, bool output, int& index);
    std::shared_ptr<Probe> m_probe;
};

/// What failed when PortAudio refused to open a stream, for the user.
DeviceStatus PortAudioOpenError(int paError, const DeviceFormat& format, const char* what);

} // namespace velar
