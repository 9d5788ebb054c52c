/*
 * Records from a sound server source into buffers the deck queues with AddBuffer. Connect creates
 * a corked stream and Start uncorks it; from then on OnRead passes the server's fragments to Take,
 * which fills the front buffer and posts it back as kMmWimData when full. Stop returns a partly
 * filled buffer, Reset returns them all, and Close ends the stream. Callbacks run on the main
 * loop's thread with its lock held, and the public methods take the same lock around the queue and
 * flags.
 */
#include "audio/PulseWaveIn.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>

#include "audio/DeviceEvents.h"
#include "audio/PulseDeviceSystem.h"
#include "base/TextFormat.h"

namespace velar {

CPulseWaveIn::CPulseWaveIn(CPulseDeviceSystem& system, IDeviceEventTarget& target, const DeviceFormat& format)
    : m_system(system), m_target(target), m_format(format)
{
}

CPulseWaveIn::~CPulseWaveIn() { Close(); }

DeviceStatus CPulseWaveIn::Connect(const std::string& source)
{
    const pa_sample_spec sampleFormat = PulseSampleFormat(m_format);
    if (!pa_sample_spec_valid(&sampleFormat)) return {kMmBadFormat, "The sound server cannot record " + DeviceFormatText(m_format) + "."};
    PulseLock lock(m_system.Loop());
    m_stream = pa_stream_new(m_system.Context(), "Velar Studio recording", &sampleFormat, nullptr);
    if (!m_stream) return {kMmNoMem, "The sound server refused a recording stream: " + m_system.LastError() + "."};
    pa_stream_set_state_callback(m_stream, OnState, this);
    pa_stream_set_read_callback(m_stream, OnRead, this);
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    // Asks for fragments of about 20 ms, cut to whole frames. At 44100 Hz, 16-bit stereo that is
    // 882 frames of 4 bytes, or 3528 bytes. The fields set to -1 are left to the server.
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(20000, &sampleFormat)) / m_format.BlockAlign() * m_format.BlockAlign();
    int flags = PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY;
    // A source chosen by name must not be moved to another device by the server; the default one
    // may be.
    if (!source.empty()) flags |= PA_STREAM_DONT_MOVE;
    if (pa_stream_connect_record(m_stream, source.empty() ? nullptr : source.c_str(), &attr,
                                 static_cast<pa_stream_flags_t>(flags)) < 0) {
        const std::string error = m_system.LastError();
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        return {kMmBadDeviceId, "The sound server could not open the recording device: " + error + "."};
    }
    // The stream is passed by reference and becomes null on failure, so a later Close has nothing
    // to do.
    return AwaitStreamReady(m_system, m_stream, "recording", source, m_format);
}

void CPulseWaveIn::OnState(pa_stream* s, void* user)
{
    auto* self = static_cast<CPulseWaveIn*>(user);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        // Once set, this makes AddBuffer refuse further buffers, which no callback would ever fill
        // or return.
        self->m_failed = true;
        while (!self->m_queue.empty()) {
            WaveHeader* h = self->m_queue.front();
            self->m_queue.pop_front();
            self->HandBack(*h, kMmNoDriver);
        }
    }
}

void CPulseWaveIn::OnRead(pa_stream* s, size_t, void* user)
{
    auto* self = static_cast<CPulseWaveIn*>(user);
    while (pa_stream_readable_size(s) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
        // With zero bytes there is nothing to drop, so the loop leaves without pa_stream_drop.
        // Every other successful peek needs its drop, or the next peek would return the same
        // fragment.
        if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0) return;
        // A hole in the stream (data == nullptr) is silence of that length.
        if (self->m_started) self->Take(static_cast<const uint8_t*>(data), bytes);
        // Dropped even when recording is not started, so old sound does not turn up in the first
        // buffer after Start.
        pa_stream_drop(s);
    }
}

