/*
 * Runs another program as a child process, feeds it a block of bytes on standard input and
 * collects its standard output within a deadline and a size limit. CallApart puts the input in a
 * memory file, opens a pipe for the answer, spawns the child through Start, reads until the pipe
 * ends, and then waits for the child to exit. The result is kept only if the answer is complete
 * and the child exited with status 0; otherwise it is empty and why holds the reason.
 * ProgramBeside builds the path of a program in the running executable's directory.
 */
#include "base/ApartCall.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/TextFormat.h"

extern char** environ;

namespace velar {
namespace {

std::string Reason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// What the program's end says: exited cleanly, or how it died.
std::string Ending(int status)
{
    if (WIFSIGNALED(status)) return Format("it stopped with signal %d", WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return Format("it ended with status %d", WEXITSTATUS(status));
    // Empty means a clean exit; CallApart relies on this when it tests why.
    return {};
}

// Sole owner of a file descriptor, with -1 for none. It cannot be copied, so two objects never
// close the same number; Release gives the descriptor up without closing it.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Close()
    {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The input as a file in memory: the program reads it at its own pace, and the caller need
// not write and read at once to keep both pipes moving.
int InputFile(std::span<const uint8_t> input, std::string& why)
{
    // Empty input becomes /dev/null, where the program reads end of file at once.
    if (input.empty()) {
        const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) why = Reason("it could not start", errno);
        return fd;
    }
    Fd fd(memfd_create("velar-apart-input", MFD_CLOEXEC));
    if (fd.Get() < 0) {
        why = Reason("it could not start", errno);
        return -1;
    }
    for (size_t done = 0; done < input.size();) {
        const ssize_t w = write(fd.Get(), input.data() + done, input.size() - done);
        if (w < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so a full device is reported instead.
        if (w <= 0) {
            why = Reason("it could not start", w < 0 ? errno : ENOSPC);
            return -1;
        }
        done += static_cast<size_t>(w);
    }
    // The child shares this file offset. Left at the end after writing, it would make the program
    // see empty input.
    if (lseek(fd.Get(), 0, SEEK_SET) != 0) {
        why = Reason("it could not start", errno);
        return -1;
    }
    return fd.Release();
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Starts the program with input on 0 and answer on 1; the caller's other files stay its own,
// and the program starts with every signal at its default and none blocked.
bool Start(const std::string& program, const std::vector<std::string>& arguments, int input, int answer, pid_t& child, std::string& why)
{
    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, input, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, answer, 1);
    // Actions run in the order added, so the two copies onto 0 and 1 exist before everything from
    // 3 up is closed. Descriptor 2 is untouched, so the child's error output goes where the
    // caller's does.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    // Without these flags the mask and the default set above would be ignored.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    // The first argument is the program's own path by convention. The pointers refer to the
    // caller's strings, which must live until the spawn returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns the error number itself, so errno is not consulted.
    const int error = posix_spawn(&child, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) why = Reason("it could not start", error);
    return error == 0;
}

} // namespace

ApartEnd CallApart(const std::string& program, const std::vector<std::string>& arguments, std::span<const uint8_t> input,
                   std::chrono::milliseconds deadline, size_t limit, std::vector<uint8_t>& result, std::string& why)
{
    result.clear();
    why.clear();
    Fd in(InputFile(input, why));
    if (in.Get() < 0) return ApartEnd::NotStarted;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = Reason("it could not start", errno);
        return ApartEnd::NotStarted;
    }
    Fd answer(fds[0]), answerEnd(fds[1]);
    pid_t child = 0;
    if (!Start(program, arguments, in.Get(), answerEnd.Get(), child, why)) return ApartEnd::NotStarted;
    in.Close();
    answerEnd.Close(); // so that the program's end is the answer's end

    const auto end = std::chrono::steady_clock::now() + deadline;
    bool complete = false;
    uint8_t buffer[65536];
    for (;;) {
        // Worked out afresh each round against a fixed end, so a program that sends its answer in
        // small pieces gains no time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            why = "it did not finish in time";
            break;
        }
        pollfd p{answer.Get(), POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) {
            why = Reason("its answer could not be read", errno);
            break;
        }
        // A timeout or an interrupted wait goes back to the deadline check. A closed pipe counts
        // as ready, and the read then returns 0.
        if (ready <= 0) continue;
        const ssize_t n = read(answer.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = Reason("its answer could not be read", errno);
            break;
        }
        if (n == 0) {
            complete = true;
            break;
        }
        // Checked before the bytes are added, so the result never exceeds the limit. With a limit
        // of 100 and 90 bytes held, 10 more are accepted and 11 are refused.
        if (result.size() + static_cast<size_t>(n) > limit) {
            why = "its answer was larger than any it can give";
            break;
        }
        result.insert(result.end(), buffer, buffer + n);
    }
    answer.Close();
    // The child has not been waited for yet, so its process number still belongs to it. The wait
    // below then collects it, so no zombie remains.
    if (!complete) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Asked only after a complete answer; otherwise the signal sent above would replace the real
    // reason.
    if (complete) why = Ending(status);
    if (why.empty()) return ApartEnd::Answered;
    result.clear();
    return ApartEnd::Failed;
}

// Follows the /proc/self/exe link to the running executable and swaps its file name: /opt/app/main
// with name tool gives /opt/app/tool. If the link cannot be read, name comes back unchanged.
std::string ProgramBeside(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? name : (self.parent_path() / name).string();
}

} // namespace velar
