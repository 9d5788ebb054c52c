#pragma once
#include <array>
#include <cstdint>

#include "spatial/BlockConvolver.h"

namespace velar {

class CWaveBuffer;

/// Feeds the convolution from the first channel of a selection (the left channel of a stereo
/// sound): each block is the 256 samples kept from the previous block followed by 768 new
/// ones, zero before the first block and past the end of the selection.
class CSourceBlockReader {
public:
    CSourceBlockReader(const CWaveBuffer& sound, int startFrame, int64_t frameCount);

    /// Reads the block whose new samples start at selection frame f0; returns its 1024 samples.
    const float* Read(int64_t f0);

private:
    const CWaveBuffer& m_sound;
    int64_t m_start;
    int64_t m_count;
    alignas(64) std::array<float, CBlockConvolver::kPoints> m_input{};
};

} // namespace velar
