/*
 * Reads memory and disk figures from the system and turns them into display text. The queries
 * report failure differently: the memory size becomes 0, while the disk query returns false, a
 * result that DiskText can take as its known argument.
 */
#include "ui/app/MachineFacts.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/TextFormat.h"

namespace velar::MachineFacts {

uint64_t PhysicalMemoryBytes()
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        unsigned long long kb = 0;
        // "MemTotal: 16384 kB" gives 16384 * 1024 = 16777216 bytes.
        if (fields >> kb) return static_cast<uint64_t>(kb) * 1024;
    }
    return 0;
}

bool FreeDiskBytes(const std::string& folder, uint64_t& bytes, std::string& mountPoint)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(folder.empty() ? "." : folder, ec).lexically_normal();
    if (ec) return false;
    struct stat st {};
    // Climbs until stat succeeds, which leaves st filled for the folder found; the device
    // comparison below depends on it.
    while (::stat(path.c_str(), &st) != 0) {
        if (!path.has_relative_path()) return false;
        path = path.parent_path();
    }
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) != 0) return false;
    bytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
    // The mount point is the last parent on the same device.
    const dev_t device = st.st_dev;
    // With /home on its own device, /home/u/snd climbs to /home and stops there, since / has
    // another st_dev.
    while (path.has_relative_path()) {
        struct stat up {};
        if (::stat(path.parent_path().c_str(), &up) != 0 || up.st_dev != device) break;
        path = path.parent_path();
    }
    mountPoint = path.string();
    return true;
}

std::string MemoryText(uint64_t bytes)
{
    constexpr uint64_t kMega = 1024 * 1024;
    // For 1572864 bytes the remainder is 524288, and 524288 * 1000 / 1048576 = 500 gives "1.500";
    // the fraction is cut, not rounded.
    return Format("%llu.%03llu MBytes", static_cast<unsigned long long>(bytes / kMega),
                  static_cast<unsigned long long>(bytes % kMega * 1000 / kMega));
}

std::string DiskText(bool known, uint64_t bytes, const std::string& mountPoint)
{
    if (!known) return "Not Available Disk";
    return Format(" %s: Available Disk Space %llu KBytes", mountPoint.c_str(), static_cast<unsigned long long>(bytes / 1024));
}

} // namespace velar::MachineFacts
