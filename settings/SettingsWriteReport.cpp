/*
 * Collects failed settings writes while a report object is alive and shows them as one message
 * when it is destroyed. The open reports form a chain through a per-thread pointer to the
 * innermost one, which receives the failures. With none open, a failure is shown straight away.
 * Reports must close in the reverse order of opening, as scoped locals do.
 */
#include "settings/SettingsWriteReport.h"

#include <algorithm>

#include "base/MessageSink.h"

namespace velar {
namespace {

// Reports belong to the windows' thread, which is the only one that writes settings.
thread_local CSettingsWriteReport* g_innermost = nullptr;

} // namespace

CSettingsWriteReport::CSettingsWriteReport() : m_outer(g_innermost) { g_innermost = this; }

CSettingsWriteReport::~CSettingsWriteReport()
{
    // Unhooked before the message, so a failure reported while it shows goes to the outer report.
    g_innermost = m_outer;
    if (!m_failed.empty()) ShowMessage(MessageText(m_failed, m_reason));
}

std::string CSettingsWriteReport::MessageText(const std::vector<std::string>& paths, const std::string& reason)
{
    if (paths.size() == 1)
        return "The settings could not be saved to " + paths.front() + (reason.empty() ? "" : ": " + reason) +
               ".\nThe change is not kept.";
    std::string text = "The settings could not be saved to these files" + (reason.empty() ? "" : " (" + reason + ")") + ":";
    for (const std::string& p : paths) text += "\n" + p;
    return text + "\nThe changes are not kept.";
}

void ReportSettingsWriteFailure(const std::string& path, const std::string& reason)
{
    CSettingsWriteReport* report = g_innermost;
    if (!report) {
        ShowMessage(CSettingsWriteReport::MessageText({path}, reason));
        return;
    }
    // The first reason that is not empty is kept.
    if (report->m_reason.empty()) report->m_reason = reason;
    if (std::find(report->m_failed.begin(), report->m_failed.end(), path) == report->m_failed.end()) report->m_failed.push_back(path);
}

} // namespace velar
