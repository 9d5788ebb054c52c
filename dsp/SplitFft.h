#pragma once
#include <cstdint>
#include <vector>

namespace velar {

/// A forward complex FFT of fixed size 2^order on split arrays (real parts, imaginary parts),
/// unnormalised, for the convolution's inner loop. Stages are fused in pairs (radix 2²) and the
/// twiddles of each stage lie contiguous, so every butterfly loop runs on vector instructions.
///
/// The transform comes in two orders, because a convolution can fold the reordering into
/// copies it makes anyway: decimation in time takes its input in BIT-REVERSED order and gives
/// natural order; decimation in frequency takes natural order and gives bit-reversed order.
/// Element i sits at position BitReversed()[i] in a bit-reversed array.
class CSplitFft {
public:
    /// order 2…16.
    explicit CSplitFft(int order);

    int Size() const { return m_n; }
    const std::vector<uint32_t>& BitReversed() const { return m_reversed; }
    /// Bit-reversed input, natural output, in place.
    void TransformReorderedInput(float* re, float* im) const;
    /// Natural input, bit-reversed output, in place.
    void TransformReorderedOutput(float* re, float* im) const;

private:
    int m_n;
    std::vector<uint32_t> m_reversed;
    std::vector<float> m_wr, m_wi; // stage with half-span h: e^(−πi·j/h) at h − 1 + j
};

} // namespace velar
