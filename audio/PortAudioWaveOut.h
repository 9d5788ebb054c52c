#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "audio/WaveDevice.h"

namespace velar {

/// A PortAudio playback stream fed by a thread of its own with blocking writes, a short
/// chunk at a time, so pause and reset take effect within a few milliseconds.
class CPortAudioWaveOut final : public IWaveOut {
public:
    CPortAudioWaveOut(IDeviceEventTarget& target, const DeviceFormat& format);
    ~CPortAudioWaveOut() override;

    /// Opens and starts the stream on a PortAudio device index; it plays nothing until Restart.
    DeviceStatus Open(int deviceIndex);

    DeviceStatus Write(WaveHeader& header) override;
    DeviceStatus Pause() override;
    DeviceStatus Restart() override;
    DeviceStatus Reset() override;
    DeviceStatus Close() override;

private:
    void Run();
    void WaitIdle(std::unique_lock<std::mutex>& lock);
    void HandBack(WaveHeader& header);

    IDeviceEventTarget& m_target;
    DeviceFormat m_format;
    void* m_stream = nullptr;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<WaveHeader*> m_queue;
    uint32_t m_offset = 0; ///< bytes of the front buffer already written
    bool m_paused = true;
    bool m_closing = false;
    bool m_busy = false;
    bool m_drain = false;
};

} // namespace velar
