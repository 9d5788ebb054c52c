#include "audio/PortAudioWaveIn.h"

#include <portaudio.h>

#include <algorithm>
#include <cstring>

#include "audio/DeviceEvents.h"
#include "audio/PortAudioDeviceSystem.h"

namespace velar {

namespace {
constexpr unsigned long kChunkFrames = 256;
}

CPortAudioWaveIn::CPortAudioWaveIn(IDeviceEventTarget& target, const DeviceFormat& format)
    : m_target(target), m_format(format), m_scratch(kChunkFrames * static_cast<size_t>(format.BlockAlign()))
{
}

CPortAudioWaveIn::~CPortAudioWaveIn() { Close(); }

DeviceStatus CPortAudioWaveIn::Open(int deviceIndex)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(deviceIndex);
    PaStreamParameters params{};
    params.device = deviceIndex;
    params.channelCount = m_format.channels;
    params.sampleFormat = m_format.bitsPerSample == 8 ? paUInt8 : paInt16;
    params.suggestedLatency = info ? info->defaultLowInputLatency : 0.05;
    PaStream* stream = nullptr;
    const PaError err = Pa_OpenStream(&stream, &params, nullptr, m_format.samplesPerSec, paFramesPerBufferUnspecified,
                                      paNoFlag, nullptr, nullptr);
    if (err != paNoError) return PortAudioOpenError(err, m_format, "recording");
    m_stream = stream;
    m_worker = std::thread([this] { Run(); });
    return {};
}

void CPortAudioWaveIn::Run()
{
    const uint32_t frameBytes = static_cast<uint32_t>(m_format.BlockAlign());
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closing || m_started; });
        if (m_closing) break;
        m_busy = true;
        lock.unlock();
        // Overflow only means some input was lost before this read; what it returns is good.
        Pa_ReadStream(static_cast<PaStream*>(m_stream), m_scratch.data(), kChunkFrames);
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
        const uint8_t* data = m_scratch.data();
        uint32_t bytes = kChunkFrames * frameBytes;
        while (bytes > 0 && !m_queue.empty()) {
            WaveHeader& h = *m_queue.front();
            const uint32_t filled = h.bytesRecorded;
            const uint32_t n = std::min(bytes, h.bufferLength - filled);
            std::memcpy(h.data.get() + filled, data, n);
            h.bytesRecorded = filled + n;
            data += n;
            bytes -= n;
            if (h.bytesRecorded + frameBytes > h.bufferLength) {
                m_queue.pop_front();
                HandBack(h);
            }
        }
    }
}

void CPortAudioWaveIn::HandBack(WaveHeader& header)
{
    header.done = true;
    m_target.Post(DeviceEvent{kMmWimData, header.user, &header, header.session});
}

DeviceStatus CPortAudioWaveIn::AddBuffer(WaveHeader& header)
{
    if (!m_stream) return {kMmInvalidHandle, "The recording stream is closed."};
    std::lock_guard lock(m_mutex);
    header.done = false;
    header.bytesRecorded = 0;
    m_queue.push_back(&header);
    return {};
}

DeviceStatus CPortAudioWaveIn::Start()
{
    if (!m_stream) return {kMmInvalidHandle, "The recording stream is closed."};
    const PaError err = Pa_StartStream(static_cast<PaStream*>(m_stream));
    if (err != paNoError) return PortAudioOpenError(err, m_format, "recording");
    std::lock_guard lock(m_mutex);
    m_started = true;
    m_wake.notify_all();
    return {};
}

DeviceStatus CPortAudioWaveIn::Stop()
{
    if (!m_stream) return {};
    std::unique_lock lock(m_mutex);
    m_started = false;
    m_idle.wait(lock, [this] { return !m_busy; });
    if (!m_queue.empty() && m_queue.front()->bytesRecorded > 0) {
        WaveHeader* h = m_queue.front();
        m_queue.pop_front();
        HandBack(*h);
    }
    lock.unlock();
    Pa_StopStream(static_cast<PaStream*>(m_stream));
    return {};
}

DeviceStatus CPortAudioWaveIn::Reset()
{
    if (!m_stream) return {};
    std::unique_lock lock(m_mutex);
    m_started = false;
    m_idle.wait(lock, [this] { return !m_busy; });
    for (WaveHeader* h : m_queue) HandBack(*h);
    m_queue.clear();
    return {};
}

DeviceStatus CPortAudioWaveIn::Close()
{
    if (!m_stream) return {};
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_started = false;
        m_wake.notify_all();
    }
    if (m_worker.joinable()) m_worker.join();
    m_queue.clear();
    auto* stream = static_cast<PaStream*>(m_stream);
    m_stream = nullptr;
    if (Pa_IsStreamActive(stream) == 1) Pa_AbortStream(stream);
    Pa_CloseStream(stream);
    return {};
}

} // namespace velar
