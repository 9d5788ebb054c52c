/*
 * Polls a clock until the duration has passed or the user cancels, turning elapsed time into a
 * percentage. Both public forms run the same loop and differ only in the clock and in sleeping
 * between polls.
 */
#include "audio/WaitWithProgress.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace velar {
namespace {

bool Wait(IProgressReporter& progress, int durationMs, const std::function<int64_t()>& tick, bool sleep)
{
    const int64_t start = tick();
    int64_t last = start;
    if (progress.CheckCancel()) return false;
    // Nothing to wait for; the step formula would divide by the duration.
    if (durationMs <= 0) {
        progress.SetPercent(100);
        return true;
    }
    int64_t steps = 0;
    for (;;) {
        const int64_t now = tick();
        // One step of 1000 per 10 ms makes steps / durationMs a percentage: after 50 ms of 500,
        // 5000 / 500 is 10. A late poll still adds one step, so the clock, not the percentage,
        // decides the end.
        if (now - last >= 10) {
            steps += 1000;
            progress.SetPercent(static_cast<int>(std::min<int64_t>(100, steps / durationMs)));
            if (start + durationMs <= now) break;
            last = now;
        }
        if (progress.CheckCancel()) return false;
        if (sleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    progress.SetPercent(100);
    return true;
}

} // namespace

bool WaitWithProgress(IProgressReporter& progress, int durationMs)
{
    const auto origin = std::chrono::steady_clock::now();
    return Wait(
        progress, durationMs,
        [origin] {
            return static_cast<int64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin).count());
        },
        true);
}

bool WaitWithProgress(IProgressReporter& progress, int durationMs, const std::function<int64_t()>& tickMs)
{
    return Wait(progress, durationMs, tickMs, false);
}

} // namespace velar
