#pragma once
// Ctrl+C and SIGTERM: anywhere they end the tool at once with status 130 (143 for SIGTERM),
// removing every temporary file of a save under way, so no original is harmed and nothing is
// left beside it. Inside an InterruptGuard (playing, recording) they only ask the loop to stop.

namespace velar::cli {

/// Installs the handlers; main does it first.
void InstallInterruptHandlers();

/// Turns the signals into a request while it lives, so a session ends cleanly and keeps what it has.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    bool Interrupted() const;
};

} // namespace velar::cli
