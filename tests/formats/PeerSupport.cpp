/*
 * Converts between sounds, raw bytes and plain integers so that format tests can compare samples
 * as numbers. SamplesOf lists a sound frame by frame, and SoxSamples has sox decode a file to raw
 * bytes that SignedValues turns into the same kind of list, so the two can be compared directly.
 * FillPattern supplies repeatable samples, and FromHex turns hex text into bytes.
 */
#include "tests/formats/PeerSupport.h"

#include "tests/support/TestSupport.h"

namespace velar::test {

std::vector<int> SamplesOf(const CWaveBuffer& sound)
{
    std::vector<int> out;
    for (int f = 0; f < sound.GetFrameCount(); ++f)
        for (int c = 0; c < sound.GetChannels(); ++c) out.push_back(sound.GetSample(c, f));
    return out;
}

std::vector<int> SignedValues(const std::vector<uint8_t>& bytes, int bits)
{
    std::vector<int> out;
    if (bits == 8) {
        for (uint8_t b : bytes) out.push_back(static_cast<int8_t>(b));
    } else {
        // The low byte comes first, so 0x00 0x80 gives -32768. An odd byte at the end is dropped.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return out;
}

std::vector<int> SoxSamples(const std::string& path, int bits, std::string* output)
{
    TempDir dir;
    const std::string raw = dir / "out.raw";
    const ToolResult r = RunCommand("sox -D " + Quote(path) + " -t raw -e signed-integer -b " + std::to_string(bits) + " -L " + Quote(raw));
    if (output) *output = r.output;
    if (r.exitCode != 0) return {};
    return SignedValues(ReadBytes(raw), bits);
}

void FillPattern(CWaveBuffer& sound, unsigned seed)
{
    const int top = sound.GetBitsPerSample() == 8 ? 127 : 32767;
    uint32_t x = seed * 2654435761u + 1;
    for (int f = 0; f < sound.GetFrameCount(); ++f)
        for (int c = 0; c < sound.GetChannels(); ++c) {
            x = x * 1664525u + 1013904223u;
            // For 8 bits this is a remainder of 0 to 255 less 128, giving -128 to 127. The shift
            // leaves 24 bits, so the cast cannot turn negative.
            int v = static_cast<int>(x >> 8) % (2 * top + 2) - (top + 1);
            if (f == 0) v = c == 0 ? top : -top - 1; // both extremes in every sound
            sound.SetSample(c, f, v);
        }
}

std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace velar::test