// Spreads one fragment over as many buffers as it needs: with 1000 bytes left in the front buffer,
// a fragment of 3528 fills it and puts 2528 into the next. A null data pointer writes silence,
// which is 0x80 for unsigned 8-bit samples and 0 for signed ones.
void CPulseWaveIn::Take(const uint8_t* data, size_t bytes)
{
    const uint8_t silence = m_format.bitsPerSample == 8 ? 0x80 : 0;
    while (bytes > 0) {
        if (m_queue.empty()) {
            m_overrun += static_cast<int64_t>(bytes);
            return;
        }
        WaveHeader& h = *m_queue.front();
        const uint32_t filled = h.bytesRecorded;
        // The subtraction cannot wrap, because a buffer leaves the queue as soon as it is full.
        const size_t n = std::min<size_t>(bytes, h.bufferLength - filled);
        if (data) std::memcpy(h.data.get() + filled, data, n);
        else std::memset(h.data.get() + filled, silence, n);
        h.bytesRecorded = filled + static_cast<uint32_t>(n);
        if (data) data += n;
        bytes -= n;
        if (h.bytesRecorded >= h.bufferLength) {
            m_queue.pop_front();
            HandBack(h, 0);
        }
    }
}

// The header's fields are set before the event is posted, so the receiver finds them complete.
// Callers take the header off the queue first.
void CPulseWaveIn::HandBack(WaveHeader& header, unsigned error)
{
    header.error = error;
    header.done = true;
    m_target.Post(DeviceEvent{kMmWimData, header.user, &header, header.session});
}

DeviceStatus CPulseWaveIn::AddBuffer(WaveHeader& header)
{
    if (!m_stream) return {kMmInvalidHandle, "The recording stream is closed."};
    PulseLock lock(m_system.Loop());
    if (m_failed) return {kMmNoDriver, "The recording device went away. Check that the sound server is running."};
    header.done = false;
    header.bytesRecorded = 0;
    // Only the pointer is queued, so the header and its data must stay alive until handed back or
    // until Close.
    m_queue.push_back(&header);
    return {};
}

DeviceStatus CPulseWaveIn::Start()
{
    if (!m_stream) return {kMmInvalidHandle, "The recording stream is closed."};
    PulseLock lock(m_system.Loop());
    m_started = true;
    // Releasing the operation does not cancel it; the request still goes out and its completion is
    // not waited for.
    if (pa_operation* op = pa_stream_cork(m_stream, 0, nullptr, nullptr)) pa_operation_unref(op);
    return {};
}

DeviceStatus CPulseWaveIn::Stop()
{
    if (!m_stream) return {};
    PulseLock lock(m_system.Loop());
    m_started = false;
    if (pa_operation* op = pa_stream_cork(m_stream, 1, nullptr, nullptr)) pa_operation_unref(op);
    // Only the front buffer can be partly filled. It goes back with the bytes it holds, while
    // empty ones stay queued for the next Start.
    if (!m_queue.empty() && m_queue.front()->bytesRecorded > 0) {
        WaveHeader* h = m_queue.front();
        m_queue.pop_front();
        HandBack(*h, 0);
    }
    return {};
}

// Returns every buffer, even empty ones, with error 0. The stream is not corked here, but with
// m_started cleared OnRead discards what still arrives.
DeviceStatus CPulseWaveIn::Reset()
{
    if (!m_stream) return {};
    PulseLock lock(m_system.Loop());
    m_started = false;
    while (!m_queue.empty()) {
        WaveHeader* h = m_queue.front();
        m_queue.pop_front();
        HandBack(*h, 0);
    }
    return {};
}

DeviceStatus CPulseWaveIn::Close()
{
    if (!m_stream) return {};
    PulseLock lock(m_system.Loop());
    // Buffers still queued are forgotten without an event, so a caller that wants them back must
    // call Reset first.
    m_queue.clear();
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    return {};
}

} // namespace velar
