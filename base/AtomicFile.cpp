#include "base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velar {
namespace {

// A symbolic link is followed, so that saving through it updates the file it names.
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) return resolved;
    }
    return path;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The temporary files of this process, for a signal handler: fixed slots read with no lock or
// allocation. A slot is 0 (free), 1 (being filled) or 2 (named, removed by a handler).
constexpr int kSlots = 16;
constexpr size_t kPathBytes = PATH_MAX;
char g_temporary[kSlots][kPathBytes];
std::atomic<int> g_slot[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");

// Threads inside a window where a file exists that its slot does not name yet (or a slot still
// names a file that was just renamed away). A handler running on another thread waits for them.
std::atomic<int> g_inWindow{0};
// Set by the handler before it waits: from then on no thread makes or renames a temporary file.
std::atomic<bool> g_ending{false};

// Keeps the signals that remove temporary files off this thread while it creates or renames
// one: a handler here could not wait for the window it interrupted, and one on another thread
// waits until the window closes, so no file ever exists unnamed when the process ends.
class SignalWindow {
public:
    SignalWindow()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &m_previous);
        ++g_inWindow;
    }
    ~SignalWindow()
    {
        --g_inWindow;
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SignalWindow(const SignalWindow&) = delete;
    SignalWindow& operator=(const SignalWindow&) = delete;

private:
    sigset_t m_previous;
};

bool Register(const std::string& path)
{
    if (path.size() >= kPathBytes) return false;
    for (int i = 0; i < kSlots; ++i) {
        int free = 0;
        if (g_slot[i].compare_exchange_strong(free, 1)) {
            std::memcpy(g_temporary[i], path.c_str(), path.size() + 1);
            g_slot[i] = 2;
            return true;
        }
    }
    return false;
}

void Unregister(const std::string& path)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_slot[i] == 2 && path == g_temporary[i]) g_slot[i] = 0;
}

// The temporary name: a hidden sibling with a random suffix, its stem shortened so that a name
// at the file system's limit still has one.
std::string TemporaryTemplate(const std::string& folder, const std::string& base)
{
    // With a limit of 255, 8 characters are set aside and 247 kept from the name: 1 + 247 + 7 =
    // 255.
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t room = static_cast<size_t>(limit > 0 ? limit : 255) - std::string("..XXXXXX").size();
    return folder + "/." + base.substr(0, room) + ".XXXXXX";
}

// The process is ending on a signal, and its handler is removing the temporary files: a new
// file would outlive it, and a failure (the handler took the file away) could end the process
// before the handler is through. So the thread waits for the end, which comes in a moment.
void AwaitTheEnd()
{
    for (int waited = 0; waited < 50000; ++waited) {
        const timespec pause{0, 100000};
        nanosleep(&pause, nullptr);
    }
}

mode_t CurrentUmask()
{
    // umask gives the old mask only by replacing it, so it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::string targetPath) : m_target(ResolveTarget(targetPath)) {}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Fail(int error)
{
    if (m_reason.empty() && error != 0) m_reason = std::strerror(error);
}

// EIO stands in when errno is 0, as Fail ignores 0 and the reason would stay empty.
void AtomicFileWriter::NoteFailure() { Fail(errno ? errno : EIO); }

bool AtomicFileWriter::Open()
{
    Abandon();
    std::string name = m_target;
    const auto slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string templ = TemporaryTemplate(FolderOf(m_target), base);
    const int fd = CreateTemporaryFile(templ);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    m_temp = templ;
    m_file = fdopen(fd, "w+b");
    if (!m_file) {
        Fail(errno);
        close(fd);
        RemoveTemporaryFile(m_temp);
        m_temp.clear();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (!m_file) return false;
    auto step = [this](bool done) {
        if (!done) Fail(errno);
        return done;
    };
    bool ok = step(std::fflush(m_file) == 0) && step(fsync(fileno(m_file)) == 0);
    struct stat st {};
    const mode_t mode = stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    ok = ok && step(fchmod(fileno(m_file), mode) == 0);
    ok = step(std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    ok = ok && step(RenameTemporaryFile(m_temp, m_target));
    if (!ok) RemoveTemporaryFile(m_temp);
    m_temp.clear();
    return ok;
}

void AtomicFileWriter::Abandon()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        RemoveTemporaryFile(m_temp);
        m_temp.clear();
    }
}

int CreateTemporaryFile(std::string& templ)
{
    {
        const SignalWindow window;
        if (!g_ending) {
            const int fd = mkstemp(templ.data());
            if (fd >= 0 && !Register(templ)) {
                // Every slot taken: a file the signals could not remove is not made.
                close(fd);
                unlink(templ.c_str());
                errno = EMFILE;
                return -1;
            }
            return fd;
        }
    }
    AwaitTheEnd();
    errno = EINTR;
    return -1;
}

bool RenameTemporaryFile(const std::string& temp, const std::string& target)
{
    {
        const SignalWindow window;
        if (!g_ending) {
            const bool renamed = std::rename(temp.c_str(), target.c_str()) == 0;
            const int error = errno;
            if (renamed) Unregister(temp);
            errno = error;
            return renamed;
        }
    }
    AwaitTheEnd();
    errno = EINTR;
    return false;
}

void RemoveTemporaryFile(const std::string& path)
{
    unlink(path.c_str());
    Unregister(path);
}

TemporaryName::TemporaryName(std::string path) : m_path(std::move(path)) { Register(m_path); }

TemporaryName::~TemporaryName() { RemoveTemporaryFile(m_path); }

void RemoveTemporaryFilesNow()
{
    // A thread that is creating or renaming one finishes within microseconds (and makes no
    // other after it); a second at the most, so that a handler never waits for good.
    g_ending = true;
    for (int waited = 0; g_inWindow > 0 && waited < 10000; ++waited) {
        const timespec pause{0, 100000};
        nanosleep(&pause, nullptr);
    }
    for (int i = 0; i < kSlots; ++i)
        if (g_slot[i] == 2) {
            unlink(g_temporary[i]);
            g_slot[i] = 0;
        }
}

void RemoveTemporaryFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = [](int signal) {
        RemoveTemporaryFilesNow();
        // The signal is blocked while its handler runs, so the raised one arrives on return and
        // ends the process by default action.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    };
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // fread returns 0 at the end and on an error alike; after an error out holds what was read
    // before it.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    AtomicFileWriter writer(path);
    if (!writer.Open()) return false;
    // On a short write the destructor removes the temporary file and the target stays as it was.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) != bytes.size()) return false;
    return writer.Commit();
}

} // namespace velar
