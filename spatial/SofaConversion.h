#pragma once
#include <cstddef>
#include <string>

#include "spatial/SofaHrirReader.h"

namespace velar {

/// Reads a set with libmysofa in the calling process, as ReadSofaRingTable describes: for the
/// program that reads sets apart (velar-sofa-reader) and for the build's own table, never
/// for a file a listener hands over to a program that has anything to lose.
SofaReadResult ConvertSofaFile(const std::string& path, int rate, HrirRingTable& table);
/// The same for bytes in memory; name is how the message names them.
SofaReadResult ConvertSofaBytes(const void* bytes, size_t size, int rate, const std::string& name, HrirRingTable& table);

} // namespace velar
