// One reader of the format table, chosen by the extension the build gives: any input either
// fails cleanly or loads a consistent sound that saves and loads back unchanged.
#include <cstdint>

#include "tests/fuzz/FuzzSupport.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

#ifndef VELAR_FUZZ_EXTENSION
#error "the build names the extension whose reader this harness drives"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velar;
    fuzz::QuietCore();
    const std::string path = fuzz::InputFile(data, size, VELAR_FUZZ_EXTENSION);
    // What the File Properties sheet asks of any file it is shown.
    (void)SoundFileFormatName(path);
    CWaveBuffer sound;
    if (!ReadSoundFile(path, sound)) return 0;
    fuzz::CheckRoundTrip(sound, VELAR_FUZZ_EXTENSION);
    return 0;
}
