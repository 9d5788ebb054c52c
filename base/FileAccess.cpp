/*
 * Opens the path as a raw descriptor first, so that its type can be checked before a stdio stream
 * takes it over.
 */
#include "base/FileAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velar {

std::string SystemErrorText(int error) { return std::strerror(error); }

std::FILE* OpenRegularFile(const std::string& path, std::string& reason)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = SystemErrorText(errno);
        return nullptr;
    }
    struct stat st {};
    // st starts zeroed, so a failed fstat also ends as "Not a regular file".
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : "Not a regular file";
        ::close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        // errno is read before close, which may overwrite it; without a stream the descriptor is
        // still ours to close.
        reason = SystemErrorText(errno);
        ::close(fd);
    }
    return file;
}

} // namespace velar
