/*
 * Moves samples between their stored integers and per-channel float arrays on the same scale, and
 * back again with rounding and limits. Allocate fixes the format and length first; the load and
 * store methods then rely on those fields and do not check the size of the buffers they get. The
 * rounding rule exists twice, for a single value and for whole arrays, and the two must agree.
 */
#include "effects/FloatBlock.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "wave/FloatStore.h"
#include "wave/WaveBuffer.h"
#include "wave/WaveFormat.h"

namespace velar {

int RoundedSampleValue(float v, int lo, int hi)
{
    if (std::isnan(v)) return 0;
    // 2.5 ends as 2, 2.6 as 3 and -2.9 as -2.
    const float t = std::trunc(v);
    // Only a positive value can have a fraction above one half.
    const float rounded = v - t > 0.5f ? t + 1.0f : t;
    return StoredSampleValue(rounded, lo, hi);
}

void RoundSampleValues(float* values, size_t n, int lo, int hi)
{
    // Branch-free, so that the loop vectorises: held to the range first (NaN to 0), then rounded.
    const float low = static_cast<float>(lo), high = static_cast<float>(hi);
    for (size_t i = 0; i < n; ++i) {
        float x = values[i];
        // Only NaN differs from itself; fast-math options would let a compiler drop this test.
        x = x == x ? x : 0.0f;
        x = x < low ? low : x;
        x = x > high ? high : x;
        // The clamp has to come first, since converting a float outside the range of int is
        // undefined.
        const float t = static_cast<float>(static_cast<int>(x));
        const float r = x - t > 0.5f ? t + 1.0f : t;
        values[i] = r > high ? high : r;
    }
}

float PeakOf(const float* values, int n)
{
    float peak = 0.0f;
    // With peak as its first argument std::max keeps it when the value is NaN, so a NaN is passed
    // over.
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(values[i]));
    return peak;
}

bool CFloatBlock::Allocate(int rate, int bits, int channels, int frames)
{
    m_nRate = rate;
    m_nBits = bits;
    m_nChannels = channels;
    try {
        m_left.resize(static_cast<size_t>(frames > 0 ? frames : 0));
        m_right.resize(m_left.size());
    } catch (const std::bad_alloc&) {
        // The left array may have grown before the right one was refused; emptying both keeps
        // their sizes equal to m_nFrames. The format fields stay set.
        m_left = {};
        m_right = {};
        m_nFrames = m_nValues = 0;
        return false;
    }
    m_nFrames = static_cast<int>(m_left.size());
    m_nValues = channels * m_nFrames;
    return true;
}

void CFloatBlock::Load8(const int8_t* source, int channel)
{
    float* to = Channel(channel);
    for (int i = 0; i < m_nFrames; ++i) to[i] = static_cast<float>(source[i]);
}

void CFloatBlock::Load16(const int16_t* source, int channel)
{
    float* to = Channel(channel);
    for (int i = 0; i < m_nFrames; ++i) to[i] = static_cast<float>(source[i]);
}

void CFloatBlock::Store8(int8_t* destination, int channel) const
{
    const float* from = Channel(channel);
    for (int i = 0; i < m_nFrames; ++i) destination[i] = static_cast<int8_t>(RoundedSampleValue(from[i], -128, 127));
}

void CFloatBlock::Store16(int16_t* destination, int channel) const
{
    const float* from = Channel(channel);
    for (int i = 0; i < m_nFrames; ++i) destination[i] = static_cast<int16_t>(RoundedSampleValue(from[i], -32768, 32767));
}

void CFloatBlock::LoadFrames(const CWaveBuffer& sound, int firstFrame)
{
    // Widened before multiplying: frame 600,000,000 at 4 bytes each starts 2.4 billion bytes in,
    // past the range of a 32-bit int.
    LoadBytes(sound.GetData() + static_cast<int64_t>(firstFrame) * sound.GetBlockAlign());
}

void CFloatBlock::LoadBytes(const uint8_t* data)
{
    const int n = m_nChannels;
    if (m_nBits == 16 && n == 2) {
        // Both channels in one pass: the common case, and twice as fast as two strided ones.
        float* l = m_left.data();
        float* r = m_right.data();
        for (int i = 0; i < m_nFrames; ++i) {
            // The cast through int16_t restores the sign: a stored 65535 is -1.
            l[i] = static_cast<float>(static_cast<int16_t>(ReadLE16(data + 4 * i)));
            r[i] = static_cast<float>(static_cast<int16_t>(ReadLE16(data + 4 * i + 2)));
        }
    } else if (m_nBits == 16) {
        for (int c = 0; c < n; ++c) {
            float* to = Channel(c);
            const uint8_t* p = data + 2 * c;
            for (int i = 0; i < m_nFrames; ++i) to[i] = static_cast<float>(static_cast<int16_t>(ReadLE16(p + 2 * n * i)));
        }
    } else {
        // Any width other than 16 is read as 8 bits, stored unsigned around 128: byte 0 loads as
        // -128, 128 as 0 and 255 as 127.
        for (int c = 0; c < n; ++c) {
            float* to = Channel(c);
            for (int i = 0; i < m_nFrames; ++i) to[i] = static_cast<float>(static_cast<int>(data[n * i + c]) - 128);
        }
    }
}

void CFloatBlock::StoreBytes(uint8_t* data, bool round) const
{
    const int n = m_nChannels;
    const bool wide = m_nBits == 16;
    const int lo = wide ? -32768 : -128, hi = wide ? 32767 : 127;
    for (int c = 0; c < n; ++c) {
        const float* from = Channel(c);
        for (int i = 0; i < m_nFrames; ++i) {
            // With round set 2.6 is stored as 3, without it as 2.
            const int v = round ? RoundedSampleValue(from[i], lo, hi) : StoredSampleValue(from[i], lo, hi);
            if (wide) WriteLE16(data + 2 * (n * i + c), static_cast<uint16_t>(static_cast<int16_t>(v)));
            else data[n * i + c] = static_cast<uint8_t>(v + 128);
        }
    }
}

} // namespace velar
