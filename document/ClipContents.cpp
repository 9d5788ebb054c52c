/*
 * Turns the format and size of the clipboard store into display texts, without touching its
 * samples.
 */
#include "document/ClipContents.h"

#include "base/TextFormat.h"
#include "document/ClipWave.h"

namespace velar {

ClipContents ClipContents::Of(const ClipWave& store)
{
    ClipContents c;
    if (!store.HasFormat()) return c;
    const unsigned rate = store.GetSamplesPerSec();
    // The thousands are split by hand: 44100 becomes "44,100" and 8000 becomes "8,000".
    c.attributes = Format("%u,%03u Hz;  %d-bit;  %s;  ", rate / 1000, rate % 1000, store.GetBitsPerSample(), store.GetChannels() == 1 ? "Mono" : "Stereo");
    c.totalBytes = Format("%u Bytes", store.GetDataSize());
    c.samples = Format("%d Counts", store.GetFrameCount());
    // 88200 bytes at 176400 bytes per second are 0.5 s, a preview of 500 ms.
    const double seconds = store.GetAvgBytesPerSec() ? static_cast<double>(store.GetDataSize()) / store.GetAvgBytesPerSec() : 0.0;
    c.length = TimeText(seconds);
    c.previewMs = static_cast<int>(seconds * 1000);
    return c;
}

} // namespace velar
