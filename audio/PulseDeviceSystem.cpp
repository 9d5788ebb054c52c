/*
 * Keeps one client connection to the sound server, lists its devices, and opens playback and
 * recording streams on it. Opening runs through Connect, which reuses a ready context or builds a
 * new one, then ResolveDevice, which turns an index into the server's device name, then the
 * stream's own Connect, which ends in AwaitStreamReady. Server answers arrive in callbacks on the
 * main loop's thread and fill a request that the calling thread polls through WaitLocked. The
 * loop's lock guards that exchange, so callers of WaitLocked and LastError must already hold it.
 */
#include "audio/PulseDeviceSystem.h"

#include <pulse/pulseaudio.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/PulseWaveIn.h"
#include "audio/PulseWaveOut.h"
#include "base/TextFormat.h"

namespace velar {

PulseLock::PulseLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
PulseLock::~PulseLock() { pa_threaded_mainloop_unlock(m_loop); }

// Any width other than 8 bits is mapped to signed 16-bit, and the rate and channel count are not
// checked here. The streams put the result through pa_sample_spec_valid before they use it.
pa_sample_spec PulseSampleFormat(const DeviceFormat& format)
{
    pa_sample_spec sampleFormat;
    // Our 8-bit samples are stored offset by 128, the unsigned layout.
    sampleFormat.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleFormat.rate = static_cast<uint32_t>(format.samplesPerSec);
    sampleFormat.channels = static_cast<uint8_t>(format.channels);
    return sampleFormat;
}

CPulseDeviceSystem::CPulseDeviceSystem() = default;

CPulseDeviceSystem::~CPulseDeviceSystem() { Disconnect(); }

// The loop must be stopped without its lock held, because stopping joins the loop's thread. After
// that no callback can run, so the context is released without locking. Clearing both pointers
// makes a second call return at once, and the checks let Connect use this to clean up a half-built
// connection.
void CPulseDeviceSystem::Disconnect()
{
    if (!m_loop) return;
    pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

// Polls instead of waiting on a signal, so callbacks only have to set a flag. The lock must be
// held exactly once: it is recursive, and under a second hold the unlock below would not let the
// loop's thread in to deliver the answer. The condition is tested before the deadline, so an
// answer that came during the last sleep still counts.
bool CPulseDeviceSystem::WaitLocked(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pa_threaded_mainloop_unlock(m_loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pa_threaded_mainloop_lock(m_loop);
    }
    return true;
}

std::string CPulseDeviceSystem::LastError() const
{
    return m_context ? pa_strerror(pa_context_errno(m_context)) : "not connected";
}

// A variable that is set but empty counts as unset. PULSE_RUNTIME_PATH already names Pulse's own
// directory, so only the socket name is added, while XDG_RUNTIME_DIR is shared by many programs
// and needs the pulse subdirectory.
std::string CPulseDeviceSystem::ServerAddress()
{
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return server;
    if (const char* runtime = std::getenv("PULSE_RUNTIME_PATH"); runtime && *runtime) return std::string("unix:") + runtime + "/native";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return std::string("unix:") + runtime + "/pulse/native";
    return "unix:/run/user/" + std::to_string(getuid()) + "/pulse/native";
}

DeviceStatus CPulseDeviceSystem::Connect()
{
    // Keeps two callers from tearing down and rebuilding the connection at the same time.
    std::lock_guard guard(m_connectMutex);
    if (m_loop && m_context) {
        PulseLock lock(m_loop);
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY) return {};
    }
    // A context that has failed or terminated cannot be connected again, so loop and context are
    // both built anew.
    Disconnect();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) return {kMmNoMem, "The sound server's client could not start (out of memory)."};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Velar Studio");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "velar-studio");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Velar Studio", props);
    pa_proplist_free(props);
    if (!m_context || pa_threaded_mainloop_start(m_loop) < 0) {
        Disconnect();
        return {kMmNotEnabled, "The sound server's client could not start."};
    }
    bool ready = false;
    {
        // This scope has to end before the Disconnect below, since the loop may not be stopped
        // with its lock held.
        PulseLock lock(m_loop);
        // Never start a server of our own: a desktop without one uses PortAudio instead.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            WaitLocked(
                [this] {
                    const pa_context_state_t s = pa_context_get_state(m_context);
                    // A failed or terminated context ends the wait early instead of using up the
                    // timeout. The state is then read again, because the end of the wait alone
                    // does not mean ready.
                    return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
                },
                kConnectTimeoutMs);
            ready = pa_context_get_state(m_context) == PA_CONTEXT_READY;
        }
    }
    if (!ready) {
        Disconnect();
        return {kMmNotEnabled, "No sound server answered (PulseAudio, or PipeWire with pipewire-pulse). Start the "
                               "desktop's sound service, or run without one through PortAudio "
                               "(VELAR_AUDIO_BACKEND=portaudio)."};
    }
    return {};
}

