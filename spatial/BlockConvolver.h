#pragma once
#include <array>
#include <cstdint>

#include "spatial/HrirSpectrum.h"
#include "spatial/SplitFft.h"

namespace velar {

/// One response as the convolution multiplies with it: bins 0…512 of its spectrum (the rest
/// mirror them, the response being real), real and imaginary parts apart, with the inverse
/// transform's 1/1024 folded in.
struct HalfSpectrum {
    static constexpr int kBins = 513;
    alignas(64) std::array<float, kBins> re{}, im{};

    void Load(const HrirSpectrum& spectrum);
};

/// The responses of both ears for one direction.
struct EarSpectra {
    HalfSpectrum left, right;

    void Load(const HrirSpectrum& leftEar, const HrirSpectrum& rightEar)
    {
        left.Load(leftEar);
        right.Load(rightEar);
    }
};

/// Fast convolution of one channel with a pair of responses, overlap-save: each block is 1024
/// samples (the 256 kept from the previous block and 768 new ones) and yields 768 stereo
/// frames, the linear convolution with each 256-tap response (the 256 wrapped-around values of
/// the circular convolution are discarded).
///
/// The input is transformed once per block (TransformInput) and can then be rendered with
/// more than one pair of responses (Render), as a moving source does while it cross-fades.
/// The real input goes through a 512-point transform; both ears share one 1024-point inverse.
class CBlockConvolver {
public:
    static constexpr int kPoints = 1024;
    static constexpr int kKept = 256;
    static constexpr int kNew = kPoints - kKept; ///< new samples and output frames per block

    CBlockConvolver();

    /// Takes the next block of 1024 samples.
    void TransformInput(const float* input);
    /// 768 interleaved frames (left ear, right ear) of the last block through a pair of responses.
    void Render(const EarSpectra& ears, float* output);

private:
    static constexpr int kHalf = kPoints / 2;
    CSplitFft m_half; // 512 points: the 1024 real samples as 512 complex pairs
    CSplitFft m_full; // 1024 points: both ears' inverse at once
    alignas(64) std::array<float, kHalf> m_zr{}, m_zi{};           // half transform work
    alignas(64) std::array<float, kHalf + 8> m_xr{}, m_xi{};       // bins 0…512 of the input
    alignas(64) std::array<float, kHalf + 8> m_mr{}, m_mi{};       // mirrored half of the inverse
    alignas(64) std::array<float, kPoints> m_vr{}, m_vi{};         // inverse transform work
    alignas(64) std::array<float, kHalf> m_twr{}, m_twi{};         // e^(−2πi·k/1024)
    std::array<uint32_t, kNew> m_outputAt{};                       // where output frame j lies in m_vr
};

/// One block of fast convolution: input 1024 samples, output 768 interleaved stereo frames.
void ConvolveBlock(const float* input, const HrirSpectrum& left, const HrirSpectrum& right, float* output);

} // namespace velar
