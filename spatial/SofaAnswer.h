#pragma once
#include <cstdint>
#include <vector>

#include "spatial/SofaHrirReader.h"

namespace velar {

/// What velar-sofa-reader writes back to the program that asked: the problem, the message,
/// and on success the table. Both ends are built from the same source, so the bytes are
/// laid out as the machine lays out its numbers.
std::vector<uint8_t> PackSofaAnswer(const SofaReadResult& result, const HrirRingTable& table);
/// False when the bytes are not a whole answer (table may then hold part of one).
bool UnpackSofaAnswer(const std::vector<uint8_t>& bytes, SofaReadResult& result, HrirRingTable& table);

} // namespace velar