namespace {

struct ListRequest {
    std::vector<DeviceInfo> devices;
    bool finished = false;
};

// Called once per sink, then a last time with eol set and no info. A failed query also gives a
// non-zero eol, so the waiting caller is released either way.
void OnSink(pa_context*, const pa_sink_info* info, int eol, void* user)
{
    auto* r = static_cast<ListRequest*>(user);
    if (eol) {
        r->finished = true;
        return;
    }
    // The number is the count so far, so the first sink gets 0 and the number equals the position
    // ResolveDevice looks up. The description is for people to read; the name becomes the id that
    // streams connect with.
    r->devices.push_back({static_cast<int>(r->devices.size()), info->description ? info->description : info->name, info->name});
}

void OnSource(pa_context*, const pa_source_info* info, int eol, void* user)
{
    auto* r = static_cast<ListRequest*>(user);
    if (eol) {
        r->finished = true;
        return;
    }
    r->devices.push_back({static_cast<int>(r->devices.size()), info->description ? info->description : info->name, info->name});
}

struct ServerRequest {
    std::string sink, source;
    bool finished = false;
};

void OnServer(pa_context*, const pa_server_info* info, void* user)
{
    auto* r = static_cast<ServerRequest*>(user);
    // A failed query passes no info: the names stay empty, but the wait still ends.
    if (info) {
        r->sink = info->default_sink_name ? info->default_sink_name : "";
        r->source = info->default_source_name ? info->default_source_name : "";
    }
    r->finished = true;
}

} // namespace

std::vector<DeviceInfo> CPulseDeviceSystem::List(bool sinks)
{
    if (!Connect()) return {};
    ListRequest request;
    PulseLock lock(m_loop);
    pa_operation* op = sinks ? pa_context_get_sink_info_list(m_context, OnSink, &request)
                             : pa_context_get_source_info_list(m_context, OnSource, &request);
    if (!op) return {};
    // A cancelled operation calls back no more, so the request may live on the stack.
    if (!WaitLocked([&] { return request.finished; }, kRequestTimeoutMs)) {
        pa_operation_cancel(op);
        // On a timeout the devices received so far are thrown away, so a partial list is not taken
        // for the whole one.
        request.devices.clear();
    }
    pa_operation_unref(op);
    return request.devices;
}

// Gives an empty name when the server cannot be reached, does not answer in time or reports no
// default.
std::string CPulseDeviceSystem::DefaultName(bool sink)
{
    if (!Connect()) return {};
    ServerRequest request;
    PulseLock lock(m_loop);
    pa_operation* op = pa_context_get_server_info(m_context, OnServer, &request);
    if (!op) return {};
    if (!WaitLocked([&] { return request.finished; }, kRequestTimeoutMs)) pa_operation_cancel(op);
    pa_operation_unref(op);
    return sink ? request.sink : request.source;
}

std::vector<DeviceInfo> CPulseDeviceSystem::OutputDevices() { return List(true); }
std::vector<DeviceInfo> CPulseDeviceSystem::InputDevices() { return List(false); }

