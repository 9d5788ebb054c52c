#include "settings/ShippedSettings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsWriteReport.h"

namespace velar {
namespace {

// Creates target with the bytes, whole or not at all, and never over a file that appeared
// meanwhile (another start of the program): a finished temporary file is linked into place.
bool CreateExclusive(const std::string& target, const std::string& bytes, std::string& reason)
{
    std::string temp = target + ".XXXXXX";
    const int fd = CreateTemporaryFile(temp);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    if (!ok) reason = std::strerror(errno);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::link(temp.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST) {
            ok = true; // someone else installed it: theirs stays
        } else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP) {
            // A file system without hard links: a rename, which only a second start racing
            // this one within microseconds could lose.
            ok = access(target.c_str(), F_OK) == 0 || RenameTemporaryFile(temp, target);
            if (!ok) reason = std::strerror(errno);
        } else {
            ok = false;
            reason = std::strerror(errno);
        }
    }
    RemoveTemporaryFile(temp);
    return ok;
}

} // namespace

std::string DataFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "share/velar-studio";
    return (exe.parent_path() / ".." / "share" / "velar-studio").lexically_normal().string();
}

bool InstallShippedSetting(const std::string& name, const std::string& dataFolder)
{
    const ProfileFile own = SettingsFile(name);
    if (own.Exists()) return true;
    std::string bytes;
    if (!ReadWholeFile(dataFolder + "/" + name, bytes)) return false;
    std::error_code ec;
    std::filesystem::create_directories(SettingsFolder(), ec);
    std::string reason;
    if (CreateExclusive(own.Path(), bytes, reason)) return true;
    ReportSettingsWriteFailure(own.Path(), ec ? ec.message() : reason);
    return false;
}

std::vector<std::string> InstallShippedSettings(const std::string& dataFolder)
{
    std::vector<std::string> copied;
    for (const char* name : kShippedSettingsFiles)
        if (!SettingsFile(name).Exists() && InstallShippedSetting(name, dataFolder)) copied.emplace_back(name);
    return copied;
}

} // namespace velar
