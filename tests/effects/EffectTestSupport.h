#pragma once
// Small sounds for the effect tests, the effects run on them, and the store rules the
// reference computations end with.
#include <functional>
#include <memory>
#include <vector>

#include "effects/EffectTable.h"
#include "wave/WaveBuffer.h"

namespace velar::test {

/// A sound whose value at each channel and frame is value(channel, frame).
std::unique_ptr<CWaveBuffer> MakeSound(int channels, int bits, int rate, int frames, const std::function<int(int, int)>& value);

/// The effect's result over the whole sound (or frames from start), as floats, interleaved.
std::vector<float> Processed(const CWaveBuffer& sound, const EffectFactory& factory, int start = 0, int frames = -1);
/// The sound after the effect's result went back into it over that range.
std::unique_ptr<CWaveBuffer> Applied(const CWaveBuffer& sound, const EffectFactory& factory, int start = 0, int frames = -1);

/// Every value of a channel, frame by frame.
std::vector<int> ChannelValues(const CWaveBuffer& sound, int channel);

/// The effects' rounding of a stored value (up only for a positive fraction above one half),
/// then held to lo … hi.
int RoundedStore(double v, int lo, int hi);
/// Truncated toward zero, then held to lo … hi.
int TruncatedStore(double v, int lo, int hi);

} // namespace velar::test
