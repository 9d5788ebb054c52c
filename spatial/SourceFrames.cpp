/*
 * Fills the convolver's even and odd sample arrays with one block of the first channel, then has
 * it transform them. A block wholly inside the selection goes through Split, whose width and
 * channel count are fixed at compile time. A block reaching past either end goes sample by sample
 * through SampleAt, which supplies the silence.
 */
#include "spatial/SourceFrames.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "spatial/BlockConvolver.h"

namespace velar {
namespace {

constexpr int kPoints = CBlockConvolver::kPoints;
constexpr int kHalf = CBlockConvolver::kHalf;

// The first channel of n frames from bytes, as floats, split into even and odd samples.
template <int kBits, int kChannels>
void Split(const uint8_t* bytes, int n, float* even, float* odd)
{
    if constexpr (kBits == 8) {
        for (int i = 0; i < n / 2; ++i) {
            even[i] = static_cast<float>(static_cast<int>(bytes[(2 * i) * kChannels]) - 128);
            odd[i] = static_cast<float>(static_cast<int>(bytes[(2 * i + 1) * kChannels]) - 128);
        }
    } else {
        // Copied because bytes need not be aligned for int16_t; the buffer holds kPoints frames,
        // so n must not exceed that.
        alignas(64) int16_t s[kPoints * kChannels];
        std::memcpy(s, bytes, static_cast<size_t>(n) * 2 * kChannels);
        if constexpr (std::endian::native == std::endian::big)
            for (int i = 0; i < n * kChannels; ++i) {
                const auto u = static_cast<uint16_t>(s[i]);
                s[i] = static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8)));
            }
        for (int i = 0; i < n / 2; ++i) {
            even[i] = static_cast<float>(s[(2 * i) * kChannels]);
            odd[i] = static_cast<float>(s[(2 * i + 1) * kChannels]);
        }
    }
}

// One sample at a time, silence outside the selection: the first and the last block.
float SampleAt(const SourceFrames& f, int64_t frame)
{
    // Tested before the address is formed, since data holds nothing for frames outside the
    // selection.
    if (frame < 0 || frame >= f.count) return 0.0f;
    const uint8_t* p = f.data + (frame - f.first) * f.layout.BlockAlign();
    if (f.layout.bits == 8) return static_cast<float>(static_cast<int>(p[0]) - 128);
    // The detour through uint16_t gives the sign: bytes FF FF make 65535, which becomes −1.
    return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))));
}

} // namespace

void LoadSourceBlock(const SourceFrames& frames, int64_t f0, CBlockConvolver& convolver)
{
    float* even = convolver.EvenSamples();
    float* odd = convolver.OddSamples();
    const int64_t lo = f0 - CBlockConvolver::kKept;
    // With 2000 frames, f0 = 768 spans 512 to 1535 and is split in bulk; f0 = 1536 spans 1280 to
    // 2303, so its last 304 samples are silence.
    if (lo >= 0 && lo + kPoints <= frames.count) {
        const uint8_t* bytes = frames.data + (lo - frames.first) * frames.layout.BlockAlign();
        const bool stereo = frames.layout.channels == 2;
        if (frames.layout.bits == 16)
            stereo ? Split<16, 2>(bytes, kPoints, even, odd) : Split<16, 1>(bytes, kPoints, even, odd);
        else
            stereo ? Split<8, 2>(bytes, kPoints, even, odd) : Split<8, 1>(bytes, kPoints, even, odd);
    } else {
        for (int i = 0; i < kHalf; ++i) {
            even[i] = SampleAt(frames, lo + 2 * i);
            odd[i] = SampleAt(frames, lo + 2 * i + 1);
        }
    }
    // Last, because the transform works on the samples just loaded.
    convolver.TransformLoadedInput();
}

} // namespace velar
