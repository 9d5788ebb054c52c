/*
 * Builds sounds from a function and runs effects on them in memory, giving other tests their
 * expected results. Processed returns the raw float output; Applied stores that output into a
 * copy, so the input sound stays available for comparison. The two store functions turn reference
 * values computed in double into sample values.
 */
#include "tests/effects/EffectTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "base/ProgressReporter.h"
#include "wave/FloatStore.h"

namespace velar::test {

std::unique_ptr<CWaveBuffer> MakeSound(int channels, int bits, int rate, int frames, const std::function<int(int, int)>& value)
{
    auto s = std::make_unique<CWaveBuffer>();
    EXPECT_TRUE(s->Create(channels, bits, rate, frames));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) s->SetSample(c, f, value(c, f));
    return s;
}

std::vector<float> Processed(const CWaveBuffer& sound, const EffectFactory& factory, int start, int frames)
{
    // A negative count means everything from start on: 6000 frames with start 3500 give 2500.
    if (frames < 0) frames = sound.GetFrameCount() - start;
    std::string why;
    std::unique_ptr<CEffectProcessor> processor = factory(EffectFormatOf(sound, frames), why);
    EXPECT_TRUE(processor) << why;
    // EXPECT_TRUE only records the failure and goes on, so this return keeps a null processor from
    // being used below.
    if (!processor) return {};
    NullProgressReporter progress;
    std::vector<float> out;
    EXPECT_EQ(RunEffect(sound, start, frames, *processor, progress, true, out), EffectOutcome::Done);
    return out;
}

std::unique_ptr<CWaveBuffer> Applied(const CWaveBuffer& sound, const EffectFactory& factory, int start, int frames)
{
    if (frames < 0) frames = sound.GetFrameCount() - start;
    auto result = std::make_unique<CWaveBuffer>(sound);
    const std::vector<float> out = Processed(sound, factory, start, frames);
    EXPECT_TRUE(StoreFloatFrames(*result, start, out.data(), static_cast<size_t>(frames), sound.GetChannels()));
    return result;
}

std::vector<int> ChannelValues(const CWaveBuffer& sound, int channel)
{
    std::vector<int> v(static_cast<size_t>(sound.GetFrameCount()));
    for (int f = 0; f < sound.GetFrameCount(); ++f) v[static_cast<size_t>(f)] = sound.GetSample(channel, f);
    return v;
}

int RoundedStore(double v, int lo, int hi)
{
    const double t = std::trunc(v);
    // 2.6 gives 3, but 2.5 gives 2 and -2.6 gives -2, since a negative fraction never exceeds one
    // half. Clamping comes last, so 32767.6 rounds to 32768 and is then held to 32767.
    return static_cast<int>(std::clamp(v - t > 0.5 ? t + 1 : t, double(lo), double(hi)));
}

// 2.9 gives 2 and -2.9 gives -2.
int TruncatedStore(double v, int lo, int hi) { return static_cast<int>(std::clamp(std::trunc(v), double(lo), double(hi))); }

} // namespace velar::test
