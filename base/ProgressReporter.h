#pragma once

namespace velar {

/// Progress and cancel for long work that the user may stop (effects, 3D rendering,
/// the wait before recording). The editor's "Progress" window implements it, the
/// command-line tool prints a bar, tests cancel after a chosen step.
class IProgressReporter {
public:
    virtual ~IProgressReporter() = default;
    /// Moves the bar; percent is 0…100.
    virtual void SetPercent(int percent) = 0;
    /// Keeps the user interface responsive and tells whether the user asked to stop.
    /// Once true it stays true.
    virtual bool CheckCancel() = 0;
};

/// Reports nowhere and never cancels.
class NullProgressReporter final : public IProgressReporter {
public:
    void SetPercent(int) override {}
    bool CheckCancel() override { return false; }
};

} // namespace velar
