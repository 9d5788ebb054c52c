/*
 * Carries audio bytes between PortAudio's callback and ordinary threads through a ring addressed
 * by growing byte counts. Open builds the shared state and the stream, and Start lets the
 * callbacks run. For playback Put advances head and the callback advances tail; for recording the
 * callback advances head and Take advances tail. Stop and Close run the device calls on a detached
 * thread with a deadline, and a stream that misses it is given up while that thread keeps the
 * state alive.
 */
#include "audio/PortAudioStream.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "audio/PortAudioDeviceSystem.h"
#include "base/TextFormat.h"

namespace velar {
namespace {

using Clock = std::chrono::steady_clock;

// Enough to ride out a busy machine: the sound server path keeps about as much queued.
constexpr double kLatencySeconds = 0.08;
// The ring holds about two seconds, so that the deck's buffers rarely wait for room.
constexpr size_t kRingSeconds = 2;

int64_t NowTicks() { return Clock::now().time_since_epoch().count(); }

// Set when a stop or close misses its deadline and not cleared again, since the device may still
// hold that stream.
std::atomic<bool> g_anyAbandoned{false};

} // namespace

// Everything the callback touches, shared so that a late device call still finds it after the
// CPortAudioStream is gone. head and tail are not wrapped: their difference is the fill level, and
// the mask turns them into ring indexes.
struct CPortAudioStream::State {
    PaStream* stream = nullptr;
    Direction direction = Direction::Output;
    size_t frameBytes = 1;
    uint8_t silence = 0;
    std::vector<uint8_t> ring;   // capacity a power of two
    size_t mask = 0;
    std::atomic<uint64_t> head{0}; // bytes ever put
    std::atomic<uint64_t> tail{0}; // bytes ever taken
    std::atomic<uint64_t> discardTo{0};
    std::atomic<uint64_t> overflowed{0};
    std::atomic<bool> paused{false};
    std::atomic<bool> running{false};
    std::atomic<bool> finished{false};
    std::atomic<int64_t> lastCallback{0};
    // Output: silence sent since the last sound, against what the device holds ahead of its DAC.
    std::atomic<uint64_t> silenceSinceSound{0};
    std::atomic<uint64_t> largestCallback{0};
    uint64_t latencyBytes = 0;
    std::atomic<bool> signalled{false};
    std::binary_semaphore wake{0};

    // Wakes WaitForCallback. A binary semaphore must not be released above one, so callbacks that
    // come before the waiter has woken find the flag set and release nothing.
    void Signal()
    {
        // At most one release stands: the waiter clears the flag after it woke.
        if (!signalled.exchange(true, std::memory_order_acq_rel)) wake.release();
    }

    // Copies in up to two pieces, so n must not exceed the ring size. With a ring of 8 bytes, from
    // = 14 and n = 4, at is 6 and first is 2: bytes 6 and 7 come first, then 0 and 1.
    void CopyOut(uint64_t from, uint8_t* to, size_t n) const
    {
        const size_t at = static_cast<size_t>(from) & mask;
        const size_t first = std::min(n, ring.size() - at);
        std::memcpy(to, ring.data() + at, first);
        std::memcpy(to + first, ring.data(), n - first);
    }

    void CopyIn(uint64_t at64, const uint8_t* from, size_t n)
    {
        const size_t at = static_cast<size_t>(at64) & mask;
        const size_t first = std::min(n, ring.size() - at);
        std::memcpy(ring.data() + at, from, first);
        std::memcpy(ring.data(), from + first, n - first);
    }

    static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* user)
    {
        auto& s = *static_cast<State*>(user);
        s.lastCallback.store(NowTicks(), std::memory_order_relaxed);
        const size_t bytes = frames * s.frameBytes;
        if (s.direction == Direction::Output) {
            auto* out = static_cast<uint8_t*>(output);
            // A pending Discard takes effect here, even while paused. Discard leaves just a mark
            // because the callback is the one writer of tail in playback.
            uint64_t tail = std::max(s.tail.load(std::memory_order_relaxed), s.discardTo.load(std::memory_order_acquire));
            size_t got = 0;
            if (!s.paused.load(std::memory_order_acquire)) {
                const uint64_t head = s.head.load(std::memory_order_acquire);
                got = std::min<size_t>(static_cast<size_t>(head - tail), bytes);
                got -= got % s.frameBytes;
                s.CopyOut(tail, out, got);
                tail += got;
            }
            std::memset(out + got, s.silence, bytes - got);
            // Published after the copy, because Put may overwrite those bytes once it sees the new
            // tail.
            s.tail.store(tail, std::memory_order_release);
            // Sound sits at the front of the block, so the count restarts with the silence behind
            // it: 4096 bytes with 1000 of sound give 3096, and a following empty callback makes it
            // 7192.
            if (got) s.silenceSinceSound.store(bytes - got, std::memory_order_relaxed);
            else s.silenceSinceSound.fetch_add(bytes, std::memory_order_relaxed);
            if (bytes > s.largestCallback.load(std::memory_order_relaxed)) s.largestCallback.store(bytes, std::memory_order_relaxed);
            if (got) s.Signal();
        } else {
            const uint64_t head = s.head.load(std::memory_order_relaxed);
            const size_t room = s.ring.size() - static_cast<size_t>(head - s.tail.load(std::memory_order_acquire));
            size_t n = std::min(bytes, room);
            n -= n % s.frameBytes;
            // PortAudio may pass no input; silence then takes its place, so the recording keeps
            // its length.
            if (input) s.CopyIn(head, static_cast<const uint8_t*>(input), n);
            else for (size_t i = 0; i < n; ++i) s.ring[(head + i) & s.mask] = s.silence;
            s.head.store(head + n, std::memory_order_release);
            if (n < bytes) s.overflowed.fetch_add(bytes - n, std::memory_order_relaxed);
            if (n) s.Signal();
        }
        return paContinue;
    }

