/*
 * Saves by writing a sibling temporary file and renaming it over the target. Open creates and
 * registers that file, the caller writes through File, and Commit or Abandon ends it; the
 * destructor abandons what was not committed. The names of open temporary files also stand in a
 * fixed table shared by the process, from which a signal handler can delete them.
 */
#include "base/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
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

// The open temporary files, for a signal handler: plain fixed slots, written only between
// mkstemp and unlink, read with no lock or allocation.
constexpr int kSlots = 16;
constexpr size_t kPathBytes = PATH_MAX;
char g_temporary[kSlots][kPathBytes];
volatile sig_atomic_t g_used[kSlots];

// With the table full or the path too long the file is still written, but a signal does not remove
// it. The slot is marked used only after the copy, so the handler finds no half-written path.
void Register(const std::string& path)
{
    if (path.size() >= kPathBytes) return;
    for (int i = 0; i < kSlots; ++i)
        if (!g_used[i]) {
            std::memcpy(g_temporary[i], path.c_str(), path.size() + 1);
            g_used[i] = 1;
            return;
        }
}

void Unregister(const std::string& path)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i] && path == g_temporary[i]) g_used[i] = 0;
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
    // Drops a file left from an earlier Open, so a writer can be used again.
    Abandon();
    std::string name = m_target;
    const auto slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string templ = TemporaryTemplate(FolderOf(m_target), base);
    const int fd = mkstemp(templ.data());
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    m_temp = templ;
    Register(m_temp);
    m_file = fdopen(fd, "w+b");
    if (!m_file) {
        Fail(errno);
        close(fd);
        unlink(m_temp.c_str());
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
    // Data reaches the disk before the rename; otherwise a power loss could leave the target's
    // name on incomplete contents.
    bool ok = step(std::fflush(m_file) == 0) && step(fsync(fileno(m_file)) == 0);
    struct stat st {};
    // mkstemp creates the file for its owner alone, so the mode must be set: a new target under
    // umask 022 gets 0666 & ~022 = 0644.
    const mode_t mode = stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    ok = ok && step(fchmod(fileno(m_file), mode) == 0);
    // Closed even after a failure, hence the call stands before ok.
    ok = step(std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    ok = ok && step(std::rename(m_temp.c_str(), m_target.c_str()) == 0);
    if (!ok) {
        unlink(m_temp.c_str());
    }
    Unregister(m_temp);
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
        unlink(m_temp.c_str());
        Unregister(m_temp);
        m_temp.clear();
    }
}

void RemoveTemporaryFilesNow()
{
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i]) {
            unlink(g_temporary[i]);
            g_used[i] = 0;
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
