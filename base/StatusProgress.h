#pragma once
#include <string>

namespace velar {

/// The status-bar progress indicator of the main window ("Read sound file", "Write sound file")
/// and its passing notes.
/// File readers and writers drive it; the editor shows it in its status bar, the command-line
/// tool on the terminal. It has no cancel: use IProgressReporter for work that can stop.
class IStatusProgress {
public:
    virtual ~IStatusProgress() = default;
    /// Shows the indicator with a label, taking panePercent (0…100) of the pane's rest,
    /// with the range lower…upper; smooth selects a continuous bar over a segmented one.
    virtual void Show(const std::string& text, int panePercent, int lower, int upper, bool smooth) = 0;
    virtual void SetPos(int pos) = 0;
    /// Removes the indicator from the status bar.
    virtual void Remove() = 0;
    /// A passing note in the status bar's message pane, for what the user should know but
    /// need not answer (playback went to the default device because the chosen one is gone).
    virtual void ShowNote(const std::string& text) { (void)text; }
};

/// The process-wide indicator; one that shows nothing until someone installs another.
IStatusProgress& StatusProgress();

/// Installs an indicator (not owned); nullptr restores the silent one.
void SetStatusProgress(IStatusProgress* progress);

/// Installs an indicator for the lifetime of the guard.
class ScopedStatusProgress {
public:
    explicit ScopedStatusProgress(IStatusProgress& progress);
    ~ScopedStatusProgress();
    ScopedStatusProgress(const ScopedStatusProgress&) = delete;
    ScopedStatusProgress& operator=(const ScopedStatusProgress&) = delete;

private:
    IStatusProgress* m_previous;
};

} // namespace velar
