/*
 * Moves sound between the editor's buffers and the installed clipboard; a null object stands in
 * when there is none, so the pointer is never null. Copying turns frames into bytes and then into
 * an image handed over by move, while reading fills the store inside the clipboard's callback.
 */
#include "document/WaveClipboard.h"

#include "document/ClipWave.h"
#include "document/ClipboardImage.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

class NoClipboard final : public IWaveClipboard {
public:
    bool HasWave() const override { return false; }
    bool SetWaveImage(std::vector<uint8_t>) override { return false; }
    bool ReadWaveImage(const ImageReader&) override { return false; }
};

NoClipboard g_none;
IWaveClipboard* g_clipboard = &g_none;

} // namespace

IWaveClipboard& WaveClipboard() { return *g_clipboard; }

void SetWaveClipboard(IWaveClipboard* clipboard) { g_clipboard = clipboard ? clipboard : &g_none; }

bool CopyBytesToClipboard(const CWaveBuffer& sound, int64_t startByte, int64_t endByte)
{
    if (endByte <= startByte) return true;
    std::vector<uint8_t> image;
    if (!MakeClipboardImage(sound, startByte, endByte, image) || image.empty()) return false;
    return WaveClipboard().SetWaveImage(std::move(image));
}

bool CopyRangeToClipboard(const CWaveBuffer& sound, int startFrame, int endFrame)
{
    // Widened before multiplying: frame 600,000,000 at 4 bytes a frame is byte 2,400,000,000, too
    // large for a 32-bit int.
    const int64_t align = sound.GetBlockAlign();
    return CopyBytesToClipboard(sound, static_cast<int64_t>(startFrame) * align, static_cast<int64_t>(endFrame) * align);
}

bool ReadClipboard(ClipWave& store, bool withData, std::string* refusal)
{
    std::string reason;
    const bool ok = WaveClipboard().ReadWaveImage([&](const uint8_t* image, size_t bytes) {
        ClipboardImageLayout layout;
        if (!ReadClipboardImageLayout(image, bytes, layout, reason)) return false;
        // Must happen inside the callback, while the image pointer is valid; without data, only
        // format and sizes are passed.
        if (store.Take(layout.format, layout.dataSize, withData ? image + layout.dataOffset : nullptr, layout.claimedSize)) return true;
        reason = "Not enough memory to read the clipboard's sound.";
        return false;
    });
    // Still empty if the callback never ran, which tells an absent wave from a refused image.
    if (refusal) *refusal = reason;
    return ok;
}

} // namespace velar
