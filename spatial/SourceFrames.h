#pragma once
#include <cstdint>

namespace velar {

class CBlockConvolver;

/// PCM frames as a sound's block and a WAV file's data hold them: 1 or 2 channels of 8-bit
/// (stored byte b is the value b − 128) or 16-bit (signed little-endian) samples, interleaved.
struct FrameLayout {
    int channels = 1;
    int bits = 16;

    int BlockAlign() const { return channels * bits / 8; }
    bool IsValid() const { return (channels == 1 || channels == 2) && (bits == 8 || bits == 16); }
};

/// Some of the frames of a rendering's selection, as the rendering reads them: frames
/// [first, end) of the selection lie at data; the selection holds count frames, and frames
/// before 0 or from count on read as silence (the history before the first block, the end of
/// the last one). Only the first channel is heard.
struct SourceFrames {
    const uint8_t* data = nullptr;
    int64_t first = 0;
    int64_t end = 0;
    int64_t count = 0;
    FrameLayout layout;
};

/// Loads the convolver with the block whose new samples start at selection frame f0: frames
/// f0 − 256 … f0 + 767. Those of them inside the selection must lie in [first, end).
void LoadSourceBlock(const SourceFrames& frames, int64_t f0, CBlockConvolver& convolver);

} // namespace velar
