#pragma once
#include <cstdio>
#include <string>

namespace velar {

/// Opens a regular file for reading. Anything else is refused before a read can block on it
/// (a FIFO, a device) or misread it (a folder). On failure returns nullptr with the system's
/// reason in reason: "No such file or directory", "Permission denied", "Is a directory",
/// "Not a regular file".
std::FILE* OpenRegularFile(const std::string& path, std::string& reason);

/// The system's text of an error number.
std::string SystemErrorText(int error);

} // namespace velar
