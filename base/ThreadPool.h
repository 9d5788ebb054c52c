#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velar {

/// A fixed set of worker threads taking jobs in the order they were given. Jobs must not
/// throw; whoever submits them waits for them itself.
class CThreadPool {
public:
    /// threads ≥ 1.
    explicit CThreadPool(int threads);
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    int Size() const { return static_cast<int>(m_threads.size()); }
    void Submit(std::function<void()> job);

    /// The processors this process may run on (its affinity, so a pinned process counts
    /// what it was given), at least 1.
    static int MachineThreads();
    /// The pool the core's parallel work shares (3D renderings, spectrogram columns), one
    /// thread per processor, made on first use.
    static CThreadPool& Shared();

private:
    void Work(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::jthread> m_threads;
};

} // namespace velar
