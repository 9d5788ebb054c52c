#pragma once
#include <cstdint>
#include <functional>

#include "base/ProgressReporter.h"

namespace velar {

/// Waits durationMs milliseconds (the pause before a recording starts) while the progress
/// runs from 0 to 100, one step per 10 ms. True when the whole time passed, false when the
/// user cancelled. A duration of 0 or less returns at once.
bool WaitWithProgress(IProgressReporter& progress, int durationMs);

/// The same on a clock of the caller's (milliseconds); it never sleeps between readings.
bool WaitWithProgress(IProgressReporter& progress, int durationMs, const std::function<int64_t()>& tickMs);

} // namespace velar
