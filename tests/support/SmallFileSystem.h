#pragma once
// A small tmpfs of a test's own, when the test may mount one (root in a namespace that allows
// it): a full disk or a read-only one on demand.
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velar::test {

class SmallFileSystem {
public:
    /// Mounts a tmpfs with options ("size=256k") on where, made when missing.
    SmallFileSystem(const std::string& where, const char* options) : m_where(where)
    {
        mkdir(where.c_str(), 0755);
        m_mounted = geteuid() == 0 && mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted) umount(m_where.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return m_mounted; }
    bool MakeReadOnly() { return mount(nullptr, m_where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::string m_where;
    bool m_mounted = false;
};

} // namespace velar::test
