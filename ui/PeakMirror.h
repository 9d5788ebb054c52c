#pragma once
#include <cstdint>
#include <vector>

namespace velar {

class CWaveBuffer;

/// A contiguous copy of a sound's peak summary that the wave painter scans a whole column of
/// blocks at a time: going through the summary's accessors one block at a time costs a call
/// per block, which at full zoom-out over an hour of sound is most of the paint.
///
/// The copy is made again when it was invalidated or the sound's length or block moved.
/// Whoever changes samples in place (and brings the summary up to date) invalidates it,
/// through CSoundView::InvalidateView or the owner view's RepaintView.
class CPeakMirror {
public:
    void Invalidate() { m_bValid = false; }
    /// Copies the summary when the copy is out of date.
    void Sync(const CWaveBuffer& sound);
    bool IsValid() const { return m_bValid; }
    int BlockCount() const { return m_nBlocks; }

    /// Largest maximum and smallest minimum of a channel over blocks first … last.
    void Extremes(int channel, int first, int last, int& max, int& min) const;

private:
    std::vector<int16_t> m_min[2];
    std::vector<int16_t> m_max[2];
    int m_nBlocks = 0;
    int m_nFrames = -1;
    const void* m_pData = nullptr;
    bool m_bValid = false;
};

} // namespace velar
