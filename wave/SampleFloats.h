#pragma once
#include <cstdint>

#include "wave/WaveBuffer.h"

namespace velar {

/// What one sample step is worth on the scale where full scale is ±1: 1 ÷ half the span of
/// the sound's samples (1/32768 for 16 bits, 1/128 for 8 bits).
double SampleUnit(const CWaveBuffer& sound);

/// Channel c of frames first … first + count − 1 through the sound's own sample access, as
/// floats on the ±1 scale; frames outside the sound read as 0.
void ReadSampleFloats(const CWaveBuffer& sound, int channel, int64_t first, int64_t count, float* out);

/// A copy of some frames of a sound, for work on other threads while the sound itself may be
/// edited: the frames as the sound stores them (no conversion), read back with the sound's
/// own sample access at the frame numbers of the sound.
class CSamplePiece {
public:
    /// Frames first … first + count − 1, held to the sound. False when the memory is refused.
    bool Take(const CWaveBuffer& sound, int64_t first, int64_t count);

    /// As ReadSampleFloats on the sound, for frames of the piece (others read as 0).
    void Read(int channel, int64_t first, int64_t count, float* out) const;
    int64_t First() const { return m_first; }
    int64_t Frames() const { return m_piece.GetFrameCount(); }

private:
    CWaveBuffer m_piece;
    int64_t m_first = 0;
    double m_unit = 0.0;
};

} // namespace velar
