#include "cli/Interrupts.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "base/AtomicFile.h"

namespace velar::cli {
namespace {

std::atomic<int> g_guards{0};
std::atomic<bool> g_interrupted{false};

void OnSignal(int signal)
{
    if (g_guards.load() > 0) {
        g_interrupted = true;
        return;
    }
    RemoveTemporaryFilesNow();
    constexpr char text[] = "velar: interrupted\n";
    (void)!write(STDERR_FILENO, text, sizeof text - 1);
    _exit(128 + signal);
}

} // namespace

void InstallInterruptHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    // A reader that went away ends the tool as it ends every pipe tool, without a message.
    std::signal(SIGPIPE, SIG_DFL);
}

InterruptGuard::InterruptGuard()
{
    g_interrupted = false;
    ++g_guards;
}

InterruptGuard::~InterruptGuard() { --g_guards; }

bool InterruptGuard::Interrupted() const { return g_interrupted; }

} // namespace velar::cli