    static void Finished(void* user)
    {
        auto& s = *static_cast<State*>(user);
        s.finished = true;
        s.Signal();
    }
};

CPortAudioStream::CPortAudioStream(Direction direction, const DeviceFormat& format) : m_direction(direction), m_format(format) {}

CPortAudioStream::~CPortAudioStream() { Close(false); }

DeviceStatus CPortAudioStream::Open(int deviceIndex, const char* what)
{
    auto state = std::make_shared<State>();
    state->direction = m_direction;
    state->frameBytes = static_cast<size_t>(std::max(1, m_format.BlockAlign()));
    state->silence = m_format.bitsPerSample == 8 ? 0x80 : 0;
    // Rounded up to a power of two so that a mask can wrap the positions. A rate of 176400 bytes a
    // second asks for 352800 and gets 524288.
    size_t capacity = 1;
    while (capacity < kRingSeconds * static_cast<size_t>(std::max(1, m_format.AvgBytesPerSec()))) capacity <<= 1;
    state->ring.assign(capacity, state->silence);
    state->mask = capacity - 1;

    const bool output = m_direction == Direction::Output;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(deviceIndex);
    PaStreamParameters params{};
    params.device = deviceIndex;
    params.channelCount = m_format.channels;
    params.sampleFormat = m_format.bitsPerSample == 8 ? paUInt8 : paInt16;
    const double high = info ? (output ? info->defaultHighOutputLatency : info->defaultHighInputLatency) : 0.0;
    params.suggestedLatency = std::max(high, kLatencySeconds);
    PaStream* stream = nullptr;
    // Frames per callback are left to the host: its own period is what it handles best.
    const PaError err = Pa_OpenStream(&stream, output ? nullptr : &params, output ? &params : nullptr, m_format.samplesPerSec,
                                      paFramesPerBufferUnspecified, paNoFlag, &State::Callback, state.get());
    if (err != paNoError) return PortAudioOpenError(err, m_format, what);
    Pa_SetStreamFinishedCallback(stream, &State::Finished);
    // Uses the latency PortAudio reports for the open stream, not the one asked for, cut to whole
    // frames: 0.125 s at 48000 Hz with 4-byte frames is 6000 frames, or 24000 bytes.
    if (const PaStreamInfo* opened = Pa_GetStreamInfo(stream); opened && output)
        state->latencyBytes = static_cast<uint64_t>(opened->outputLatency * m_format.samplesPerSec) * state->frameBytes;
    state->stream = stream;
    m_state = std::move(state);
    return {};
}

DeviceStatus CPortAudioStream::Start()
{
    if (!m_state) return {kMmInvalidHandle, "The stream is closed."};
    m_state->finished = false;
    // Set before the start, so that DeviceLost counts quiet time from now and not from an earlier
    // run.
    m_state->lastCallback = NowTicks();
    const PaError err = Pa_StartStream(m_state->stream);
    if (err != paNoError) return PortAudioOpenError(err, m_format, m_direction == Direction::Output ? "playback" : "recording");
    m_state->running = true;
    return {};
}

namespace {

// Runs a device call on a thread of its own and waits for it up to the deadline; a call that
// does not come back keeps state alive and is left to finish on its own.
bool WithDeadline(std::shared_ptr<CPortAudioStream::State> state, std::function<void(CPortAudioStream::State&)> call)
{
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the thread, because this function may return at the deadline while the thread
    // still has to lock the mutex and set the flag.
    auto done = std::make_shared<Done>();
    std::thread([state, call = std::move(call), done] {
        call(*state);
        std::lock_guard lock(done->mutex);
        done->done = true;
        done->cv.notify_all();
    }).detach();
    std::unique_lock lock(done->mutex);
    return done->cv.wait_for(lock, CPortAudioStream::kDeadline, [&] { return done->done; });
}

} // namespace

