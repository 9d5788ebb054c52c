#pragma once
#include <cstdint>
#include <vector>

namespace velar {

/// A forward complex FFT of fixed size 2^order on split arrays (real parts, imaginary parts),
/// radix 2, decimation in time, unnormalised, for the convolution's inner loop: contiguous
/// twiddles per stage keep every butterfly loop open to vector instructions.
///
/// The input goes in BIT-REVERSED order (element i at position BitReversed()[i]); the output
/// comes out in natural order. Callers copy their data in anyway, so the reordering costs
/// nothing extra.
class CSplitFft {
public:
    /// order 1…16.
    explicit CSplitFft(int order);

    int Size() const { return m_n; }
    const std::vector<uint32_t>& BitReversed() const { return m_reversed; }
    /// Transforms Size() values in place.
    void Transform(float* re, float* im) const;

private:
    int m_n;
    std::vector<uint32_t> m_reversed;
    std::vector<float> m_wr, m_wi; // stage with half-span h: e^(−πi·j/h) at h − 1 + j
};

} // namespace velar
