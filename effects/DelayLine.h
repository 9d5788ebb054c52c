#pragma once
#include <vector>

namespace velar {

/// A signal's recent past in one straight array, so that delayed reads inside a block are
/// plain pointer offsets (and loops over them vectorise): Reserve hands out room for the next
/// values with the last `history` values right before it. All zero at the start.
class CDelayLine {
public:
    /// Most values one Reserve may ask for.
    static constexpr int kSpan = 16384;

    /// history: how far back reads may reach (≥ 1). Throws std::bad_alloc when refused.
    explicit CDelayLine(int history = 1);
    /// Room for n ≤ kSpan new values: p[0 … n) to fill, p[−history … −1] the values before.
    float* Reserve(int n);
    int History() const { return m_nHistory; }
    /// Everything back to zero.
    void Clear();

private:
    std::vector<float> m_buffer;
    int m_nHistory;
    int m_nPos;
};

} // namespace velar
