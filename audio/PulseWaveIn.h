#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "audio/WaveDevice.h"

struct pa_stream;

namespace velar {

class CPulseDeviceSystem;

/// A recording stream of the sound server, filling the deck's buffers in order.
class CPulseWaveIn final : public IWaveIn {
public:
    CPulseWaveIn(CPulseDeviceSystem& system, IDeviceEventTarget& target, const DeviceFormat& format);
    ~CPulseWaveIn() override;

    /// Connects to the source of that name (empty: the server's default). Starts corked.
    DeviceStatus Connect(const std::string& source);

    DeviceStatus AddBuffer(WaveHeader& header) override;
    DeviceStatus Start() override;
    DeviceStatus Stop() override;
    DeviceStatus Reset() override;
    DeviceStatus Close() override;

    /// Bytes the server delivered while no buffer was free (lost).
    int64_t Overruns() const { return m_overrun; }

private:
    static void OnState(pa_stream* s, void* user);
    static void OnRead(pa_stream* s, size_t bytes, void* user);
    void Take(const uint8_t* data, size_t bytes);
    void HandBack(WaveHeader& header, unsigned error);

    CPulseDeviceSystem& m_system;
    IDeviceEventTarget& m_target;
    DeviceFormat m_format;
    pa_stream* m_stream = nullptr;
    std::deque<WaveHeader*> m_queue;
    bool m_started = false;
    bool m_failed = false;
    int64_t m_overrun = 0;
};

} // namespace velar
