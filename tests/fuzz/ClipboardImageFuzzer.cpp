// What another program may have put on the clipboard as audio/wav: the image is either refused
// with a reason or read into the store, and the wave the store pastes makes an image that reads
// back to the same format and samples.
#include <cstdint>
#include <string>

#include "document/ClipWave.h"
#include "document/ClipboardImage.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/MemoryClipboard.h"
#include "tests/support/SoundCompare.h"
#include "wave/WaveBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velar;
    fuzz::QuietCore();
    test::MemoryClipboard clipboard;
    clipboard.SetWaveImage(std::vector<uint8_t>(data, data + size));
    ClipWave store;
    std::string refusal;
    if (!ReadClipboard(store, true, &refusal)) {
        if (refusal.empty() && size > 0) fuzz::Finding("an image was refused without a reason");
        return 0;
    }
    if (!store.IsValid()) fuzz::Finding("a read store holds no samples");
    // The wave every paste takes its frames from, as a sound of its own.
    CWaveBuffer pasted(store.GetWave());
    pasted.Peaks().Build();
    fuzz::Expect(test::SoundInconsistency(pasted), "the store's wave");

    std::vector<uint8_t> image;
    if (!MakeClipboardImage(pasted, 0, pasted.GetDataSize(), image)) fuzz::Finding("no image of a pasted sound");
    ClipboardImageLayout layout;
    if (!ReadClipboardImageLayout(image.data(), image.size(), layout, refusal)) fuzz::Finding("our own image was refused: " + refusal);
    CWaveBuffer again;
    if (!again.Create(layout.format.channels, layout.format.bitsPerSample, static_cast<int>(layout.format.samplesPerSec),
                      static_cast<int>(layout.dataSize / layout.format.blockAlign)))
        fuzz::Finding("our own image's format does not make a sound");
    std::copy(image.data() + layout.dataOffset, image.data() + layout.dataOffset + layout.dataSize, again.GetData());
    again.Peaks().Build();
    fuzz::Expect(test::SoundDifference(pasted, again, {.markers = false, .auOrigin = false}), "copy and paste");
    return 0;
}
