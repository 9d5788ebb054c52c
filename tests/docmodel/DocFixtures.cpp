/*
 * Writes sound files for the tests by running a short Python script, so that the readers under
 * test meet files made by another program.
 */
#include "tests/docmodel/DocFixtures.h"

#include <cstdlib>
#include <stdexcept>

namespace velar::test {

void WriteRampWav(const std::string& path, int channels, int bits, int rate, int frames)
{
    // Samples are interleaved by frame. 16-bit values are packed unsigned: frame 500 of channel 1
    // is 48500 + 4001 = 52501, which a signed reader sees as -13035.
    const ToolResult r = RunPython(R"(
import sys, wave, struct
path, ch, bits, rate, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
out = bytearray()
for f in range(frames):
    for c in range(ch):
        v = (f * 97 + c * 4001) % (65536 if bits == 16 else 256)
        out += struct.pack('<H', v) if bits == 16 else bytes([v])
w = wave.open(path, 'wb')
w.setnchannels(ch); w.setsampwidth(bits // 8); w.setframerate(rate); w.writeframes(bytes(out)); w.close()
)",
                                 {path, std::to_string(channels), std::to_string(bits), std::to_string(rate), std::to_string(frames)});
    // Throwing ends the calling test before it opens a file that was not written.
    if (r.exitCode != 0) throw std::runtime_error("python could not write " + path + ": " + r.output);
}

} // namespace velar::test
