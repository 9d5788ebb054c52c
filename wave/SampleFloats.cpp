/*
 * Turns stored samples into floats on the ±1 scale, with zeros wherever the asked frames lie
 * outside the sound. One private loop serves both the sound itself and CSamplePiece. A piece must
 * be filled by Take first, which records the unit and the first frame that Read uses to turn the
 * sound's frame numbers into its own.
 */
#include "wave/SampleFloats.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace velar {

double SampleUnit(const CWaveBuffer& sound) { return 2.0 / (static_cast<double>(sound.GetFullScale()) + 1.0); }

namespace {

void ReadScaled(const CWaveBuffer& sound, double unit, int channel, int64_t first, int64_t count, float* out)
{
    const int64_t frames = sound.GetFrameCount();
    const int64_t a = std::clamp<int64_t>(first, 0, frames), b = std::clamp<int64_t>(first + count, 0, frames);
    const float scale = static_cast<float>(unit);
    int64_t i = 0;
    // For 5 frames from −3 of a 10-frame sound, a = 0 and b = 2: three zeros, then frames 0 and 1.
    // From frame 12 on, neither of the first two loops runs and the last one fills everything.
    for (; i < std::min(a - first, count); ++i) out[i] = 0.0f;
    for (int64_t f = std::max(a, first); f < b; ++f, ++i) out[i] = static_cast<float>(sound.GetSample(channel, static_cast<int>(f))) * scale;
    for (; i < count; ++i) out[i] = 0.0f;
}

} // namespace

void ReadSampleFloats(const CWaveBuffer& sound, int channel, int64_t first, int64_t count, float* out)
{
    if (count <= 0) return;
    ReadScaled(sound, SampleUnit(sound), channel, first, count, out);
}

bool CSamplePiece::Take(const CWaveBuffer& sound, int64_t first, int64_t count)
{
    const int64_t frames = sound.GetFrameCount();
    const int64_t a = std::clamp<int64_t>(first, 0, frames), b = std::clamp<int64_t>(first + count, a, frames);
    const int64_t align = sound.GetBlockAlign();
    m_first = a;
    m_unit = SampleUnit(sound);
    m_piece.SetWaveFormat(sound.GetWaveFormat());
    const int64_t bytes = (b - a) * align;
    if (bytes > std::numeric_limits<int>::max()) return false;
    m_piece.SetDataSize(static_cast<int>(bytes));
    if (!m_piece.AllocData()) {
        // An empty piece makes later reads come out as zeros instead of reaching for memory that
        // was refused.
        m_piece.SetDataSize(0);
        return false;
    }
    if (bytes > 0) std::memcpy(m_piece.GetData(), sound.GetData() + a * align, static_cast<size_t>(bytes));
    return true;
}

void CSamplePiece::Read(int channel, int64_t first, int64_t count, float* out) const
{
    if (count <= 0) return;
    ReadScaled(m_piece, m_unit, channel, first - m_first, count, out);
}

} // namespace velar
