/*
 * Streams a deck's buffers to the sound server and, in normal play, returns each once its last
 * byte has been heard. Write queues to m_pending, Feed copies from there into the stream, and a
 * fully copied buffer moves to m_sent with its end position, which a repeating timer compares with
 * the stream's clock. Callbacks and timer run on the main loop's thread with its lock held; the
 * public calls take the same lock, which guards both queues.
 */
#include "audio/PulseWaveOut.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "audio/DeviceEvents.h"
#include "audio/PulseDeviceSystem.h"
#include "base/TextFormat.h"

namespace velar {

namespace {
// Often enough that a returned buffer is refilled well before the ring runs dry.
constexpr pa_usec_t kCheckInterval = 5000;
} // namespace

CPulseWaveOut::CPulseWaveOut(CPulseDeviceSystem& system, IDeviceEventTarget& target, const DeviceFormat& format)
    : m_system(system), m_target(target), m_format(format)
{
}

CPulseWaveOut::~CPulseWaveOut() { Close(); }

DeviceStatus CPulseWaveOut::Connect(const std::string& sink)
{
    const pa_sample_spec sampleFormat = PulseSampleFormat(m_format);
    if (!pa_sample_spec_valid(&sampleFormat))
        return {kMmBadFormat, "The sound server cannot play " + DeviceFormatText(m_format) + ". Convert the sound first."};
    PulseLock lock(m_system.Loop());
    m_stream = pa_stream_new(m_system.Context(), "Velar Studio playback", &sampleFormat, nullptr);
    if (!m_stream) return {kMmNoMem, "The sound server refused a playback stream: " + m_system.LastError() + "."};
    pa_stream_set_state_callback(m_stream, OnState, this);
    pa_stream_set_write_callback(m_stream, OnWrite, this);
    pa_stream_set_underflow_callback(m_stream, OnUnderflow, this);

    // A short server buffer keeps the ring of the deck in charge of what is ahead.
    const uint32_t frameBytes = static_cast<uint32_t>(m_format.BlockAlign());
    // 20 ms cut to whole frames: 44100 Hz, 16-bit, stereo gives 882 frames or 3528 bytes, so the
    // target of three chunks below is 10584 bytes, about 60 ms.
    const uint32_t chunk = static_cast<uint32_t>(pa_usec_to_bytes(20000, &sampleFormat)) / frameBytes * frameBytes;
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = chunk * 3;
    // One frame is enough to start. With the server's default prebuffer, a sound shorter than the
    // target length would sit unplayed.
    attr.prebuf = frameBytes;
    attr.minreq = chunk;
    attr.fragsize = static_cast<uint32_t>(-1);
    int flags = PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY;
    // A device chosen by name stays on it; when it goes, the stream fails and the user is told.
    if (!sink.empty()) flags |= PA_STREAM_DONT_MOVE;
    if (pa_stream_connect_playback(m_stream, sink.empty() ? nullptr : sink.c_str(), &attr,
                                   static_cast<pa_stream_flags_t>(flags), nullptr, nullptr) < 0) {
        const std::string error = m_system.LastError();
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        return {kMmBadDeviceId, "The sound server could not open the playback device: " + error + "."};
    }
    // On failure the helper has already freed the stream and set m_stream to null, so there is
    // nothing to undo here.
    if (DeviceStatus status = AwaitStreamReady(m_system, m_stream, "playback", sink, m_format); !status) return status;
    m_corked = true;
    ArmTimer();
    return {};
}

// A time event fires once, so OnTimer calls this again after each check; later calls move the same
// event 5 ms ahead instead of creating another.
void CPulseWaveOut::ArmTimer()
{
    pa_context* c = m_system.Context();
    if (m_timer) pa_context_rttime_restart(c, m_timer, pa_rtclock_now() + kCheckInterval);
    else m_timer = pa_context_rttime_new(c, pa_rtclock_now() + kCheckInterval, OnTimer, this);
}

void CPulseWaveOut::OnTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user)
{
    auto* self = static_cast<CPulseWaveOut*>(user);
    self->HandBackPlayed();
    self->ArmTimer();
}

void CPulseWaveOut::OnState(pa_stream* s, void* user)
{
    auto* self = static_cast<CPulseWaveOut*>(user);
    const pa_stream_state_t state = pa_stream_get_state(s);
    // Both states are final. m_failed makes Write refuse new buffers, and the queued ones go back
    // with an error so the deck does not wait for them.
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        self->m_failed = true;
        self->HandBackAll(kMmNoDriver);
    }
}

void CPulseWaveOut::OnWrite(pa_stream*, size_t bytes, void* user) { static_cast<CPulseWaveOut*>(user)->Feed(bytes); }

