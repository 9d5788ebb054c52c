/*
 * Turns the bytes a recording device delivers into filled buffers for the deck. AddBuffer queues
 * the deck's buffers, a worker thread copies the stream's ring into them in that order, and
 * HandBack posts each finished one to the event target. The queue is shared with the worker under
 * m_mutex. Open starts the worker, and Close ends it before closing the stream it reads.
 */
#include "audio/PortAudioWaveIn.h"

#include <algorithm>

#include "audio/DeviceEvents.h"

namespace velar {

CPortAudioWaveIn::CPortAudioWaveIn(IDeviceEventTarget& target, const DeviceFormat& format)
    : m_target(target), m_format(format), m_stream(CPortAudioStream::Direction::Input, format)
{
}

CPortAudioWaveIn::~CPortAudioWaveIn() { Close(); }

DeviceStatus CPortAudioWaveIn::Open(int deviceIndex)
{
    if (DeviceStatus status = m_stream.Open(deviceIndex, "recording"); !status) return status;
    m_worker = std::thread([this] { Run(); });
    return {};
}

void CPortAudioWaveIn::Drain()
{
    const uint32_t frameBytes = static_cast<uint32_t>(m_format.BlockAlign());
    while (!m_queue.empty() && m_stream.Available() > 0) {
        WaveHeader& h = *m_queue.front();
        const uint32_t filled = h.bytesRecorded;
        const size_t n = m_stream.Take(h.data.get() + filled, h.bufferLength - filled);
        h.bytesRecorded = filled + static_cast<uint32_t>(n);
        // A buffer is full when not one more whole frame fits: with 4-byte frames and a length of
        // 4098, 4096 recorded bytes finish it, since 4096 + 4 > 4098.
        if (h.bytesRecorded + frameBytes > h.bufferLength) {
            m_queue.pop_front();
            HandBack(h, 0);
        } else if (n == 0) {
            break;
        }
    }
}

void CPortAudioWaveIn::HandBackAllFailed()
{
    // What came in before the device went quiet is sound the user recorded; after it, nothing.
    if (!m_queue.empty() && m_queue.front()->bytesRecorded > 0) {
        WaveHeader* h = m_queue.front();
        m_queue.pop_front();
        HandBack(*h, 0);
    }
    for (WaveHeader* h : m_queue) HandBack(*h, kMmNoDriver);
    m_queue.clear();
}

void CPortAudioWaveIn::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        // Unlocked while waiting, so that AddBuffer, Stop and Close can get in; Close may have
        // done so, hence the second look at m_closing.
        lock.unlock();
        m_stream.WaitForCallback(CPortAudioStream::kWorkerSleep);
        lock.lock();
        if (m_closing) break;
        Drain();
        if (m_started && !m_lost && m_stream.DeviceLost()) {
            m_lost = true;
            HandBackAllFailed();
        }
    }
}

// The fields are set before Post, because the owning thread may read the header as soon as the
// event is queued.
void CPortAudioWaveIn::HandBack(WaveHeader& header, unsigned error)
{
    header.error = error;
    header.done = true;
    m_target.Post(DeviceEvent{kMmWimData, header.user, &header, header.session});
}

DeviceStatus CPortAudioWaveIn::AddBuffer(WaveHeader& header)
{
    if (!m_stream.IsOpen()) return {kMmInvalidHandle, "The recording stream is closed."};
    std::lock_guard lock(m_mutex);
    header.done = false;
    header.bytesRecorded = 0;
    // A buffer added after the device went quiet comes straight back failed.
    if (m_lost) HandBack(header, kMmNoDriver);
    else m_queue.push_back(&header);
    return {};
}

DeviceStatus CPortAudioWaveIn::Start()
{
    if (!m_stream.IsOpen()) return {kMmInvalidHandle, "The recording stream is closed."};
    if (DeviceStatus status = m_stream.Start(); !status) return status;
    std::lock_guard lock(m_mutex);
    m_started = true;
    return {};
}

DeviceStatus CPortAudioWaveIn::Stop()
{
    if (!m_stream.IsOpen()) return {};
    {
        std::lock_guard lock(m_mutex);
        // With m_started off, the worker does not take a deliberate stop for a lost device. Only a
        // partly filled front buffer goes back below; empty ones stay queued.
        m_started = false;
        Drain();
        if (!m_queue.empty() && m_queue.front()->bytesRecorded > 0) {
            WaveHeader* h = m_queue.front();
            m_queue.pop_front();
            HandBack(*h, 0);
        }
    }
    const DeviceStatus stopped = m_stream.Stop(false);
    return m_lost ? DeviceStatus{} : stopped;
}

DeviceStatus CPortAudioWaveIn::Reset()
{
    std::lock_guard lock(m_mutex);
    m_started = false;
    for (WaveHeader* h : m_queue) HandBack(*h, 0);
    m_queue.clear();
    return {};
}

DeviceStatus CPortAudioWaveIn::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_started = false;
    }
    // Once the worker has ended, the queue can be cleared without the lock. Buffers still in it
    // get no event here; Reset is the call that hands them back.
    if (m_worker.joinable()) m_worker.join();
    m_queue.clear();
    const DeviceStatus closed = m_stream.Close(false);
    // A device that went away was reported with its buffers; that it kept the stream is no news.
    return m_lost ? DeviceStatus{} : closed;
}

} // namespace velar
