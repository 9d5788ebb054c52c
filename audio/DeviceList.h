#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/WaveDevice.h"

namespace velar {

/// The devices of the backend in use as the preferences offer them: device number −1 (the
/// default device) by its name, then the listed devices 0, 1, … in the backend's order.
struct DeviceChoices {
    std::string backend;
    std::string defaultOutput;
    std::string defaultInput;
    std::vector<DeviceInfo> outputs;
    std::vector<DeviceInfo> inputs;
};

/// Opens a device by number; when a listed device (0, 1, …) has gone since the number was
/// chosen, the default device is opened instead and the status bar says so.
DeviceStatus OpenOutputOrDefault(IWaveDeviceSystem& system, int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                 std::unique_ptr<IWaveOut>& out);
DeviceStatus OpenInputOrDefault(IWaveDeviceSystem& system, int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                std::unique_ptr<IWaveIn>& in);

/// Asks the backend for its devices; may wait for the sound server (a bounded time).
DeviceChoices ListDeviceChoices(IWaveDeviceSystem& system);

/// A listing that runs on a thread of its own, so that a window never waits for the sound
/// server. Poll Ready on the window's thread; the result is there once it is true. The
/// listing may outlive whoever started it.
class CDeviceListing {
public:
    /// Starts listing the devices of the process-wide backend (WaveDeviceSystem).
    static std::shared_ptr<CDeviceListing> Start();
    bool Ready() const;
    /// The devices; empty until Ready.
    DeviceChoices Result() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace velar
