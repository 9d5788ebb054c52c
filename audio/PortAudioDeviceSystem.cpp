/*
 * Lists and opens sound devices through PortAudio. The first call that needs the library starts a
 * detached thread that initializes it and copies the device lists into a shared Probe; this and
 * later calls wait for that thread for a limited time. Device numbers are positions in those
 * lists, and Resolve translates them into PortAudio's own indexes before a stream is opened. The
 * lists are taken once, so devices plugged in later do not appear while this object lives.
 */
#include "audio/PortAudioDeviceSystem.h"

#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "audio/PortAudioStream.h"
#include "audio/PortAudioWaveIn.h"
#include "audio/PortAudioWaveOut.h"
#include "base/TextFormat.h"

namespace velar {

// Shared by the device system and the probe thread, so it lives until both have let go. done means
// that the thread has finished, initialized that PortAudio started and still has to be terminated;
// the mutex guards all of it.
struct CPortAudioDeviceSystem::Probe {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool initialized = false;
    PaError error = paNoError;
    std::vector<DeviceInfo> outputs, inputs;
    int defaultOutput = -1, defaultInput = -1; ///< PortAudio indexes
};

namespace {

// The host libraries behind PortAudio (ALSA, JACK) print every device they fail to probe on
// standard error; none of it helps the user. VELAR_AUDIO_DEBUG keeps it.
PaError QuietInitialize()
{
    if (std::getenv("VELAR_AUDIO_DEBUG")) return Pa_Initialize();
    // Text already buffered must reach the real standard error before it is redirected.
    std::fflush(stderr);
    // The redirection holds for the whole process: what other threads write to standard error
    // during the initialization is lost too.
    const int saved = dup(STDERR_FILENO);
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && devnull >= 0) dup2(devnull, STDERR_FILENO);
    const PaError err = Pa_Initialize();
    // Flushed while still redirected; otherwise text the libraries left in the buffer would appear
    // after the restore.
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (devnull >= 0) close(devnull);
    return err;
}

} // namespace

CPortAudioDeviceSystem::CPortAudioDeviceSystem() = default;

CPortAudioDeviceSystem::~CPortAudioDeviceSystem()
{
    // Nobody asked for a device, so PortAudio was never started here.
    if (!m_probe) return;
    {
        std::lock_guard lock(m_probe->mutex);
        // A probe still running keeps its own reference and is left to finish.
        if (!m_probe->done || !m_probe->initialized) return;
        m_probe->initialized = false;
    }
    // Terminating closes what is still open, which waits on a device that may never answer
    // again (a JACK server that died): the wait has a deadline like every other device call,
    // and a stream already given up would only make it wait.
    if (CPortAudioStream::AnyAbandoned()) return;
    // The promise is shared because the thread may still need it after the wait below has given
    // up. A future from std::async would not do: its destructor waits for the task and would
    // defeat the deadline.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done] {
        Pa_Terminate();
        done->set_value();
    }).detach();
    (void)finished.wait_for(CPortAudioStream::kDeadline);
}

// After a timeout the probe keeps running, so a later call can still succeed. A failed start of
// PortAudio is remembered and not tried again.
DeviceStatus CPortAudioDeviceSystem::Initialize()
{
    if (!m_probe) {
        m_probe = std::make_shared<Probe>();
        std::thread([probe = m_probe] {
            const PaError err = QuietInitialize();
            // Filled without the lock. A waiting caller has to take the mutex again before its
            // timeout can return, so holding it during the slow calls would disable the time
            // limit.
            std::vector<DeviceInfo> outputs, inputs;
            int defOut = -1, defIn = -1;
            if (err == paNoError) {
                const int count = Pa_GetDeviceCount();
                // PortAudio reports an error as a negative count; the loop then does not run and
                // the lists stay empty.
                for (int i = 0; i < count; ++i) {
                    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
                    if (!info) continue;
                    const std::string name = info->name ? info->name : Format("Device %d", i);
                    // The number counts within one direction, while the id keeps PortAudio's
                    // index. If index 0 only records, 1 only plays and 2 does both, the outputs
                    // are 0 → "1" and 1 → "2", the inputs 0 → "0" and 1 → "2".
                    if (info->maxOutputChannels > 0) outputs.push_back({static_cast<int>(outputs.size()), name, std::to_string(i)});
                    if (info->maxInputChannels > 0) inputs.push_back({static_cast<int>(inputs.size()), name, std::to_string(i)});
                }
                // Negative when there is no default device; Resolve turns that into an error.
                defOut = Pa_GetDefaultOutputDevice();
                defIn = Pa_GetDefaultInputDevice();
            }
            std::lock_guard lock(probe->mutex);
            probe->error = err;
            probe->initialized = err == paNoError;
            probe->outputs = std::move(outputs);
            probe->inputs = std::move(inputs);
            probe->defaultOutput = defOut;
            probe->defaultInput = defIn;
            // Set together with the results under the lock, so a caller woken by the notification
            // finds them complete.
            probe->done = true;
            probe->finished.notify_all();
        }).detach();
    }
    std::unique_lock lock(m_probe->mutex);
    // Returns at once when the probe is already done; the predicate also covers a notification
    // sent before this wait began.
    if (!m_probe->finished.wait_for(lock, std::chrono::milliseconds(kProbeTimeoutMs), [this] { return m_probe->done; }))
        return {kMmNotEnabled, Format("PortAudio did not finish listing the audio devices within %d seconds. Start the "
                                      "desktop's sound server, or check the ALSA configuration.",
                                      kProbeTimeoutMs / 1000)};
    if (!m_probe->initialized)
        return {kMmNotEnabled, std::string("PortAudio could not start: ") + Pa_GetErrorText(m_probe->error) + "."};
    return {};
}

