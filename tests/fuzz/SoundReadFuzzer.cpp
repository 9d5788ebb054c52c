// One reader of the format table, chosen by the extension the build gives: any input either
// fails cleanly or loads a consistent sound that saves and loads back unchanged.
#include <algorithm>
#include <cstdint>

#include "tests/fuzz/FuzzSupport.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

#ifndef VELAR_FUZZ_EXTENSION
#error "the build names the extension whose reader this harness drives"
#endif

namespace {

// What standard input's reader asks of a stream's first bytes, as they come in: the header
// grows until the format says where its samples begin.
void WalkAsAStream(const uint8_t* data, size_t size)
{
    using namespace velar;
    const SoundFileFormat* format = FindSoundFileFormat(SoundFileTypeOfContent(data, size));
    if (!format) return;
    StreamLayout layout;
    for (uint64_t have = std::min<size_t>(size, 12);;) {
        format->streamLayout(data, have, layout);
        if (layout.complete) {
            if (layout.sampleOffset > have) fuzz::Finding("the samples of a stream begin beyond the header it read");
            return;
        }
        if (layout.need <= have || layout.need > size) return;
        have = layout.need;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velar;
    fuzz::QuietCore();
    WalkAsAStream(data, size);
    const std::string path = fuzz::InputFile(data, size, VELAR_FUZZ_EXTENSION);
    // What the File Properties sheet asks of any file it is shown.
    (void)SoundFileFormatName(path);
    CWaveBuffer sound;
    if (!ReadSoundFile(path, sound)) return 0;
    fuzz::CheckRoundTrip(sound, VELAR_FUZZ_EXTENSION);
    return 0;
}
