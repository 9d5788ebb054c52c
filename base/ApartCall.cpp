/*
 * Isolates a piece of work in a forked child and carries its bytes back through a pipe. The child
 * runs the work, writes the result and exits; the parent reads until the pipe closes, the deadline
 * passes or the limit is exceeded. It then collects the child's exit status, because a closed pipe
 * alone does not tell success from a crash. The reason text doubles as the outcome: empty means
 * success.
 */
#include "base/ApartCall.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/TextFormat.h"

namespace velar {
namespace {

// A pipe may take fewer bytes than asked for, so the rest is sent in further rounds.
bool WriteAll(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// What the child's end says: exited cleanly, or how it died.
std::string Ending(int status)
{
    if (WIFSIGNALED(status)) return Format("it stopped with signal %d", WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return Format("it ended with status %d", WEXITSTATUS(status));
    return {};
}

} // namespace

bool CallApart(const std::function<std::vector<uint8_t>()>& work, std::chrono::milliseconds deadline, size_t limit,
               std::vector<uint8_t>& result, std::string& why)
{
    result.clear();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = std::string("it could not start: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        why = std::string("it could not start: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const std::vector<uint8_t> bytes = work();
        // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent.
        // A failed write shows as status 3.
        _exit(WriteAll(fds[1], bytes.data(), bytes.size()) ? 0 : 3);
    }
    // While the parent held this end open, read could never return 0 at the end of the answer.
    close(fds[1]);

    const auto end = std::chrono::steady_clock::now() + deadline;
    bool complete = false;
    why.clear();
    uint8_t buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            why = "it did not finish in time";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Waiting one second at most keeps the value in int range; after a timeout or a signal the
        // time left is computed afresh.
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) {
            why = std::string("its answer could not be read: ") + std::strerror(errno);
            break;
        }
        if (ready <= 0) continue;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("its answer could not be read: ") + std::strerror(errno);
            break;
        }
        if (n == 0) {
            complete = true;
            break;
        }
        if (result.size() + static_cast<size_t>(n) > limit) {
            why = "its answer was larger than any it can give";
            break;
        }
        result.insert(result.end(), buffer, buffer + n);
    }
    close(fds[0]);
    // A child still working would make waitpid block; waitpid then reaps it, so no zombie stays.
    if (!complete) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (complete) why = Ending(status);
    if (!why.empty()) result.clear();
    return why.empty();
}

} // namespace velar
