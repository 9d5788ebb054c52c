/*
 * Moves the clipboard store's wave into a sound in several ways: inserted, replacing a range,
 * written over one, mixed, or as a whole new document. PrepareClipboardPaste has to run first for
 * a paste into an existing sound, since it fills the shared store and converts it in place to the
 * sound's format. The functions after it take the store as const and test FitsSound or IsValid
 * themselves, so a store that was never prepared changes nothing. The sound's own range operations
 * do the writing, except in PasteNew, which fills a fresh buffer and must rebuild what depends on
 * it.
 */
#include "document/ClipPaste.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "base/MessageSink.h"
#include "document/ClipWave.h"
#include "document/DocumentHost.h"
#include "document/SoundDoc.h"
#include "document/WaveClipboard.h"
#include "wave/WaveBuffer.h"

namespace velar {

bool ConfirmClipboardFormat(ClipWave& store, const CWaveBuffer& sound, IPasteQuestions& ask)
{
    // False has two meanings here, formats already equal and question cancelled;
    // PrepareClipboardPaste tests MatchesSound beforehand so that it can read false as a cancel.
    if (store.MatchesSound(sound) || !ask.ConfirmFormat()) return false;
    if (static_cast<int>(store.GetSamplesPerSec()) != sound.GetRate()) store.SetSampleRate(sound.GetRate());
    if (store.GetBitsPerSample() != sound.GetBitsPerSample()) store.ConvertBits(sound.GetBitsPerSample());
    return true;
}

bool PrepareClipboardPaste(ClipWave& store, const CWaveBuffer& sound, IPasteQuestions& ask, std::string* message)
{
    if (!ReadClipboard(store, true, message)) return false;
    if (!store.MatchesSound(sound)) {
        if (!ConfirmClipboardFormat(store, sound, ask)) return false;
        if (store.GetChannels() != sound.GetChannels()) {
            // The mode handed to the dialog starts at 2, both or mix, and stays so unless the
            // dialog changes it.
            int mode = 2;
            if (!ask.ChooseChannelMode(store.GetChannels(), mode)) return false;
            store.ConvertChannels(sound.GetChannels(), mode);
        }
        // A conversion refused for want of memory has told the user already.
        if (!store.FitsSound(sound)) return false;
    }
    // Asked for last because the notice names the store's bits, which the conversions above may
    // have changed.
    if (message) *message = store.ConversionNotice();
    return true;
}

int InsertClipboard(CWaveBuffer& sound, const ClipWave& store, int frame, int maxFrames)
{
    if (!store.FitsSound(sound)) return -1;
    int frames = store.GetFrameCount();
    if (maxFrames > 0) frames = std::min(frames, maxFrames);
    const int end = sound.InsertFrames(frame, store.GetData(), frames);
    if (end < 0) ShowMessage("Not enough memory to paste; the sound is unchanged.");
    return end;
}

int ReplaceWithClipboard(CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame, int copies)
{
    if (!store.FitsSound(sound) || copies <= 0) return -1;
    const int frames = store.GetFrameCount();
    // The product is formed in 64 bits so that the int product below cannot overflow: 44,100
    // frames × 50,000 copies is 2,205,000,000, above 2,147,483,647, and gives −1 without a
    // message.
    if (static_cast<int64_t>(frames) * copies > std::numeric_limits<int32_t>::max()) return -1;
    const size_t bytes = static_cast<size_t>(store.GetDataSize());
    const int end = sound.ReplaceFrames(startFrame, endFrame, frames * copies, [&](uint8_t* gap) {
        for (int k = 0; k < copies; ++k) std::memcpy(gap + k * bytes, store.GetData(), bytes);
    });
    if (end < 0) ShowMessage("Not enough memory to paste; the sound is unchanged.");
    return end;
}

// With 1,000 frames in the sound, a store of 300 and the range 900 to 1,200, the end is held to
// 1,000 and n is 100.
int PasteOverwrite(CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame)
{
    if (!store.FitsSound(sound)) return 0;
    const int frames = sound.GetFrameCount();
    startFrame = std::clamp(startFrame, 0, frames);
    endFrame = std::clamp(endFrame, startFrame, frames);
    const int n = std::min(endFrame - startFrame, store.GetFrameCount());
    return startFrame + sound.OverwriteFrames(startFrame, store.GetData(), n);
}

void PasteBlockOverwrite(CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame)
{
    if (!store.FitsSound(sound)) return;
    // A store of 300 frames over 0 to 1,000 is written at 0, 300, 600 and 900, where
    // PasteOverwrite cuts the last copy to 100 frames.
    for (int p = startFrame; p < endFrame;) {
        const int next = PasteOverwrite(sound, store, p, endFrame);
        if (next <= p) break; // nothing written: the range lies beyond the sound
        p = next;
    }
}

int BlockCopies(const CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame)
{
    if (!store.FitsSound(sound)) return 0;
    const int frames = sound.GetFrameCount();
    startFrame = std::clamp(startFrame, 0, frames);
    endFrame = std::clamp(endFrame, startFrame, frames);
    // The division drops the remainder, and FitsSound has made sure that the store holds samples
    // to divide by.
    return (endFrame - startFrame) / store.GetFrameCount();
}

int PasteBlockCopy(CWaveBuffer& sound, const ClipWave& store, int startFrame, int endFrame)
{
    const int copies = BlockCopies(sound, store, startFrame, endFrame);
    startFrame = std::clamp(startFrame, 0, sound.GetFrameCount());
    // Each copy starts where the one before ended; 1,000 frames and a store of 300 give three
    // copies, and the last 100 frames stay.
    for (int k = 0, p = startFrame; k < copies; ++k) p = PasteOverwrite(sound, store, p, endFrame);
    return copies;
}

bool PasteNew(CWaveBuffer& sound, const ClipWave& store)
{
    if (!store.IsValid()) return false;
    if (!sound.Create(store.GetChannels(), store.GetBytesPerSample() * 8, static_cast<int>(store.GetSamplesPerSec()), store.GetFrameCount())) {
        ShowMessage("Memory Allocation Failure.");
        return false;
    }
    std::memcpy(sound.GetData(), store.GetData(), static_cast<size_t>(sound.GetDataSize()));
    sound.ClearMarkers();
    // The summary is built from the samples, so this has to come after the copy.
    sound.Peaks().Build();
    sound.SetModified(true);
    return true;
}

CSoundDoc* PasteIntoNewDocument(IDocumentHost& host, const ClipWave& store, const std::string& title)
{
    // The document is owned here until the host adopts it, so a failed PasteNew destroys it on
    // return.
    auto doc = std::make_unique<CSoundDoc>();
    if (!PasteNew(doc->Sound(), store)) return nullptr;
    doc->SetTitle(title);
    return host.AdoptDocument(std::move(doc));
}

bool MixClipboard(CWaveBuffer& sound, const ClipWave& store, double clipGain, double destGain, int startFrame, int lengthFrames)
{
    if (!store.FitsSound(sound)) return false;
    const int length = lengthFrames != 0 ? lengthFrames : store.GetFrameCount();
    return sound.MixFrames(startFrame, length, store.GetWave(), MixRamp::Constant(clipGain), MixRamp::Constant(destGain));
}

bool CrossfadeClipboard(CWaveBuffer& sound, const ClipWave& store, double clipStart, double clipEnd, double destStart, double destEnd,
                        int startFrame, int lengthFrames)
{
    if (!store.FitsSound(sound) || sound.GetFrameCount() == 0) return false;
    const int channels = sound.GetChannels();
    // Ramp lengths count samples, not frames. For 500 stereo frames in the store, start 800 in a
    // sound of 1,000 frames and no length given, the store's ramp spans 1,000 samples and the
    // sound's only the 400 up to its end.
    const double clipSamples = static_cast<double>(store.GetFrameCount()) * channels;
    const int start = std::clamp(startFrame, 0, sound.GetFrameCount());
    const double toEnd = static_cast<double>(sound.GetFrameCount() - start) * channels;
    const double destSpan = lengthFrames != 0 ? static_cast<double>(lengthFrames) * channels : std::min(clipSamples, toEnd);
    const int length = lengthFrames != 0 ? lengthFrames : store.GetFrameCount();
    return sound.MixFrames(start, length, store.GetWave(), MixRamp{clipStart, clipEnd, clipSamples}, MixRamp{destStart, destEnd, destSpan});
}

} // namespace velar
