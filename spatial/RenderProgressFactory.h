#pragma once
#include <memory>
#include <string>

#include "base/ProgressReporter.h"

namespace velar {

/// Opens the cancellable progress of one rendering. The editor shows its "Progress" window
/// (range 0…100, centred) and keeps the calling scene window disabled while the reporter
/// lives; the rendering destroys the reporter when the loop has ended, before it hands the
/// result over. The command-line tool draws a bar, the tests cancel after a chosen block.
class IRenderProgressFactory {
public:
    virtual ~IRenderProgressFactory() = default;
    virtual std::unique_ptr<IProgressReporter> Open(const std::string& title) = 0;
};

} // namespace velar
