#include "audio/PortAudioWaveOut.h"

#include <portaudio.h>

#include <algorithm>

#include "audio/DeviceEvents.h"
#include "audio/PortAudioDeviceSystem.h"

namespace velar {

namespace {
constexpr unsigned long kChunkFrames = 256;
}

CPortAudioWaveOut::CPortAudioWaveOut(IDeviceEventTarget& target, const DeviceFormat& format) : m_target(target), m_format(format) {}

CPortAudioWaveOut::~CPortAudioWaveOut() { Close(); }

DeviceStatus CPortAudioWaveOut::Open(int deviceIndex)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(deviceIndex);
    PaStreamParameters params{};
    params.device = deviceIndex;
    params.channelCount = m_format.channels;
    params.sampleFormat = m_format.bitsPerSample == 8 ? paUInt8 : paInt16;
    params.suggestedLatency = info ? info->defaultLowOutputLatency : 0.05;
    PaStream* stream = nullptr;
    PaError err = Pa_OpenStream(&stream, nullptr, &params, m_format.samplesPerSec, paFramesPerBufferUnspecified, paNoFlag,
                                nullptr, nullptr);
    if (err == paNoError) {
        err = Pa_StartStream(stream);
        if (err != paNoError) Pa_CloseStream(stream);
    }
    if (err != paNoError) return PortAudioOpenError(err, m_format, "playback");
    m_stream = stream;
    m_worker = std::thread([this] { Run(); });
    return {};
}

void CPortAudioWaveOut::Run()
{
    const uint32_t frameBytes = static_cast<uint32_t>(m_format.BlockAlign());
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closing || (!m_paused && !m_queue.empty()); });
        if (m_closing) break;
        WaveHeader* h = m_queue.front();
        const uint32_t left = h->bufferLength - m_offset;
        const uint32_t bytes = std::min<uint32_t>(left, kChunkFrames * frameBytes);
        const uint8_t* data = h->data.get() + m_offset;
        m_busy = true;
        lock.unlock();
        // Underflow only means silence went out in between; the write itself still counts.
        Pa_WriteStream(static_cast<PaStream*>(m_stream), data, bytes / frameBytes);
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
        if (m_queue.empty() || m_queue.front() != h) continue; // reset meanwhile
        m_offset += bytes;
        if (m_offset + frameBytes > h->bufferLength) {
            m_queue.pop_front();
            m_offset = 0;
            HandBack(*h);
        }
    }
}

void CPortAudioWaveOut::WaitIdle(std::unique_lock<std::mutex>& lock)
{
    m_idle.wait(lock, [this] { return !m_busy; });
}

void CPortAudioWaveOut::HandBack(WaveHeader& header)
{
    header.done = true;
    m_target.Post(DeviceEvent{kMmWomDone, header.user, &header, header.session});
}

DeviceStatus CPortAudioWaveOut::Write(WaveHeader& header)
{
    if (!m_stream) return {kMmInvalidHandle, "The playback stream is closed."};
    std::lock_guard lock(m_mutex);
    header.done = false;
    m_queue.push_back(&header);
    m_wake.notify_all();
    return {};
}

DeviceStatus CPortAudioWaveOut::Pause()
{
    std::lock_guard lock(m_mutex);
    m_paused = true;
    return {};
}

DeviceStatus CPortAudioWaveOut::Restart()
{
    std::lock_guard lock(m_mutex);
    m_paused = false;
    m_wake.notify_all();
    return {};
}

DeviceStatus CPortAudioWaveOut::Reset()
{
    std::unique_lock lock(m_mutex);
    WaitIdle(lock);
    // Nothing was cut short when the queue had run out: let the device play its tail.
    m_drain = m_queue.empty();
    for (WaveHeader* h : m_queue) HandBack(*h);
    m_queue.clear();
    m_offset = 0;
    return {};
}

DeviceStatus CPortAudioWaveOut::Close()
{
    if (!m_stream) return {};
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_wake.notify_all();
    }
    if (m_worker.joinable()) m_worker.join();
    {
        std::lock_guard lock(m_mutex);
        if (!m_queue.empty()) m_drain = false;
        for (WaveHeader* h : m_queue) HandBack(*h);
        m_queue.clear();
    }
    auto* stream = static_cast<PaStream*>(m_stream);
    m_stream = nullptr;
    if (m_drain) Pa_StopStream(stream);
    else Pa_AbortStream(stream);
    const PaError err = Pa_CloseStream(stream);
    if (err != paNoError) return {kMmErrorGeneric, std::string("PortAudio could not close the playback stream: ") + Pa_GetErrorText(err) + "."};
    return {};
}

} // namespace velar