std::vector<DeviceInfo> CPortAudioDeviceSystem::OutputDevices()
{
    if (!Initialize()) return {};
    // Initialize has released the mutex by now; taking it before that call would deadlock.
    std::lock_guard lock(m_probe->mutex);
    return m_probe->outputs;
}

std::vector<DeviceInfo> CPortAudioDeviceSystem::InputDevices()
{
    if (!Initialize()) return {};
    std::lock_guard lock(m_probe->mutex);
    return m_probe->inputs;
}

// Compares ids and not positions, because index is PortAudio's number. An index of −1 matches no
// entry and gives the plain label. The caller holds the probe's mutex while the list is read.
static std::string DefaultLabel(const char* what, int index, const std::vector<DeviceInfo>& devices)
{
    for (const DeviceInfo& d : devices)
        if (d.id == std::to_string(index)) return Format("Default %s (%s)", what, d.name.c_str());
    return Format("Default %s", what);
}

std::string CPortAudioDeviceSystem::DefaultOutputName()
{
    if (!Initialize()) return "Default output";
    std::lock_guard lock(m_probe->mutex);
    return DefaultLabel("output", m_probe->defaultOutput, m_probe->outputs);
}

std::string CPortAudioDeviceSystem::DefaultInputName()
{
    if (!Initialize()) return "Default input";
    std::lock_guard lock(m_probe->mutex);
    return DefaultLabel("input", m_probe->defaultInput, m_probe->inputs);
}

// index is only meaningful when the returned status is a success; a missing default device leaves
// a negative number in it.
DeviceStatus CPortAudioDeviceSystem::Resolve(int device, bool output, int& index)
{
    if (DeviceStatus status = Initialize(); !status) return status;
    std::lock_guard lock(m_probe->mutex);
    const std::vector<DeviceInfo>& list = output ? m_probe->outputs : m_probe->inputs;
    if (device == -1) {
        index = output ? m_probe->defaultOutput : m_probe->defaultInput;
        if (index >= 0) return {};
        return {kMmBadDeviceId, Format("PortAudio has no default %s device. Choose a device %s.", output ? "playback" : "recording",
                                       DeviceChoiceAdvice().c_str())};
    }
    if (device >= 0 && device < static_cast<int>(list.size())) {
        // Continuing the example in Initialize, output device 1 has the id "2" and so opens
        // PortAudio index 2.
        index = std::stoi(list[device].id);
        return {};
    }
    // Reached by −2 and by numbers past the end of the list. For the latter this code makes
    // OpenOutputOrDefault and OpenInputOrDefault try the default device.
    return {kMmBadDeviceId, Format("The %s device %d does not exist: PortAudio lists %d. Choose another device %s.",
                                   output ? "playback" : "recording", device, static_cast<int>(list.size()),
                                   DeviceChoiceAdvice().c_str())};
}

DeviceStatus CPortAudioDeviceSystem::OpenOutput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                                std::unique_ptr<IWaveOut>& out)
{
    int index = -1;
    if (DeviceStatus status = Resolve(device, true, index); !status) return status;
    auto stream = std::make_unique<CPortAudioWaveOut>(target, format);
    if (DeviceStatus status = stream->Open(index); !status) return status;
    // Assigned only after Open has succeeded, so on failure the caller's pointer keeps what it
    // held and the new stream is destroyed.
    out = std::move(stream);
    return {};
}

DeviceStatus CPortAudioDeviceSystem::OpenInput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                               std::unique_ptr<IWaveIn>& in)
{
    int index = -1;
    if (DeviceStatus status = Resolve(device, false, index); !status) return status;
    auto stream = std::make_unique<CPortAudioWaveIn>(target, format);
    if (DeviceStatus status = stream->Open(index); !status) return status;
    in = std::move(stream);
    return {};
}

// Translates a PortAudio error into a status code and a sentence for the user. The code matters to
// callers: kMmBadDeviceId allows the fallback to the default device, while a busy device or a
// refused format does not.
DeviceStatus PortAudioOpenError(int err, const DeviceFormat& format, const char* what)
{
    const std::string fmt = Format("%d Hz, %d-bit, %s", format.samplesPerSec, format.bitsPerSample,
                                   format.channels == 1 ? "mono" : "stereo");
    switch (err) {
    case paInvalidSampleRate:
    case paSampleFormatNotSupported:
    case paInvalidChannelCount:
        return {kMmBadFormat, Format("The %s device refused the format %s.", what, fmt.c_str())};
    case paDeviceUnavailable:
        return {kMmAllocated, Format("The %s device is busy or gone. Close other programs that use it, or choose another "
                                     "device %s.",
                                     what, DeviceChoiceAdvice().c_str())};
    case paInvalidDevice:
        return {kMmBadDeviceId, Format("The %s device does not exist any more. Choose another device %s.", what,
                                       DeviceChoiceAdvice().c_str())};
    default:
        return {kMmErrorGeneric, Format("PortAudio could not open the %s device: %s.", what, Pa_GetErrorText(err))};
    }
}

} // namespace velar
