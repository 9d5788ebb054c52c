#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/WaveDevice.h"

namespace velar {

/// A PortAudio recording stream read by a thread of its own with blocking reads.
class CPortAudioWaveIn final : public IWaveIn {
public:
    CPortAudioWaveIn(IDeviceEventTarget& target, const DeviceFormat& format);
    ~CPortAudioWaveIn() override;

    /// Opens the stream on a PortAudio device index; capture begins with Start.
    DeviceStatus Open(int deviceIndex);

    DeviceStatus AddBuffer(WaveHeader& header) override;
    DeviceStatus Start() override;
    DeviceStatus Stop() override;
    DeviceStatus Reset() override;
    DeviceStatus Close() override;

private:
    void Run();
    void HandBack(WaveHeader& header);

    IDeviceEventTarget& m_target;
    DeviceFormat m_format;
    void* m_stream = nullptr;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<WaveHeader*> m_queue;
    std::vector<uint8_t> m_scratch;
    bool m_started = false;
    bool m_closing = false;
    bool m_busy = false;
};

} // namespace velar
