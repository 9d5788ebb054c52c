#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "audio/WaveDevice.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_sample_spec;
struct pa_stream;

namespace velar {

/// Devices of the sound server (PulseAudio, or PipeWire through pipewire-pulse), reached with
/// the native client library on its own threaded main loop. Device −1 is the server's
/// default sink or source and follows it when the user changes it; 0, 1, … are the sinks
/// (playback) or sources (recording, monitors included) in the server's order.
/// Every wait on the server is bounded, so a server that hangs never hangs the caller.
class CPulseDeviceSystem final : public IWaveDeviceSystem {
public:
    static constexpr int kConnectTimeoutMs = 2000;
    static constexpr int kRequestTimeoutMs = 3000;

    CPulseDeviceSystem();
    ~CPulseDeviceSystem() override;

    std::string Name() const override { return "pulse"; }
    DeviceStatus OpenOutput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                            std::unique_ptr<IWaveOut>& out) override;
    DeviceStatus OpenInput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                           std::unique_ptr<IWaveIn>& in) override;
    std::vector<DeviceInfo> OutputDevices() override;
    std::vector<DeviceInfo> InputDevices() override;
    std::string DefaultOutputName() override;
    std::string DefaultInputName() override;

    /// Connects when not connected (bounded wait); the status says why not.
    DeviceStatus Connect();
    /// The server the client library tries: $PULSE_SERVER, else the user's socket.
    static std::string ServerAddress();

    // used by the streams -----------------------------------------------------------------------
    pa_threaded_mainloop* Loop() const { return m_loop; }
    pa_context* Context() const { return m_context; }
    /// With the loop locked: waits until done() holds, up to timeoutMs. Drops the lock while it sleeps.
    bool WaitLocked(const std::function<bool()>& done, int timeoutMs);
    /// The server's last error as text.
    std::string LastError() const;

private:
    std::vector<DeviceInfo> List(bool sinks);
    DeviceStatus ResolveDevice(int device, bool sinks, std::string& name);
    std::string DefaultName(bool sink);
    void Disconnect();

    std::mutex m_connectMutex;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

/// Holds the threaded main loop's lock for a scope.
class PulseLock {
public:
    explicit PulseLock(pa_threaded_mainloop* loop);
    ~PulseLock();
    PulseLock(const PulseLock&) = delete;
    PulseLock& operator=(const PulseLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

/// The server's sample format for one of ours.
pa_sample_spec PulseSampleFormat(const DeviceFormat& format);

/// "44100 Hz, 16-bit, stereo", as device messages name a format.
std::string DeviceFormatText(const DeviceFormat& format);

/// With the loop locked: waits (bounded) until a stream that is connecting becomes ready.
/// If it does not, the stream loses its callbacks, is disconnected and freed (stream becomes
/// nullptr), and the status says why, naming the role ("playback", "recording") and the device.
DeviceStatus AwaitStreamReady(CPulseDeviceSystem& system, pa_stream*& stream, const char* role, const std::string& device,
                              const DeviceFormat& format);

} // namespace velar
