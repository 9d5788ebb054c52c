#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/WaveDevice.h"

namespace velar {

/// A device family without hardware whose clock the caller moves: output consumes queued
/// buffers only when Advance says time has passed, input fills buffers from a signal the
/// caller provides. Everything happens on the caller's thread, so tests are exact.
/// What the decks handed over is kept byte for byte, with a log of the device calls.
/// It must outlive the devices it opened (the decks that play through it).
class CVirtualDeviceSystem final : public IWaveDeviceSystem {
public:
    CVirtualDeviceSystem();
    ~CVirtualDeviceSystem() override;

    std::string Name() const override { return "virtual"; }
    DeviceStatus OpenOutput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                            std::unique_ptr<IWaveOut>& out) override;
    DeviceStatus OpenInput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                           std::unique_ptr<IWaveIn>& in) override;
    std::vector<DeviceInfo> OutputDevices() override;
    std::vector<DeviceInfo> InputDevices() override;

    // --- the clock ---------------------------------------------------------------------------
    /// Plays up to frames frames of the queued output (none while paused); buffers that end
    /// are handed back. Returns the frames played.
    int AdvanceOutput(int frames);
    /// Plays until no buffer is queued or maxFrames passed.
    int AdvanceOutputUntilIdle(int maxFrames = 1 << 26);
    /// Captures frames frames into the queued input buffers (none unless started).
    int AdvanceInput(int frames);
    /// Source of captured bytes: called with the stream offset and a span to fill.
    void SetInputSignal(std::function<void(int64_t offset, uint8_t* data, int bytes)> signal) { m_signal = std::move(signal); }

    // --- what happened -------------------------------------------------------------------------
    /// Every byte handed to Write, in order (the byte stream the decks produced).
    const std::vector<uint8_t>& Written() const { return m_written; }
    /// The bytes actually played by the clock.
    const std::vector<uint8_t>& Played() const { return m_played; }
    /// "open-out", "pause", "restart", "write", "reset", "close-out", "open-in", "add", "start",
    /// "stop", "reset-in", "close-in", in call order.
    const std::vector<std::string>& Calls() const { return m_calls; }
    int CountCalls(const std::string& name) const;
    void ClearRecord();
    bool OutputOpen() const { return m_out != nullptr; }
    bool InputOpen() const { return m_in != nullptr; }
    bool OutputPaused() const;
    int QueuedOutputBuffers() const;
    int QueuedInputBuffers() const;
    const DeviceFormat& LastFormat() const { return m_lastFormat; }
    int LastDevice() const { return m_lastDevice; }

    // --- failures ------------------------------------------------------------------------------
    /// The next call of that name ("open-out", "pause", "restart", "write", "close-out",
    /// "open-in", "add", "start") fails with the status.
    void FailNext(const std::string& call, DeviceStatus status);
    /// Hands every queued output buffer back marked failed, as a device that went away does.
    void LoseOutputDevice();
    /// Number of listed devices of each kind (two by default).
    void SetDeviceCount(int outputs, int inputs);

    // used by the device objects
    class Out;
    class In;
    bool TakeFailure(const std::string& call, DeviceStatus& status);
    void Log(const std::string& call) { m_calls.push_back(call); }
    void Detach(Out* out);
    void Detach(In* in);
    void Record(const uint8_t* data, size_t bytes) { m_written.insert(m_written.end(), data, data + bytes); }
    void RecordPlayed(const uint8_t* data, size_t bytes) { m_played.insert(m_played.end(), data, data + bytes); }
    void FillInput(uint8_t* data, int bytes);

private:
    Out* m_out = nullptr;
    In* m_in = nullptr;
    std::vector<uint8_t> m_written;
    std::vector<uint8_t> m_played;
    std::vector<std::string> m_calls;
    std::vector<std::pair<std::string, DeviceStatus>> m_failures;
    std::function<void(int64_t, uint8_t*, int)> m_signal;
    int64_t m_inputOffset = 0;
    DeviceFormat m_lastFormat;
    int m_lastDevice = 0;
    int m_outputs = 2;
    int m_inputs = 2;
};

} // namespace velar
