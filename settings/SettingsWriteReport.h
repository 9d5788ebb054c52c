#pragma once
#include <string>
#include <vector>

namespace velar {

/// Gathers the settings files that could not be written during one action of the user (a
/// command, the preferences' Apply) and shows one message naming them when the action ends,
/// so a read-only settings folder is noticed without a message per key. Reports nest: each
/// shows what failed while it was the innermost one.
class CSettingsWriteReport {
public:
    CSettingsWriteReport();
    ~CSettingsWriteReport();
    CSettingsWriteReport(const CSettingsWriteReport&) = delete;
    CSettingsWriteReport& operator=(const CSettingsWriteReport&) = delete;

    /// The files that failed so far, each once, in the order they failed.
    const std::vector<std::string>& Failed() const { return m_failed; }

    /// The message for failed files, with the system's reason for the first one.
    static std::string MessageText(const std::vector<std::string>& paths, const std::string& reason);

private:
    friend void ReportSettingsWriteFailure(const std::string&, const std::string&);
    CSettingsWriteReport* m_outer;
    std::vector<std::string> m_failed;
    std::string m_reason;
};

/// A settings file could not be written: noted by the open report, or shown at once when
/// no report is open. reason is the system's text (may be empty).
void ReportSettingsWriteFailure(const std::string& path, const std::string& reason);

} // namespace velar
