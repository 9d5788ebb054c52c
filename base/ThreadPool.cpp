/*
 * Runs submitted jobs on a fixed set of workers sharing one mutex-guarded queue, oldest first;
 * destruction lets them finish the queued jobs, then joins them.
 */
#include "base/ThreadPool.h"

#include <algorithm>
#include <sched.h>

namespace velar {

CThreadPool::CThreadPool(int threads)
{
    const int n = std::max(threads, 1);
    m_threads.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) m_threads.emplace_back([this](std::stop_token stop) { Work(stop); });
}

CThreadPool::~CThreadPool()
{
    for (auto& t : m_threads) t.request_stop();
    m_wake.notify_all();
    m_threads.clear(); // joins
}

void CThreadPool::Submit(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void CThreadPool::Work(std::stop_token stop)
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            // After a stop request the wait returns whether jobs remain, so a worker leaves only
            // once the queue is empty.
            if (!m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); })) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs with the mutex released, so other workers can take jobs meanwhile and the job
        // itself may call Submit.
        job();
    }
}

int CThreadPool::MachineThreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

CThreadPool& CThreadPool::Shared()
{
    static CThreadPool pool(MachineThreads());
    return pool;
}

} // namespace velar
