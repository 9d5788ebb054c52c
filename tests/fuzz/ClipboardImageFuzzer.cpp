// What another program may have put on the clipboard as audio/wav, in any encoding the WAV
// reader converts: the image is either refused with a reason or read into the store, and the
// wave the store pastes makes an image that reads back to the same format and samples.
#include <cstdint>
#include <cstring>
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
    // The clipboard converts as the WAV reader does: the same bytes opened as a file hold the
    // same. (A damaged header may be read otherwise by either; only RIFF WAVE images compare.)
    CWaveBuffer opened;
    const bool riffWave = size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
    if (riffWave && ReadSoundFile(fuzz::InputFile(data, size, ".wav"), opened)) {
        opened.Peaks().Build();
        fuzz::Expect(test::SoundDifference(opened, pasted, {.markers = false, .auOrigin = false, .keptChunks = false}),
                     "the image opened as a file");
    }

    std::vector<uint8_t> image;
    if (!MakeClipboardImage(pasted, 0, pasted.GetDataSize(), image)) fuzz::Finding("no image of a pasted sound");
    ClipboardImageLayout layout;
    if (!ReadClipboardImageLayout(image.data(), image.size(), layout, refusal)) fuzz::Finding("our own image was refused: " + refusal);
    if (!layout.format.IsNative()) fuzz::Finding("our own image is not stored as the sound holds it");
    const WaveFormat& f = layout.format.record;
    CWaveBuffer again;
    if (!again.Create(f.channels, f.bitsPerSample, static_cast<int>(f.samplesPerSec), static_cast<int>(layout.dataSize / f.blockAlign)))
        fuzz::Finding("our own image's format does not make a sound");
    std::copy(image.data() + layout.dataOffset, image.data() + layout.dataOffset + layout.dataSize, again.GetData());
    again.Peaks().Build();
    fuzz::Expect(test::SoundDifference(pasted, again, {.markers = false, .auOrigin = false}), "copy and paste");
    return 0;
}