void CPulseWaveOut::OnUnderflow(pa_stream*, void* user)
{
    // The server ran dry: whatever it was given has been heard.
    auto* self = static_cast<CPulseWaveOut*>(user);
    if (!self->m_pending.empty()) return;
    while (!self->m_sent.empty()) {
        WaveHeader* h = self->m_sent.front().header;
        self->m_sent.pop_front();
        self->HandBack(*h, 0);
    }
}

// A buffer may be split over several calls, with offset marking where to go on. With room for 5000
// bytes and two pending buffers of 4000, the first moves to m_sent and the second stays in front
// at offset 1000.
void CPulseWaveOut::Feed(size_t bytes)
{
    while (bytes > 0 && !m_pending.empty()) {
        Pending& p = m_pending.front();
        const size_t n = std::min<size_t>(bytes, p.header->bufferLength - p.offset);
        // Without a free callback the library copies the bytes. If it refuses them, offset and
        // m_written are untouched, so a later call resumes at the same byte.
        if (pa_stream_write(m_stream, p.header->data.get() + p.offset, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        p.offset += static_cast<uint32_t>(n);
        bytes -= n;
        m_written += static_cast<int64_t>(n);
        if (p.offset >= p.header->bufferLength) {
            m_sent.push_back({p.header, m_written});
            m_pending.pop_front();
        }
    }
}

void CPulseWaveOut::HandBackPlayed()
{
    if (!m_stream || m_sent.empty()) return;
    pa_usec_t usec = 0;
    if (pa_stream_get_time(m_stream, &usec) < 0) return;
    const pa_sample_spec sampleFormat = PulseSampleFormat(m_format);
    const int64_t played = static_cast<int64_t>(pa_usec_to_bytes(usec, &sampleFormat));
    // Ends only grow along m_sent, so the first one still ahead of the clock stops the search:
    // with ends 4000 and 8000 and 5000 bytes played, only the first buffer goes back.
    while (!m_sent.empty() && m_sent.front().end <= played) {
        WaveHeader* h = m_sent.front().header;
        m_sent.pop_front();
        HandBack(*h, 0);
    }
}

void CPulseWaveOut::HandBack(WaveHeader& header, unsigned error)
{
    header.error = error;
    header.done = true;
    m_target.Post(DeviceEvent{kMmWomDone, header.user, &header, header.session});
}

void CPulseWaveOut::HandBackAll(unsigned error)
{
    for (const Sent& s : m_sent) HandBack(*s.header, error);
    for (const Pending& p : m_pending) HandBack(*p.header, error);
    m_sent.clear();
    m_pending.clear();
}

DeviceStatus CPulseWaveOut::Write(WaveHeader& header)
{
    if (!m_stream) return {kMmInvalidHandle, "The playback stream is closed."};
    PulseLock lock(m_system.Loop());
    if (m_failed) return {kMmNoDriver, kPlaybackLostText};
    header.done = false;
    m_pending.push_back({&header, 0});
    // The server may have asked for data while m_pending was empty, so the room is filled at once.
    // If the size cannot be read, the buffer waits for OnWrite.
    if (const size_t room = pa_stream_writable_size(m_stream); room != static_cast<size_t>(-1)) Feed(room);
    return {};
}

void CPulseWaveOut::Cork(bool cork)
{
    // m_corked starts true to match PA_STREAM_START_CORKED. The request is sent without waiting
    // for the reply; the unref gives up only our handle on it.
    if (m_corked == cork) return;
    m_corked = cork;
    if (pa_operation* op = pa_stream_cork(m_stream, cork ? 1 : 0, nullptr, nullptr)) pa_operation_unref(op);
}

DeviceStatus CPulseWaveOut::Pause()
{
    if (!m_stream) return {kMmInvalidHandle, "The playback stream is closed."};
    PulseLock lock(m_system.Loop());
    Cork(true);
    return {};
}

DeviceStatus CPulseWaveOut::Restart()
{
    if (!m_stream) return {kMmInvalidHandle, "The playback stream is closed."};
    PulseLock lock(m_system.Loop());
    Cork(false);
    return {};
}

DeviceStatus CPulseWaveOut::Reset()
{
    if (!m_stream) return {};
    PulseLock lock(m_system.Loop());
    if (!m_failed) {
        if (pa_operation* op = pa_stream_flush(m_stream, nullptr, nullptr)) pa_operation_unref(op);
    }
    HandBackAll(0);
    return {};
}

DeviceStatus CPulseWaveOut::Close()
{
    if (!m_stream) return {};
    PulseLock lock(m_system.Loop());
    HandBackAll(0);
    if (m_timer) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_system.Loop());
        api->time_free(m_timer);
        m_timer = nullptr;
    }
    // The callbacks carry this object's address and the disconnect ends in PA_STREAM_TERMINATED,
    // so they are removed first; otherwise OnState could run on an object already destroyed.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    return {};
}

} // namespace velar
