/*
 * Simulates one playback and one recording device whose time moves only when the caller advances
 * it. Out and In each keep a queue of the decks' headers, play or fill the front one during
 * Advance, and post it back to the target when it is used up. The system keeps the logs, the
 * scripted failures and plain pointers to the open devices, which the caller owns and which clear
 * themselves through Detach. Calls that can be made to fail ask TakeFailure first, so a failed one
 * is not logged and changes no device state.
 */
#include "audio/VirtualDeviceSystem.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "audio/DeviceEvents.h"
#include "base/TextFormat.h"

namespace velar {
namespace {

void HandBack(IDeviceEventTarget& target, WaveHeader& h, unsigned message, unsigned error = 0)
{
    h.error = error;
    h.done = true;
    target.Post(DeviceEvent{message, h.user, &h, h.session});
}

} // namespace

class CVirtualDeviceSystem::Out final : public IWaveOut {
public:
    Out(CVirtualDeviceSystem& system, IDeviceEventTarget& target, const DeviceFormat& format)
        : m_system(system), m_target(target), m_format(format)
    {
    }
    ~Out() override { m_system.Detach(this); }

    DeviceStatus Write(WaveHeader& header) override
    {
        DeviceStatus status;
        if (m_system.TakeFailure("write", status)) return status;
        m_system.Log("write");
        // The whole buffer counts as written now, even if Reset or a lost device keeps it from
        // being played; the played bytes are recorded in Advance.
        m_system.Record(header.data.get(), header.bufferLength);
        header.done = false;
        m_queue.push_back(&header);
        return {};
    }
    DeviceStatus Pause() override { return Set("pause", true); }
    DeviceStatus Restart() override { return Set("restart", false); }
    DeviceStatus Reset() override
    {
        m_system.Log("reset");
        while (!m_queue.empty()) {
            WaveHeader* h = m_queue.front();
            m_queue.pop_front();
            HandBack(m_target, *h, kMmWomDone);
        }
        // The front buffer may have been partly played; the next one written must start at its
        // first byte.
        m_offset = 0;
        return {};
    }
    DeviceStatus Close() override
    {
        DeviceStatus status;
        // A scripted failure leaves the device attached, so OpenOutput goes on refusing until a
        // later Close works or this object is destroyed.
        if (m_system.TakeFailure("close-out", status)) return status;
        m_system.Log("close-out");
        m_system.Detach(this);
        return {};
    }

    // Plays across buffer ends until the frames or the queue run out or playback is paused. With
    // three buffers of 100 frames, Advance(250) returns the first two and leaves the third half
    // played.
    int Advance(int frames)
    {
        const int frameBytes = m_format.BlockAlign();
        int played = 0;
        while (played < frames && !m_paused && !m_queue.empty()) {
            WaveHeader& h = *m_queue.front();
            const int leftFrames = static_cast<int>((h.bufferLength - m_offset) / frameBytes);
            const int take = std::min(leftFrames, frames - played);
            m_system.RecordPlayed(h.data.get() + m_offset, static_cast<size_t>(take) * frameBytes);
            m_offset += static_cast<uint32_t>(take * frameBytes);
            played += take;
            // A tail shorter than one frame is skipped: with 4-byte frames a buffer of 10 bytes
            // ends at offset 8, as 8 + 4 > 10. Testing for the exact end would leave it in front
            // with no frame to play, and the loop would not end.
            if (m_offset + frameBytes > h.bufferLength) {
                m_queue.pop_front();
                m_offset = 0;
                HandBack(m_target, h, kMmWomDone);
            }
        }
        return played;
    }
    void Lose()
    {
        while (!m_queue.empty()) {
            WaveHeader* h = m_queue.front();
            m_queue.pop_front();
            HandBack(m_target, *h, kMmWomDone, kMmNoDriver);
        }
        // Stays set for the life of this object: TakeFailure then turns down writes until a new
        // device is opened.
        m_lost = true;
    }
    bool Paused() const { return m_paused; }
    int Queued() const { return static_cast<int>(m_queue.size()); }
    bool Lost() const { return m_lost; }

private:
    DeviceStatus Set(const char* call, bool paused)
    {
        DeviceStatus status;
        if (m_system.TakeFailure(call, status)) return status;
        m_system.Log(call);
        m_paused = paused;
        return {};
    }

