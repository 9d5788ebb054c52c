#pragma once
#include <vector>

#include "spatial/HrirSpectrum.h"
#include "spatial/SplitFft.h"

namespace velar {

/// Fast convolution of one channel with a pair of responses, overlap-save: each block is 1024
/// samples (the 256 kept from the previous block and 768 new ones) and yields 768 stereo
/// frames, the linear convolution with each 256-tap response (the 256 wrapped-around values of
/// the circular convolution are discarded).
///
/// The input is transformed once per block (TransformInput) and can then be rendered with
/// more than one pair of responses (Render), as a moving source does while it cross-fades.
/// It uses the real-input half transform (512 points) and one 1024-point inverse for both ears.
class CBlockConvolver {
public:
    static constexpr int kPoints = 1024;
    static constexpr int kKept = 256;
    static constexpr int kNew = kPoints - kKept; ///< new samples and output frames per block

    CBlockConvolver();

    /// Takes the next block of 1024 samples.
    void TransformInput(const float* input);
    /// 768 interleaved frames (left ear, right ear) of the last block through the two spectra.
    void Render(const HrirSpectrum& left, const HrirSpectrum& right, float* output);

private:
    CSplitFft m_half; // 512 points: the 1024 real samples as 512 complex pairs
    CSplitFft m_full; // 1024 points: both ears' inverse at once
    std::vector<float> m_zr, m_zi;       // half transform work
    std::vector<float> m_xr, m_xi;       // bins 0…512 of the input's spectrum, scaled by 1/1024
    std::vector<float> m_vr, m_vi;       // inverse transform work
    std::vector<float> m_twr, m_twi;     // e^(−2πi·k/1024), k = 0…511
};

/// One block of fast convolution: input 1024 samples, output 768 interleaved stereo frames.
void ConvolveBlock(const float* input, const HrirSpectrum& left, const HrirSpectrum& right, float* output);

} // namespace velar
