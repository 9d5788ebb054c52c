#include "ui/app/MachineFacts.h"

#include <QDir>
#include <QStorageInfo>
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
        if (fields >> kb) return static_cast<uint64_t>(kb) * 1024;
    }
    return 0;
}

bool FreeDiskBytes(uint64_t& bytes, std::string& mountPoint)
{
    const QStorageInfo storage(QDir::currentPath());
    if (!storage.isValid() || !storage.isReady()) return false;
    bytes = static_cast<uint64_t>(storage.bytesAvailable());
    mountPoint = storage.rootPath().toStdString();
    return true;
}

std::string MemoryText(uint64_t bytes)
{
    constexpr uint64_t kMega = 1024 * 1024;
    return Format("%llu.%03llu MBytes", static_cast<unsigned long long>(bytes / kMega),
                  static_cast<unsigned long long>(bytes % kMega * 1000 / kMega));
}

std::string DiskText(bool known, uint64_t bytes, const std::string& mountPoint)
{
    if (!known) return "Not Available Disk";
    return Format(" %s: Available Disk Space %llu KBytes", mountPoint.c_str(), static_cast<unsigned long long>(bytes / 1024));
}

} // namespace velar::MachineFacts
