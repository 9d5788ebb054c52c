#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "audio/PortAudioStream.h"
#include "audio/WaveDevice.h"

namespace velar {

/// PortAudio playback: the deck's buffers are copied into the stream's ring as room allows
/// and handed back once the device has taken them. A thread of its own does the copying and
/// the handing back; it also notices a device that stopped taking anything and hands every
/// buffer back failed, so the deck stops with a message instead of waiting for good.
class CPortAudioWaveOut final : public IWaveOut {
public:
    CPortAudioWaveOut(IDeviceEventTarget& target, const DeviceFormat& format);
    ~CPortAudioWaveOut() override;

    /// Opens and starts the stream on a PortAudio device index; it plays silence until Restart.
    DeviceStatus Open(int deviceIndex);

    DeviceStatus Write(WaveHeader& header) override;
    DeviceStatus Pause() override;
    DeviceStatus Restart() override;
    DeviceStatus Reset() override;
    DeviceStatus Close() override;

private:
    struct Queued {
        WaveHeader* header;
        uint32_t copied = 0; ///< bytes already in the ring
        uint64_t end = 0;    ///< the ring position just past its last byte, once all are in
    };
    void Run();
    void Feed();
    void HandBack(WaveHeader& header, unsigned error);

    IDeviceEventTarget& m_target;
    DeviceFormat m_format;
    CPortAudioStream m_stream;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_closed;
    std::deque<Queued> m_queue;
    uint64_t m_put = 0; ///< bytes put into the ring so far
    bool m_paused = true;
    bool m_closing = false;
    bool m_lost = false;
    bool m_drain = false;
};

} // namespace velar
