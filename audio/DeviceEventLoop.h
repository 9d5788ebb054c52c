#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "audio/DeviceEvents.h"

namespace velar {

/// A window-free event loop for device events: the command-line tool and the tests run
/// the decks on it the way the editor runs them on its main loop. Devices post from any
/// thread; the owning thread dispatches.
class CDeviceEventLoop final : public IDeviceEventTarget {
public:
    void Post(const DeviceEvent& event) override;

    /// Routes every event queued now; returns how many there were.
    int DispatchPending();
    /// Waits up to timeoutMs for at least one event, then routes what is queued.
    /// Returns how many were routed (0 on timeout).
    int WaitAndDispatch(int timeoutMs);
    /// Dispatches until done() holds or timeoutMs passed without any event; true when done() held.
    bool RunUntil(const std::function<bool()>& done, int idleTimeoutMs);
    /// Called for every event just before it is routed (counting buffers, for example).
    void SetObserver(std::function<void(const DeviceEvent&)> observer) { m_observer = std::move(observer); }
    size_t Pending() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<DeviceEvent> m_queue;
    std::function<void(const DeviceEvent&)> m_observer;
};

} // namespace velar
