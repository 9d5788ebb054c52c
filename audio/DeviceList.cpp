/*
 * Opens devices with a fallback to the default one and collects the device names for a window. A
 * listing is filled by a detached thread that shares its State with the CDeviceListing object. The
 * window polls Ready and then takes a copy with Result, so the slow questions to the backend are
 * asked off its thread.
 */
#include "audio/DeviceList.h"

#include <mutex>
#include <thread>

#include "base/StatusProgress.h"
#include "base/TextFormat.h"

namespace velar {

struct CDeviceListing::State {
    mutable std::mutex mutex;
    bool ready = false;
    DeviceChoices result;
};

namespace {

template <class Open>
DeviceStatus OpenOrDefault(int device, const char* role, Open open)
{
    DeviceStatus status = open(device);
    // Only a missing listed device leads to the fallback. A busy device or a refused format is
    // reported as it is, and −1 would just be tried twice. With device 3 gone, open(-1) follows,
    // and its success is returned after the note.
    if (status || status.code != kMmBadDeviceId || device < 0) return status;
    const DeviceStatus fallback = open(-1);
    if (!fallback) return status; // the first reason says more
    StatusProgress().ShowNote(Format("The %s device %d is no longer there: the default device is used. Choose a device in "
                                     "the preferences (Wave page).",
                                     role, device));
    return fallback;
}

} // namespace

DeviceStatus OpenOutputOrDefault(IWaveDeviceSystem& system, int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                 std::unique_ptr<IWaveOut>& out)
{
    return OpenOrDefault(device, "playback", [&](int d) { return system.OpenOutput(d, format, target, out); });
}

DeviceStatus OpenInputOrDefault(IWaveDeviceSystem& system, int device, const DeviceFormat& format, IDeviceEventTarget& target,
                                std::unique_ptr<IWaveIn>& in)
{
    return OpenOrDefault(device, "recording", [&](int d) { return system.OpenInput(d, format, target, in); });
}

DeviceChoices ListDeviceChoices(IWaveDeviceSystem& system)
{
    DeviceChoices choices;
    choices.backend = system.Name();
    choices.outputs = system.OutputDevices();
    choices.inputs = system.InputDevices();
    choices.defaultOutput = system.DefaultOutputName();
    choices.defaultInput = system.DefaultInputName();
    return choices;
}

std::shared_ptr<CDeviceListing> CDeviceListing::Start()
{
    auto listing = std::make_shared<CDeviceListing>();
    listing->m_state = std::make_shared<State>();
    // The thread holds its own reference to the state, so the listing may be released before the
    // backend has answered.
    std::thread([state = listing->m_state] {
        // Asked before the lock is taken; otherwise Ready would block the window for as long as
        // the backend needs.
        DeviceChoices choices = ListDeviceChoices(WaveDeviceSystem());
        std::lock_guard lock(state->mutex);
        state->result = std::move(choices);
        // Set under the same lock as the result, so whoever sees true also finds the complete
        // lists.
        state->ready = true;
    }).detach();
    return listing;
}

bool CDeviceListing::Ready() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->ready;
}

DeviceChoices CDeviceListing::Result() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->result;
}

} // namespace velar
