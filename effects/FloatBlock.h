#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velar {

class CWaveBuffer;

/// The stored integer of a processed value as the effects round it: a positive value goes up
/// only when its fraction exceeds one half, a negative one is truncated toward zero; the
/// result is held to lo … hi (an overshoot saturates, as every store of the sound does), and
/// a value that is not a number stores 0.
int RoundedSampleValue(float v, int lo, int hi);
/// The same over n values in place, each left as the float of its stored integer.
void RoundSampleValues(float* values, size_t n, int lo, int hi);
/// The largest |value| of n values (0 for none).
float PeakOf(const float* values, int n);

/// The two-channel float work buffer of the effects: one array per channel, on the integer
/// scale of the sound (±32768 for 16 bits, ±128 for 8 bits; no normalisation). The right
/// array exists for mono sounds too, where it stays untouched.
class CFloatBlock {
public:
    /// Takes the format and makes both arrays frames long (contents undefined). False, and an
    /// empty block, when the memory is refused.
    bool Allocate(int rate, int bits, int channels, int frames);
    /// Fills channel 0 or 1 from frames packed signed values (8 or 16 bits).
    void Load8(const int8_t* source, int channel);
    void Load16(const int16_t* source, int channel);
    /// Converts channel 0 or 1 back into frames packed values, rounded and held to the width
    /// (see RoundedSampleValue).
    void Store8(int8_t* destination, int channel) const;
    void Store16(int16_t* destination, int channel) const;

    /// Fills the block from the sound's frames firstFrame … firstFrame + Frames(), each
    /// channel the sound has (a sound of the block's format).
    void LoadFrames(const CWaveBuffer& sound, int firstFrame);
    /// The same from packed sample bytes as a sound of the block's format stores them.
    void LoadBytes(const uint8_t* data);
    /// Stores the block as packed sample bytes; values rounded as Store8/Store16 do when
    /// round is set, else truncated toward zero, held to the width either way.
    void StoreBytes(uint8_t* data, bool round) const;

    float* Channel(int channel) { return channel == 0 ? m_left.data() : m_right.data(); }
    const float* Channel(int channel) const { return channel == 0 ? m_left.data() : m_right.data(); }
    float* Left() { return m_left.data(); }
    float* Right() { return m_right.data(); }
    int Rate() const { return m_nRate; }
    int Bits() const { return m_nBits; }
    int Channels() const { return m_nChannels; }
    /// Channels × frames.
    int Values() const { return m_nValues; }
    int Frames() const { return m_nFrames; }

private:
    std::vector<float> m_left;
    std::vector<float> m_right;
    int m_nRate = 0;
    int m_nBits = 16;
    int m_nChannels = 1;
    int m_nValues = 0;
    int m_nFrames = 0;
};

} // namespace velar
