/*
 * Plays the deck's buffers by copying them into the stream's ring and posts each one back once the
 * callback has taken its last byte. Write fills the ring at once as far as there is room; a worker
 * thread tops it up and finds the finished buffers. It does so by comparing two running byte
 * counts, what was put and what the callback moved. Queue and counts are used under m_mutex.
 */
#include "audio/PortAudioWaveOut.h"

#include "audio/DeviceEvents.h"

namespace velar {

CPortAudioWaveOut::CPortAudioWaveOut(IDeviceEventTarget& target, const DeviceFormat& format)
    : m_target(target), m_format(format), m_stream(CPortAudioStream::Direction::Output, format)
{
}

CPortAudioWaveOut::~CPortAudioWaveOut() { Close(); }

DeviceStatus CPortAudioWaveOut::Open(int deviceIndex)
{
    if (DeviceStatus status = m_stream.Open(deviceIndex, "playback"); !status) return status;
    // Paused before the start, the stream runs on silence, so buffers can be written ahead of
    // Restart.
    m_stream.SetPaused(true);
    if (DeviceStatus status = m_stream.Start(); !status) {
        m_stream.Close(false);
        return status;
    }
    m_worker = std::thread([this] { Run(); });
    return {};
}

void CPortAudioWaveOut::Feed()
{
    for (Queued& q : m_queue) {
        const uint32_t left = q.header->bufferLength - q.copied;
        if (left == 0) continue;
        const size_t n = m_stream.Put(q.header->data.get() + q.copied, left);
        q.copied += static_cast<uint32_t>(n);
        m_put += n;
        // With 4-byte frames, a 4098-byte buffer leaves 2 bytes after 4096 and is marked as
        // copied; with 4 or more left the ring is full, and the loop stops so that no later buffer
        // overtakes this one.
        if (q.copied < q.header->bufferLength) {
            // A partial frame at the end has no place in the ring; the rest waits for room.
            if (q.header->bufferLength - q.copied < static_cast<uint32_t>(m_format.BlockAlign())) q.copied = q.header->bufferLength;
            else break;
        }
        q.end = m_put;
    }
}

void CPortAudioWaveOut::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        lock.unlock();
        m_stream.WaitForCallback(CPortAudioStream::kWorkerSleep);
        lock.lock();
        if (m_closing) break;
        Feed();
        const uint64_t taken = m_stream.Moved();
        // The end mark is set only when a buffer is fully copied, so that is tested first. Two
        // buffers of 4096 bytes end at 4096 and 8192; with 5000 bytes taken, only the first goes
        // back.
        while (!m_queue.empty() && m_queue.front().copied == m_queue.front().header->bufferLength && m_queue.front().end <= taken) {
            WaveHeader* h = m_queue.front().header;
            m_queue.pop_front();
            HandBack(*h, 0);
        }
        // A paused or empty queue is not waiting for the device, so a loss is noted only when
        // buffers are stuck. From then on Write refuses new ones.
        if (!m_lost && !m_paused && !m_queue.empty() && m_stream.DeviceLost()) {
            m_lost = true;
            for (const Queued& q : m_queue) HandBack(*q.header, kMmNoDriver);
            m_queue.clear();
        }
    }
}

void CPortAudioWaveOut::HandBack(WaveHeader& header, unsigned error)
{
    header.error = error;
    header.done = true;
    m_target.Post(DeviceEvent{kMmWomDone, header.user, &header, header.session});
}

DeviceStatus CPortAudioWaveOut::Write(WaveHeader& header)
{
    if (!m_stream.IsOpen()) return {kMmInvalidHandle, "The playback stream is closed."};
    std::lock_guard lock(m_mutex);
    // The buffers handed back failed may not have reached the deck yet; it says the same then.
    if (m_lost) return {kMmNoDriver, kPlaybackLostText};
    header.done = false;
    m_queue.push_back({&header});
    Feed();
    return {};
}

DeviceStatus CPortAudioWaveOut::Pause()
{
    std::lock_guard lock(m_mutex);
    m_paused = true;
    m_stream.SetPaused(true);
    return {};
}

DeviceStatus CPortAudioWaveOut::Restart()
{
    std::lock_guard lock(m_mutex);
    m_paused = false;
    m_stream.SetPaused(false);
    return {};
}

DeviceStatus CPortAudioWaveOut::Reset()
{
    std::lock_guard lock(m_mutex);
    // Nothing was cut short when the queue had run out: the device may play its tail.
    m_drain = m_queue.empty();
    // Unplayed buffers go back with error 0, like played ones. The queue had to be looked at
    // before this, as it is empty afterwards.
    for (const Queued& q : m_queue) HandBack(*q.header, 0);
    m_queue.clear();
    m_stream.Discard();
    return {};
}

DeviceStatus CPortAudioWaveOut::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    if (m_worker.joinable()) m_worker.join();
    bool drain = m_drain;
    {
        std::lock_guard lock(m_mutex);
        // Buffers written since the last Reset are cut short here, so the device's tail is not
        // played out either.
        if (!m_queue.empty()) drain = false;
        for (const Queued& q : m_queue) HandBack(*q.header, 0);
        m_queue.clear();
    }
    // Draining a lost device would mean waiting for sound it no longer plays.
    const DeviceStatus closed = m_stream.Close(drain && !m_lost);
    // A device that went away was reported with its buffers; that it kept the stream is no news.
    return m_lost ? DeviceStatus{} : closed;
}

} // namespace velar
