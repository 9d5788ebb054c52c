/*
 * Queues device events from any thread under a mutex and routes them, in the order they were
 * posted, on the thread that dispatches.
 */
#include "audio/DeviceEventLoop.h"

#include <chrono>

namespace velar {

void CDeviceEventLoop::Post(const DeviceEvent& event)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(event);
    }
    m_ready.notify_one();
}

int CDeviceEventLoop::DispatchPending()
{
    // The queue is swapped out under the lock and routed without it, so a handler may call Post;
    // what arrives meanwhile waits for the next call and is not counted.
    std::deque<DeviceEvent> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_queue);
    }
    for (const DeviceEvent& e : batch) {
        if (m_observer) m_observer(e);
        RouteDeviceEvent(e);
    }
    return static_cast<int>(batch.size());
}

int CDeviceEventLoop::WaitAndDispatch(int timeoutMs)
{
    {
        std::unique_lock lock(m_mutex);
        if (!m_ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_queue.empty(); })) return 0;
    }
    return DispatchPending();
}

bool CDeviceEventLoop::RunUntil(const std::function<bool()>& done, int idleTimeoutMs)
{
    while (!done()) {
        // The idle time starts anew after each batch. done() is asked again because it may have
        // come true during the wait.
        if (WaitAndDispatch(idleTimeoutMs) == 0 && !done()) return false;
    }
    return true;
}

size_t CDeviceEventLoop::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

} // namespace velar
