#pragma once
#include <string>

#include "base/ProgressReporter.h"
#include "base/StatusProgress.h"

namespace velar::cli {

/// Names the file the progress lines are about ("in.wav: Read sound file [###   ]  40%"), so
/// that runs side by side stay readable; empty for none.
void SetProgressSubject(const std::string& path);

/// A one-line progress bar on standard error, drawn only when it is a terminal and -q was not
/// given.
class TerminalProgress final : public IStatusProgress, public IProgressReporter {
public:
    TerminalProgress();
    ~TerminalProgress() override;

    // IStatusProgress
    void Show(const std::string& text, int panePercent, int lower, int upper, bool smooth) override;
    void SetPos(int pos) override;
    void Remove() override;
    /// Notes go to standard error.
    void ShowNote(const std::string& text) override;

    // IProgressReporter
    void SetPercent(int percent) override;
    bool CheckCancel() override { return false; }

private:
    void Draw(int percent);

    bool m_tty;
    bool m_shown = false;
    std::string m_text;
    int m_lower = 0, m_upper = 100;
    int m_lastPercent = -1;
};

} // namespace velar::cli
