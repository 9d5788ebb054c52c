#pragma once
#include <deque>
#include <mutex>
#include <thread>

#include "audio/PortAudioStream.h"
#include "audio/WaveDevice.h"

namespace velar {

/// PortAudio recording: the stream's callback fills its ring, and a thread of its own moves
/// the bytes into the deck's buffers and hands each back when full. When the device stops
/// delivering, what it delivered is handed back as recorded and the next buffer comes back
/// failed: the deck keeps what was truly recorded and nothing else.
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
    /// Moves what the ring holds into the queued buffers, handing back the full ones.
    void Drain();
    void HandBack(WaveHeader& header, unsigned error);
    void HandBackAllFailed();

    IDeviceEventTarget& m_target;
    DeviceFormat m_format;
    CPortAudioStream m_stream;
    std::thread m_worker;
    std::mutex m_mutex;
    std::deque<WaveHeader*> m_queue;
    bool m_started = false;
    bool m_closing = false;
    bool m_lost = false;
};

} // namespace velar
