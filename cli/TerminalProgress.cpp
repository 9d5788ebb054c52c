/*
 * Draws a progress bar that rewrites one line of standard error. Show sets the text and range,
 * SetPos scales a position into a percentage, SetPercent takes one directly, and both end in Draw,
 * which skips repeats. Remove wipes the line and returns to the hidden state.
 */
#include "cli/TerminalProgress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "cli/Command.h"

namespace velar::cli {

static std::string g_subject;
void SetProgressSubject(const std::string& path) { g_subject = path; }

TerminalProgress::TerminalProgress() : m_tty(isatty(STDERR_FILENO) != 0) {}

TerminalProgress::~TerminalProgress() { Remove(); }

void TerminalProgress::Show(const std::string& text, int, int lower, int upper, bool)
{
    m_text = text;
    m_lower = lower;
    // Keeps the range at least 1 wide, because SetPos divides by it.
    m_upper = upper > lower ? upper : lower + 1;
    m_shown = true;
    // Draw clamps to 0…100, so −1 matches no percentage and forces the next drawing.
    m_lastPercent = -1;
    Draw(0);
}

void TerminalProgress::SetPos(int pos)
{
    if (!m_shown) Show("Working", 100, 0, 100, false);
    // With a range of 20…60, position 30 gives 100 × 10 / 40 = 25. The long long factor keeps the
    // product from overflowing.
    Draw(static_cast<int>(100LL * (pos - m_lower) / (m_upper - m_lower)));
}

void TerminalProgress::SetPercent(int percent)
{
    if (!m_shown) Show("Rendering", 100, 0, 100, false);
    Draw(percent);
}

void TerminalProgress::Draw(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (!m_tty || !ShowProgress() || percent == m_lastPercent) return;
    m_lastPercent = percent;
    constexpr int kWidth = 30;
    // 45% gives 13 marks and 17 blanks; the precision cuts the 30-character string.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r%s%s%s [%.*s%*s] %3d%%", g_subject.c_str(), g_subject.empty() ? "" : ": ", m_text.c_str(), filled,
                 "##############################", kWidth - filled, "", percent);
    std::fflush(stderr);
}

void TerminalProgress::ShowNote(const std::string& text)
{
    // On a line of its own, also when the output is no terminal.
    if (m_shown && m_tty) std::fprintf(stderr, "\r\033[K");
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // The note took the bar's place, so the next Draw must not be skipped as a repeat.
    m_lastPercent = -1;
}

void TerminalProgress::Remove()
{
    if (m_shown && m_tty) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    m_shown = false;
}

} // namespace velar::cli
