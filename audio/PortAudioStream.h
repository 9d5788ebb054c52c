#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/WaveDevice.h"

namespace velar {

/// A PortAudio stream driven by its callback, with a ring of bytes between the callback and
/// the threads that feed or drain it. The callback only copies and counts: no lock, no
/// allocation, nothing that waits, so a loaded machine delays it no more than the host's own
/// thread. (PortAudio's blocking interface is avoided: its JACK host writes past a buffer at
/// periods of 1024 frames or more, and a blocked write outlives a server that went away.)
///
/// Every call that may wait on the device (start, stop, close) has a deadline; a stream whose
/// device stops answering is given up rather than waited for, and what the callback uses stays
/// alive for as long as PortAudio might still call it.
class CPortAudioStream {
public:
    enum class Direction { Output, Input };

    /// How long a device call may take, and how long a running stream may go without a
    /// callback before its device counts as gone.
    static constexpr std::chrono::milliseconds kDeadline{2000};

    CPortAudioStream(Direction direction, const DeviceFormat& format);
    ~CPortAudioStream();
    CPortAudioStream(const CPortAudioStream&) = delete;
    CPortAudioStream& operator=(const CPortAudioStream&) = delete;

    /// Opens the stream on a PortAudio device index with a latency that holds on a busy
    /// machine; what names the stream in messages ("playback", "recording").
    DeviceStatus Open(int deviceIndex, const char* what);
    DeviceStatus Start();
    /// Stops the stream; with drain, what the device already holds plays out first.
    DeviceStatus Stop(bool drain);
    /// Stops (when running) and closes. Bounded: a device that does not let go is left to it.
    DeviceStatus Close(bool drain);
    bool IsOpen() const { return m_state != nullptr && !m_abandoned; }

    // --- output: the feeding side (callers serialize among themselves) -----------------------
    /// Copies up to n bytes (whole frames) into the ring; the number copied.
    size_t Put(const uint8_t* data, size_t n);
    /// Everything put so far is dropped unplayed.
    void Discard();
    /// While paused the device gets silence and the ring keeps its bytes.
    void SetPaused(bool paused);

    // --- input: the draining side ------------------------------------------------------------
    /// Copies up to n bytes (whole frames) out of the ring; the number copied.
    size_t Take(uint8_t* data, size_t n);
    size_t Available() const;
    /// Bytes the device delivered while the ring was full (lost before anyone could read them).
    uint64_t Overflowed() const;

    // --- both ----------------------------------------------------------------------------------
    /// Bytes the callback has moved: taken from the ring (output) or put into it (input).
    uint64_t Moved() const;
    /// How long the worker of a wave device sleeps between looks at the ring.
    static constexpr std::chrono::milliseconds kWorkerSleep{20};
    /// Waits up to timeout for the callback to move bytes.
    void WaitForCallback(std::chrono::milliseconds timeout);
    /// True when the stream should be running but its device has gone quiet: no callback for
    /// kDeadline, or the stream ended by itself.
    bool DeviceLost() const;

    struct State;

    /// Whether any stream of the process was given up; PortAudio cannot then be terminated.
    static bool AnyAbandoned();

private:
    Direction m_direction;
    DeviceFormat m_format;
    std::shared_ptr<State> m_state;
    std::atomic<bool> m_abandoned{false}; ///< the device kept a stop; the stream is left to it
};

} // namespace velar