DeviceStatus CPortAudioStream::Stop(bool drain)
{
    // Clearing running first makes a second Stop do nothing and keeps DeviceLost from reporting
    // the end that follows as a loss.
    if (!m_state || !m_state->running.exchange(false)) return {};
    if (drain && m_direction == Direction::Output) {
        // Hosts drop the last period on a stop; the sound is out once the device has been sent
        // as much silence after it as it holds ahead of its DAC.
        State& s = *m_state;
        const auto until = Clock::now() + kDeadline;
        // With 24000 bytes of latency and callbacks of 4096, the wait ends once 28096 bytes of
        // silence have followed the sound. The ring must run empty for that, since a callback that
        // carries sound restarts the count.
        while (s.silenceSinceSound.load() < s.latencyBytes + s.largestCallback.load() && Clock::now() < until && !s.finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool answered = WithDeadline(m_state, [](State& s) {
        if (Pa_IsStreamStopped(s.stream) == 0) Pa_AbortStream(s.stream);
    });
    if (answered) return {};
    // The device holds the stream: it cannot be closed or reused.
    m_abandoned = true;
    g_anyAbandoned = true;
    return {kMmNoDriver, Format("The device did not stop within %lld seconds and was given up.",
                                static_cast<long long>(kDeadline.count() / 1000))};
}

DeviceStatus CPortAudioStream::Close(bool drain)
{
    if (!m_state) return {};
    // A stream given up by an earlier Stop was reported there, so Close neither tries nor reports
    // it again.
    DeviceStatus stopped = m_abandoned ? DeviceStatus{} : Stop(drain);
    std::shared_ptr<State> state = std::move(m_state);
    // The stuck call still has the stream, so Pa_CloseStream is not tried; the detached thread
    // holds its own reference to the state.
    if (m_abandoned || !stopped) {
        m_abandoned = false;
        return stopped;
    }
    // On the heap, because a close that misses the deadline may still write its result later.
    auto result = std::make_shared<PaError>(paNoError);
    const bool answered = WithDeadline(state, [result](State& s) { *result = Pa_CloseStream(s.stream); });
    if (!answered) g_anyAbandoned = true;
    if (!answered)
        return {kMmNoDriver, Format("The device did not close the stream within %lld seconds and was given up.",
                                    static_cast<long long>(kDeadline.count() / 1000))};
    if (*result != paNoError) return {kMmErrorGeneric, std::string("PortAudio could not close the stream: ") + Pa_GetErrorText(*result) + "."};
    return {};
}

bool CPortAudioStream::AnyAbandoned() { return g_anyAbandoned; }

// Needs an open stream, as m_state is used unchecked. It does not wait for room and may return 0;
// with 4-byte frames, a request for 1002 bytes copies at most 1000.
size_t CPortAudioStream::Put(const uint8_t* data, size_t n)
{
    State& s = *m_state;
    const uint64_t head = s.head.load(std::memory_order_relaxed);
    const uint64_t tail = std::max(s.tail.load(std::memory_order_acquire), s.discardTo.load(std::memory_order_relaxed));
    size_t room = s.ring.size() - static_cast<size_t>(head - tail);
    n = std::min(n, room);
    n -= n % s.frameBytes;
    s.CopyIn(head, data, n);
    s.head.store(head + n, std::memory_order_release);
    return n;
}

void CPortAudioStream::Discard()
{
    if (m_state) m_state->discardTo.store(m_state->head.load(std::memory_order_relaxed), std::memory_order_release);
}

void CPortAudioStream::SetPaused(bool paused)
{
    if (m_state) m_state->paused.store(paused, std::memory_order_release);
}

size_t CPortAudioStream::Take(uint8_t* data, size_t n)
{
    State& s = *m_state;
    const uint64_t tail = s.tail.load(std::memory_order_relaxed);
    n = std::min<size_t>(n, static_cast<size_t>(s.head.load(std::memory_order_acquire) - tail));
    n -= n % s.frameBytes;
    s.CopyOut(tail, data, n);
    s.tail.store(tail + n, std::memory_order_release);
    return n;
}

size_t CPortAudioStream::Available() const
{
    if (!m_state) return 0;
    return static_cast<size_t>(m_state->head.load(std::memory_order_acquire) - m_state->tail.load(std::memory_order_relaxed));
}

uint64_t CPortAudioStream::Overflowed() const { return m_state ? m_state->overflowed.load() : 0; }

// Discarded playback bytes count as moved too, since tail jumps over them; this keeps the count in
// step with the bytes put.
uint64_t CPortAudioStream::Moved() const
{
    if (!m_state) return 0;
    return m_direction == Direction::Output ? m_state->tail.load(std::memory_order_acquire) : m_state->head.load(std::memory_order_acquire);
}

void CPortAudioStream::WaitForCallback(std::chrono::milliseconds timeout)
{
    // Without a live stream nothing would signal, and returning at once would make the caller's
    // loop spin.
    if (!m_state || m_abandoned) {
        std::this_thread::sleep_for(timeout);
        return;
    }
    if (m_state->wake.try_acquire_for(timeout)) m_state->signalled.store(false, std::memory_order_release);
}

bool CPortAudioStream::DeviceLost() const
{
    if (!m_state) return false;
    const State& s = *m_state;
    if (!s.running) return false;
    if (s.finished) return true;
    const auto quiet = Clock::duration(NowTicks() - s.lastCallback.load(std::memory_order_relaxed));
    return quiet > kDeadline;
}

} // namespace velar
