#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "audio/WaveDevice.h"

struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

namespace velar {

class CPulseDeviceSystem;

/// A playback stream of the sound server. A buffer counts as played (and goes back to its
/// deck) only when the server's clock has passed its last byte, so positions are what the
/// listener hears and stopping at the end cuts nothing off.
class CPulseWaveOut final : public IWaveOut {
public:
    CPulseWaveOut(CPulseDeviceSystem& system, IDeviceEventTarget& target, const DeviceFormat& format);
    ~CPulseWaveOut() override;

    /// Connects to the sink of that name (empty: the server's default). Starts corked.
    DeviceStatus Connect(const std::string& sink);

    DeviceStatus Write(WaveHeader& header) override;
    DeviceStatus Pause() override;
    DeviceStatus Restart() override;
    DeviceStatus Reset() override;
    DeviceStatus Close() override;

private:
    struct Pending {
        WaveHeader* header;
        uint32_t offset;
    };
    struct Sent {
        WaveHeader* header;
        int64_t end; ///< write index just past the buffer
    };

    static void OnState(pa_stream* s, void* user);
    static void OnWrite(pa_stream* s, size_t bytes, void* user);
    static void OnUnderflow(pa_stream* s, void* user);
    static void OnTimer(pa_mainloop_api* api, pa_time_event* e, const struct timeval* tv, void* user);

    void Feed(size_t bytes);
    void HandBackPlayed();
    void HandBack(WaveHeader& header, unsigned error);
    void HandBackAll(unsigned error);
    void Cork(bool cork);
    void ArmTimer();

    CPulseDeviceSystem& m_system;
    IDeviceEventTarget& m_target;
    DeviceFormat m_format;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_timer = nullptr;
    std::deque<Pending> m_pending;
    std::deque<Sent> m_sent;
    int64_t m_written = 0;
    bool m_corked = true;
    bool m_failed = false;
};

} // namespace velar
