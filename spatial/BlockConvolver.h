#pragma once
#include <array>
#include <cstdint>

#include "spatial/HrirSpectrum.h"
#include "dsp/SplitFft.h"

namespace velar {

/// One response as the convolution multiplies with it: bins 0…512 of its 1024-point spectrum
/// (the rest mirror them, the response being real), real and imaginary parts apart, in the
/// order a 512-point transform of the even and odd input samples leaves them (bin
/// BitReversed(p) of 512 at position p ≥ 1; position 0 holds bin 0 as its real part and bin
/// 512 as its imaginary part, both real), with the inverse transform's scale folded in.
struct HalfSpectrum {
    static constexpr int kPositions = 512;
    alignas(64) std::array<float, kPositions> re{}, im{};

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
/// The input is transformed once per block and can then be rendered with more than one pair
/// of responses, as a moving source does while it cross-fades. The 1024 real samples travel as
/// 512 complex pairs (even, odd) through a transform that leaves its output in bit-reversed
/// order; the spectra are stored in that order, each ear's product goes back through a
/// 512-point transform that takes bit-reversed input, and nothing is ever reordered.
class CBlockConvolver {
public:
    static constexpr int kPoints = 1024;
    static constexpr int kKept = 256;
    static constexpr int kNew = kPoints - kKept; ///< new samples and output frames per block
    static constexpr int kHalf = kPoints / 2;

    CBlockConvolver();

    /// Takes the next block of 1024 samples.
    void TransformInput(const float* input);
    /// The same with the block already split: fill the 512 even samples (0, 2, …) and the 512
    /// odd ones, then transform.
    float* EvenSamples() { return m_xr.data(); }
    float* OddSamples() { return m_xi.data(); }
    void TransformLoadedInput();

    /// 768 interleaved frames (left ear, right ear) of the last block through a pair of
    /// responses, times gain.
    void Render(const HalfSpectrum& left, const HalfSpectrum& right, float* output, float gain = 1.0f);
    void Render(const EarSpectra& ears, float* output, float gain = 1.0f) { Render(ears.left, ears.right, output, gain); }
    /// The same with a weight for every frame (768 values); with add, the frames are added to
    /// what output holds.
    void RenderWeighted(const HalfSpectrum& left, const HalfSpectrum& right, const float* weights, float* output, bool add);

private:
    // Both ears' inverse transforms, leaving the even samples of each ear in m_*r and the odd
    // ones in m_*i.
    void InverseBoth(const HalfSpectrum& left, const HalfSpectrum& right);

    struct Tables;
    static const Tables& SharedTables(); // made once, read by every convolver on every thread

    const Tables& m_tables;
    alignas(64) std::array<float, kHalf> m_xr, m_xi; // the input block, then its spectrum
    alignas(64) std::array<float, kHalf> m_lr, m_li; // left ear
    alignas(64) std::array<float, kHalf> m_rr, m_ri; // right ear
};

/// One block of fast convolution: input 1024 samples, output 768 interleaved stereo frames.
void ConvolveBlock(const float* input, const HrirSpectrum& left, const HrirSpectrum& right, float* output);

} // namespace velar
