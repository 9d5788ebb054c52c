// The process-wide choice of a device family.
#include <cstdlib>
#include <future>
#include <mutex>
#include <utility>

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

DeviceSystemChooser g_chooser = nullptr;

// What a program without backends has: no device, and a failure that says so.
class CNoDeviceSystem : public IWaveDeviceSystem {
public:
    std::string Name() const override { return "none"; }
    DeviceStatus OpenOutput(int, const DeviceFormat&, IDeviceEventTarget&, std::unique_ptr<IWaveOut>&) override { return Refusal(); }
    DeviceStatus OpenInput(int, const DeviceFormat&, IDeviceEventTarget&, std::unique_ptr<IWaveIn>&) override { return Refusal(); }
    std::vector<DeviceInfo> OutputDevices() override { return {}; }
    std::vector<DeviceInfo> InputDevices() override { return {}; }

private:
    static DeviceStatus Refusal() { return {kMmNotEnabled, "This program has no sound devices; play and record with velar-deck or the editor."}; }
};

std::unique_ptr<IWaveDeviceSystem> Choose()
{
    if (!g_chooser) return std::make_unique<CNoDeviceSystem>();
    DeviceSystemChoice choice = g_chooser();
    std::lock_guard lock(g_textMutex);
    g_fallbackNotice = std::move(choice.notice);
    return std::move(choice.system);
}

} // namespace

void SetDeviceSystemChooser(DeviceSystemChooser chooser)
{
    std::lock_guard lock(g_mutex);
    g_chooser = chooser;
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