// Matches on the id, because the server reports its default by id, and shows the readable name.
// Without a match the label is just "Default output" or "Default input".
static std::string DefaultLabel(const char* what, const std::string& name, const std::vector<DeviceInfo>& devices)
{
    for (const DeviceInfo& d : devices)
        if (d.id == name) return Format("Default %s (%s)", what, d.name.c_str());
    return Format("Default %s", what);
}

std::string CPulseDeviceSystem::DefaultOutputName() { return DefaultLabel("output", DefaultName(true), OutputDevices()); }
std::string CPulseDeviceSystem::DefaultInputName() { return DefaultLabel("input", DefaultName(false), InputDevices()); }

// An empty name stands for the server's default, and the streams pass it on as a null device name.
// An index is looked up in a freshly fetched list: with three sinks, 0 to 2 are accepted, while 3
// or -2 gives kMmBadDeviceId.
DeviceStatus CPulseDeviceSystem::ResolveDevice(int device, bool sinks, std::string& name)
{
    name.clear();
    if (device == -1) return {};
    const std::vector<DeviceInfo> devices = List(sinks);
    if (device >= 0 && device < static_cast<int>(devices.size())) {
        name = devices[device].id;
        return {};
    }
    return {kMmBadDeviceId, Format("The %s device %d does not exist: the sound server lists %d. Choose another device "
                                   "%s.",
                                   sinks ? "playback" : "recording", device, static_cast<int>(devices.size()),
                                   DeviceChoiceAdvice().c_str())};
}

// The out parameter is assigned only once the stream is ready; on failure the stream is destroyed
// here and out keeps what it held. The stream refers back to this object for its loop and context,
// so this object must outlive it.
DeviceStatus CPulseDeviceSystem::OpenOutput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                            std::unique_ptr<IWaveOut>& out)
{
    if (DeviceStatus status = Connect(); !status) return status;
    std::string name;
    if (DeviceStatus status = ResolveDevice(device, true, name); !status) return status;
    auto stream = std::make_unique<CPulseWaveOut>(*this, target, format);
    if (DeviceStatus status = stream->Connect(name); !status) return status;
    out = std::move(stream);
    return {};
}

DeviceStatus CPulseDeviceSystem::OpenInput(int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                           std::unique_ptr<IWaveIn>& in)
{
    if (DeviceStatus status = Connect(); !status) return status;
    std::string name;
    if (DeviceStatus status = ResolveDevice(device, false, name); !status) return status;
    auto stream = std::make_unique<CPulseWaveIn>(*this, target, format);
    if (DeviceStatus status = stream->Connect(name); !status) return status;
    in = std::move(stream);
    return {};
}

std::string DeviceFormatText(const DeviceFormat& format)
{
    return Format("%d Hz, %d-bit, %s", format.samplesPerSec, format.bitsPerSample, format.channels == 1 ? "mono" : "stereo");
}

DeviceStatus AwaitStreamReady(CPulseDeviceSystem& system, pa_stream*& stream, const char* role, const std::string& device,
                              const DeviceFormat& format)
{
    // The result can be ignored because the state is read again below, which covers a timeout and
    // a failed stream alike.
    system.WaitLocked(
        [stream] {
            const pa_stream_state_t s = pa_stream_get_state(stream);
            return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
        },
        CPulseDeviceSystem::kRequestTimeoutMs);
    if (pa_stream_get_state(stream) == PA_STREAM_READY) return {};
    // Read before the stream is taken down, since later calls may replace the context's error.
    const int err = pa_context_errno(system.Context());
    // Callbacks are detached first, so disconnecting does not report a state change to the object
    // whose Connect is failing.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
    if (err == PA_ERR_NOENTITY)
        return {kMmBadDeviceId, Format("The %s device \"%s\" is gone. Choose another device %s.", role, device.c_str(),
                                       DeviceChoiceAdvice().c_str())};
    if (err == PA_ERR_NOTSUPPORTED || err == PA_ERR_INVALID)
        return {kMmBadFormat, Format("The %s device refused the format %s.", role, DeviceFormatText(format).c_str())};
    return {kMmNotEnabled, Format("The sound server did not open the %s stream: %s.", role, err ? pa_strerror(err) : "no answer")};
}

} // namespace velar
