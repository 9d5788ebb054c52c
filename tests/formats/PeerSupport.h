#pragma once
// Helpers of the format tests: samples of a sound as numbers, and what sox makes of a file.
#include <string>
#include <vector>

#include "wave/WaveBuffer.h"

namespace velar::test {

/// Every sample of a sound, interleaved, as its value (8-bit: byte − 128).
std::vector<int> SamplesOf(const CWaveBuffer& sound);

/// Signed values of raw bytes: 8-bit signed, or 16-bit signed little-endian.
std::vector<int> SignedValues(const std::vector<uint8_t>& bytes, int bits);

/// The file's samples as sox decodes them, as signed values of the given width (no dither).
/// Empty when sox fails; the reason is in `output`.
std::vector<int> SoxSamples(const std::string& path, int bits, std::string* output = nullptr);

/// A sound filled with a deterministic pattern that reaches both ends of the range.
void FillPattern(CWaveBuffer& sound, unsigned seed);

/// The hex text of Python's output as bytes.
std::vector<uint8_t> FromHex(const std::string& hex);

} // namespace velar::test
