// The process-wide choice of a device family.
#include <cstdlib>
#include <future>
#include <mutex>
#include <utility>

#include "audio/PortAudioDeviceSystem.h"
#include "audio/PulseDeviceSystem.h"
#include "audio/WaveDevice.h"

namespace velar {
namespace {

// Guards g_installed, g_chosen and g_probe.
std::mutex g_mutex;
// Not owned; while set, it takes precedence over the probed system.
IWaveDeviceSystem* g_installed = nullptr;
std::shared_ptr<IWaveDeviceSystem> g_chosen;
// Owns what it found, so that a probe nobody asked for is freed at exit.
std::shared_future<std::shared_ptr<IWaveDeviceSystem>> g_probe;
// Apart from g_mutex, which WaveDeviceSystem holds while it waits for the probe that sets them.
std::mutex g_textMutex;
std::string g_fallbackNotice;
std::string g_advice = "in the preferences (Wave page)";

std::unique_ptr<IWaveDeviceSystem> Choose()
{
    if (const char* forced = std::getenv("VELAR_AUDIO_BACKEND"); forced && *forced) {
        // An unknown name yields nullptr and falls through to the normal search. A known one is
        // returned without testing whether it connects.
        if (auto system = CreateDeviceSystem(forced)) return system;
    }
    auto pulse = std::make_unique<CPulseDeviceSystem>();
    if (pulse->Connect()) return pulse;
    // Locked only after Connect has returned, so readers of the texts do not wait for the sound
    // server.
    std::lock_guard lock(g_textMutex);
    g_fallbackNotice = "no sound server answered at " + CPulseDeviceSystem::ServerAddress() + "; using PortAudio";
    return std::make_unique<CPortAudioDeviceSystem>();
}

} // namespace

std::unique_ptr<IWaveDeviceSystem> CreateDeviceSystem(const std::string& name)
{
    if (name == "pulse" || name == "pulseaudio") return std::make_unique<CPulseDeviceSystem>();
    if (name == "portaudio") return std::make_unique<CPortAudioDeviceSystem>();
    return nullptr;
}

void StartDeviceProbe()
{
    std::lock_guard lock(g_mutex);
    // Repeated calls do nothing, so a program can start the probe early and WaveDeviceSystem can
    // still call this each time.
    if (g_installed || g_chosen || g_probe.valid()) return;
    g_probe = std::async(std::launch::async, [] { return std::shared_ptr<IWaveDeviceSystem>(Choose()); }).share();
}

IWaveDeviceSystem& WaveDeviceSystem()
{
    // Must come before the lock below, because it takes the same non-recursive mutex.
    StartDeviceProbe();
    std::lock_guard lock(g_mutex);
    if (g_installed) return *g_installed;
    // Waits for the probe with g_mutex held, so other callers of WaveDeviceSystem and
    // SetWaveDeviceSystem wait too.
    if (!g_chosen) g_chosen = g_probe.get();
    return *g_chosen;
}

std::string TakeDeviceFallbackNotice()
{
    std::lock_guard lock(g_textMutex);
    // The notice is handed out once; a second call gets an empty string.
    return std::exchange(g_fallbackNotice, std::string());
}

// The text ends sentences such as "Choose another device %s.", so it needs no full stop of its
// own.
void SetDeviceChoiceAdvice(std::string advice)
{
    std::lock_guard lock(g_textMutex);
    g_advice = std::move(advice);
}

std::string DeviceChoiceAdvice()
{
    std::lock_guard lock(g_textMutex);
    return g_advice;
}

// The caller keeps ownership and must keep the system alive while it is in use; nullptr returns to
// the probed one.
void SetWaveDeviceSystem(IWaveDeviceSystem* system)
{
    std::lock_guard lock(g_mutex);
    g_installed = system;
}

} // namespace velar