    CVirtualDeviceSystem& m_system;
    IDeviceEventTarget& m_target;
    DeviceFormat m_format;
    std::deque<WaveHeader*> m_queue;
    uint32_t m_offset = 0;
    bool m_paused = false;
    bool m_lost = false;
};

class CVirtualDeviceSystem::In final : public IWaveIn {
public:
    In(CVirtualDeviceSystem& system, IDeviceEventTarget& target, const DeviceFormat& format)
        : m_system(system), m_target(target), m_format(format)
    {
    }
    ~In() override { m_system.Detach(this); }

    DeviceStatus AddBuffer(WaveHeader& header) override
    {
        DeviceStatus status;
        if (m_system.TakeFailure("add", status)) return status;
        m_system.Log("add");
        header.done = false;
        // Advance uses bytesRecorded as its fill position, so a reused buffer has to start at 0.
        header.bytesRecorded = 0;
        m_queue.push_back(&header);
        return {};
    }
    DeviceStatus Start() override
    {
        DeviceStatus status;
        if (m_system.TakeFailure("start", status)) return status;
        m_system.Log("start");
        m_started = true;
        return {};
    }
    DeviceStatus Stop() override
    {
        m_system.Log("stop");
        m_started = false;
        // Only the front buffer can be partly filled, and it goes back with what it has. Empty
        // ones stay queued for the next Start.
        if (!m_queue.empty() && m_queue.front()->bytesRecorded > 0) {
            WaveHeader* h = m_queue.front();
            m_queue.pop_front();
            HandBack(m_target, *h, kMmWimData);
        }
        return {};
    }
    DeviceStatus Reset() override
    {
        m_system.Log("reset-in");
        m_started = false;
        while (!m_queue.empty()) {
            WaveHeader* h = m_queue.front();
            m_queue.pop_front();
            HandBack(m_target, *h, kMmWimData);
        }
        return {};
    }
    DeviceStatus Close() override
    {
        m_system.Log("close-in");
        m_system.Detach(this);
        return {};
    }

    // Fills buffers in order and returns fewer frames than asked when they run out: one buffer of
    // 200 frames and Advance(300) give 200. The other 100 are not drawn from the signal, so the
    // next buffer continues without a gap.
    int Advance(int frames)
    {
        const int frameBytes = m_format.BlockAlign();
        int captured = 0;
        while (captured < frames && m_started && !m_queue.empty()) {
            WaveHeader& h = *m_queue.front();
            const uint32_t filled = h.bytesRecorded;
            const int room = static_cast<int>((h.bufferLength - filled) / frameBytes);
            const int take = std::min(room, frames - captured);
            m_system.FillInput(h.data.get() + filled, take * frameBytes);
            h.bytesRecorded = filled + static_cast<uint32_t>(take * frameBytes);
            captured += take;
            if (h.bytesRecorded + frameBytes > h.bufferLength) {
                m_queue.pop_front();
                HandBack(m_target, h, kMmWimData);
            }
        }
        return captured;
    }
    int Queued() const { return static_cast<int>(m_queue.size()); }

private:
    CVirtualDeviceSystem& m_system;
    IDeviceEventTarget& m_target;
    DeviceFormat m_format;
    std::deque<WaveHeader*> m_queue;
    bool m_started = false;
};

CVirtualDeviceSystem::CVirtualDeviceSystem() = default;

CVirtualDeviceSystem::~CVirtualDeviceSystem() = default;

// -1 passes even when count is 0. With a count of 2, devices -1, 0 and 1 are accepted and 2 is
// refused.
static DeviceStatus CheckDevice(int device, int count, const char* kind)
{
    if (device >= -1 && device < count) return {};
    return {kMmBadDeviceId, Format("The %s device %d does not exist (%d devices are listed). "
                                   "Choose another device in the preferences.",
                                   kind, device, count)};
}

DeviceStatus CVirtualDeviceSystem::OpenOutput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                              std::unique_ptr<IWaveOut>& out)
{
    DeviceStatus status;
    if (TakeFailure("open-out", status)) return status;
    if (status = CheckDevice(device, m_outputs, "playback"); !status) return status;
    // One playback device at a time, since m_out can follow only one. The last format and device
    // change only when the open succeeds.
    if (m_out) return {kMmAllocated, "The virtual playback device is already in use."};
    Log("open-out");
    m_lastFormat = format;
    m_lastDevice = device;
    auto o = std::make_unique<Out>(*this, target, format);
    m_out = o.get();
    out = std::move(o);
    return {};
}

