#include "base/AtomicFile.h"

#include <cerrno>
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

mode_t CurrentUmask()
{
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

void AtomicFileWriter::NoteFailure() { Fail(errno ? errno : EIO); }

bool AtomicFileWriter::Open()
{
    Abandon();
    std::string name = m_target;
    const auto slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string templ = FolderOf(m_target) + "/." + base + ".XXXXXX";
    const int fd = mkstemp(templ.data());
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    m_temp = templ;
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
    bool ok = step(std::fflush(m_file) == 0) && step(fsync(fileno(m_file)) == 0);
    struct stat st {};
    const mode_t mode = stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    ok = ok && step(fchmod(fileno(m_file), mode) == 0);
    ok = step(std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    ok = ok && step(std::rename(m_temp.c_str(), m_target.c_str()) == 0);
    if (!ok) {
        unlink(m_temp.c_str());
    }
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
        m_temp.clear();
    }
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    AtomicFileWriter writer(path);
    if (!writer.Open()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) != bytes.size()) return false;
    return writer.Commit();
}

} // namespace velar
