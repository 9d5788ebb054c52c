#pragma once
#include <cstdint>
#include <string>

namespace velar {

/// Facts about the machine the about box shows.
namespace MachineFacts {

/// Physical memory in bytes from /proc/meminfo (MemTotal); 0 when it cannot be read.
uint64_t PhysicalMemoryBytes();
/// Free space, in bytes, of the file system that holds folder (or, while folder does not exist
/// yet, its nearest existing parent), and that file system's mount point; asked of the file
/// system itself, since mount lists miss "/" in chroots and containers. False when it cannot
/// be read.
bool FreeDiskBytes(const std::string& folder, uint64_t& bytes, std::string& mountPoint);

/// "%d.%03d MBytes": whole megabytes and thousandths of a megabyte.
std::string MemoryText(uint64_t bytes);
/// " %s: Available Disk Space %llu KBytes" with the mount point, or "Not Available Disk".
std::string DiskText(bool known, uint64_t bytes, const std::string& mountPoint);

} // namespace MachineFacts
} // namespace velar