DeviceStatus CVirtualDeviceSystem::OpenInput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                             std::unique_ptr<IWaveIn>& in)
{
    DeviceStatus status;
    if (TakeFailure("open-in", status)) return status;
    if (status = CheckDevice(device, m_inputs, "recording"); !status) return status;
    if (m_in) return {kMmAllocated, "The virtual recording device is already in use."};
    Log("open-in");
    m_lastFormat = format;
    m_lastDevice = device;
    // Each newly opened input hears the signal from its beginning.
    m_inputOffset = 0;
    auto i = std::make_unique<In>(*this, target, format);
    m_in = i.get();
    in = std::move(i);
    return {};
}

std::vector<DeviceInfo> CVirtualDeviceSystem::OutputDevices()
{
    std::vector<DeviceInfo> list;
    for (int i = 0; i < m_outputs; ++i) list.push_back({i, Format("Virtual Output %d", i + 1), Format("virtual-out-%d", i)});
    return list;
}

std::vector<DeviceInfo> CVirtualDeviceSystem::InputDevices()
{
    std::vector<DeviceInfo> list;
    for (int i = 0; i < m_inputs; ++i) list.push_back({i, Format("Virtual Input %d", i + 1), Format("virtual-in-%d", i)});
    return list;
}

int CVirtualDeviceSystem::AdvanceOutput(int frames) { return m_out ? m_out->Advance(frames) : 0; }

// Works in steps of at most 4096 frames and looks at the queue again after each, so maxFrames
// 10000 gives 4096, 4096 and 1808 if enough is queued. A pass that plays nothing ends the loop.
int CVirtualDeviceSystem::AdvanceOutputUntilIdle(int maxFrames)
{
    int total = 0;
    while (m_out && m_out->Queued() > 0 && !m_out->Paused() && total < maxFrames) {
        const int n = m_out->Advance(std::min(4096, maxFrames - total));
        if (n == 0) break;
        total += n;
    }
    return total;
}

int CVirtualDeviceSystem::AdvanceInput(int frames) { return m_in ? m_in->Advance(frames) : 0; }

int CVirtualDeviceSystem::CountCalls(const std::string& name) const
{
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), name));
}

// Scripted failures, queued buffers and the input offset are kept.
void CVirtualDeviceSystem::ClearRecord()
{
    m_written.clear();
    m_played.clear();
    m_calls.clear();
}

bool CVirtualDeviceSystem::OutputPaused() const { return m_out && m_out->Paused(); }
int CVirtualDeviceSystem::QueuedOutputBuffers() const { return m_out ? m_out->Queued() : 0; }
int CVirtualDeviceSystem::QueuedInputBuffers() const { return m_in ? m_in->Queued() : 0; }

// Entries for the same call are used up in the order added. A name that is not passed to
// TakeFailure, such as "stop" or "reset", stays in the list without effect.
void CVirtualDeviceSystem::FailNext(const std::string& call, DeviceStatus status) { m_failures.emplace_back(call, std::move(status)); }

void CVirtualDeviceSystem::LoseOutputDevice()
{
    if (m_out) m_out->Lose();
}

void CVirtualDeviceSystem::SetDeviceCount(int outputs, int inputs)
{
    m_outputs = outputs;
    m_inputs = inputs;
}

bool CVirtualDeviceSystem::TakeFailure(const std::string& call, DeviceStatus& status)
{
    // A lost device is checked before the scripted failures, so it does not use up a scripted
    // "write" failure.
    if (call == "write" && m_out && m_out->Lost()) {
        status = {kMmNoDriver, kPlaybackLostText};
        return true;
    }
    for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
        if (it->first == call) {
            status = it->second;
            m_failures.erase(it);
            return true;
        }
    }
    return false;
}

void CVirtualDeviceSystem::Detach(Out* out)
{
    // An older Out may be destroyed after a new one was opened; the comparison keeps it from
    // detaching its successor.
    if (m_out == out) m_out = nullptr;
}

void CVirtualDeviceSystem::Detach(In* in)
{
    if (m_in == in) m_in = nullptr;
}

// Without a signal the input is silence, which is 0x80 in unsigned 8-bit samples and 0 in wider
// ones. The offset counts bytes and runs on across buffers.
void CVirtualDeviceSystem::FillInput(uint8_t* data, int bytes)
{
    if (m_signal) m_signal(m_inputOffset, data, bytes);
    else std::memset(data, m_lastFormat.bitsPerSample == 8 ? 0x80 : 0, static_cast<size_t>(bytes));
    m_inputOffset += bytes;
}

} // namespace velar
