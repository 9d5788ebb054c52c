/*
 * Keeps one process-wide indicator pointer, with a silent object behind it so that callers need no
 * null check.
 */
#include "base/StatusProgress.h"

namespace velar {
namespace {

// ShowNote is not overridden: the base class already drops the text.
class SilentProgress final : public IStatusProgress {
public:
    void Show(const std::string&, int, int, int, bool) override {}
    void SetPos(int) override {}
    void Remove() override {}
};

SilentProgress g_silent;
IStatusProgress* g_progress = &g_silent;

} // namespace

IStatusProgress& StatusProgress() { return *g_progress; }

void SetStatusProgress(IStatusProgress* progress) { g_progress = progress ? progress : &g_silent; }

// The old indicator is saved before the switch, so nested guards must unwind in reverse order.
ScopedStatusProgress::ScopedStatusProgress(IStatusProgress& progress) : m_previous(&StatusProgress())
{
    SetStatusProgress(&progress);
}

ScopedStatusProgress::~ScopedStatusProgress() { SetStatusProgress(m_previous); }

} // namespace velar
