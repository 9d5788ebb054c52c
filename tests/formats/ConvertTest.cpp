// Rate, bit-depth and channel conversions of a sound and of the clipboard store.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "document/ClipWave.h"
#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// Fills s from interleaved values: value i goes to channel i % channels of frame i / channels, so
// in stereo value 5 is channel 1 of frame 2. The values must make whole frames, because the
// division drops a remainder from the frame count while the loop still visits it. It uses EXPECT
// because ASSERT only works in functions returning void.
CWaveBuffer& MakeSound(CWaveBuffer& s, int channels, int bits, const std::vector<int>& values, int rate = 8000)
{
    EXPECT_TRUE(s.Create(channels, bits, rate, static_cast<int>(values.size()) / channels));
    for (size_t i = 0; i < values.size(); ++i) s.SetSample(static_cast<int>(i) % channels, static_cast<int>(i) / channels, values[i]);
    return s;
}

// Copies the stored bytes into a vector, so the result can be compared after the sound has been
// changed in place.
std::vector<uint8_t> BytesOf(const CWaveBuffer& s) { return {s.GetData(), s.GetData() + s.GetDataSize()}; }

} // namespace

// Converts known values and checks the samples together with the format fields that depend on the
// sample size.
TEST(ConvertBits, ValuesKeepTheirSignAndScaleBy256)
{
    // 8-bit values are byte − 128: 8 → 16 is (b − 128) × 256, 16 → 8 is (s >> 8) + 128.
    struct Case {
        int from, to;
        std::vector<int> in, out;
    };
    // The shift rounds down, not toward zero: −1 becomes −1, while 255 becomes 0. Upward there is
    // no stretching to full scale: 127 becomes 32512, not 32767.
    for (const Case& c : {Case{8, 16, {-128, 0, 127, 18, -1, 1}, {-32768, 0, 32512, 0x1200, -256, 256}},
                          Case{16, 8, {0x1234, -32768, 32767, -1, 255, -256, 256, 0x1200}, {0x12, -128, 127, -1, 0, -1, 1, 0x12}}}) {
        CWaveBuffer s;
        MakeSound(s, 1, c.from, c.in);
        s.ConvertBits(c.to);
        EXPECT_EQ(s.GetBitsPerSample(), c.to);
        EXPECT_EQ(s.GetBytesPerSample(), c.to / 8);
        EXPECT_EQ(s.GetBlockAlign(), c.to / 8);
        EXPECT_EQ(s.GetAvgBytesPerSec(), 8000.0 * c.to / 8);
        EXPECT_EQ(s.GetFrameCount(), static_cast<int>(c.in.size()));
        EXPECT_EQ(s.GetDataSize(), static_cast<int>(c.in.size()) * c.to / 8);
        EXPECT_EQ(SamplesOf(s), c.out) << c.from << " → " << c.to;
    }
    // The byte 0x92 (value 0x12) is what 0x1234 becomes, and 0x92 becomes 0x1200 again.
    CWaveBuffer s;
    MakeSound(s, 1, 16, {0x1234});
    s.ConvertBits(8);
    // Reads the stored byte, not the signed sample: 0x12 + 0x80 = 0x92. The low byte 0x34 is lost,
    // which is why the way back gives 0x1200.
    EXPECT_EQ(s.GetData()[0], 0x92);
    s.ConvertBits(16);
    EXPECT_EQ(s.GetSample(0, 0), 0x1200);
}

TEST(ConvertChannels, EveryModeBothWays)
{
    struct Case {
        int bits, from, mode;
        std::vector<int> in, out;
    };
    // The two mix rules differ for −3 and 0. In 16 bits −3 / 2 truncates to −1. In 8 bits the
    // stored bytes 125 and 128 add up to 253, half of that is 126, and 126 − 128 is −2. The pairs
    // at the limits check that the sum is formed in a wider type: 255 + 255 does not fit a byte,
    // nor 32767 + 32767 a 16-bit sample.
    const std::vector<Case> cases = {
        // stereo → mono: left, right, the mix (16-bit truncates toward zero; 8-bit averages the
        // stored bytes, rounding down)
        {16, 2, 0, {-3, 0, 100, 50}, {-3, 100}},
        {16, 2, 1, {-3, 0, 100, 50}, {0, 50}},
        {16, 2, 2, {-3, 0, 100, 51, 32767, 32767, -32768, -32768}, {-1, 75, 32767, -32768}},
        {8, 2, 0, {-3, 0, 100, 50}, {-3, 100}},
        {8, 2, 1, {-3, 0, 100, 50}, {0, 50}},
        {8, 2, 2, {-3, 0, 100, 51, 127, 127, -128, -128}, {-2, 75, 127, -128}},
        // mono → stereo: the sample goes left, right or to both; the other side is silent
        {16, 1, 0, {7, -9}, {7, 0, -9, 0}},
        {16, 1, 1, {7, -9}, {0, 7, 0, -9}},
        {16, 1, 2, {7, -9}, {7, 7, -9, -9}},
        {8, 1, 0, {7, -9}, {7, 0, -9, 0}},
        {8, 1, 1, {7, -9}, {0, 7, 0, -9}},
        {8, 1, 2, {7, -9}, {7, 7, -9, -9}},
    };
    for (const Case& c : cases) {
        CWaveBuffer s;
        MakeSound(s, c.from, c.bits, c.in);
        const int frames = s.GetFrameCount();
        // Turns 1 into 2 and 2 into 1, so every row converts to the other channel count.
        const int to = 3 - c.from;
        s.ConvertChannels(to, c.mode);
        EXPECT_EQ(s.GetChannels(), to);
        EXPECT_EQ(s.GetBlockAlign(), to * c.bits / 8);
        EXPECT_EQ(s.GetAvgBytesPerSec(), 8000.0 * to * c.bits / 8);
        EXPECT_EQ(s.GetFrameCount(), frames);
        EXPECT_EQ(SamplesOf(s), c.out) << c.bits << " bits, " << c.from << " channels, mode " << c.mode;
    }
    // The silent side of an 8-bit sound is the byte 0x80.
    CWaveBuffer s;
    MakeSound(s, 1, 8, {5, 6, 7});
    s.ConvertChannels(2, 0);
    // Index 2 × f + 1 is the right-hand byte of frame f. Silence has to be 0x80 because a zero
    // byte stands for −128, the lowest level.
    for (int f = 0; f < 3; ++f) EXPECT_EQ(s.GetData()[2 * f + 1], 0x80);
}

// Runs a chain of conversions on one sound and, after each, checks marker positions, frame count
// and peaks.
TEST(Conversions, MarkersStayAtTheirFramesAndThePeaksFollow)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 8000, 1000));
    FillPattern(s, 4);
    // Built once before the first step. The test never builds the peaks again, so each conversion
    // has to leave them up to date.
    s.Peaks().Build();
    s.AddMarker(10, "a", 0);
    // Frame 999 is the last of the 1000, where a change in frame count would show first.
    s.AddMarker(999, "b", 5);
    // The steps build on each other: 16-bit stereo, 8-bit stereo, 8-bit mono mix, 16-bit mono,
    // 16-bit stereo with only the right side filled, then a new rate.
    const std::vector<std::function<void(CWaveBuffer&)>> steps = {
        [](CWaveBuffer& w) { w.ConvertBits(8); }, [](CWaveBuffer& w) { w.ConvertChannels(1, 2); },
        [](CWaveBuffer& w) { w.ConvertBits(16); }, [](CWaveBuffer& w) { w.ConvertChannels(2, 1); },
        [](CWaveBuffer& w) { w.SetSampleRate(22050); }};
    for (const auto& step : steps) {
        step(s);
        ASSERT_EQ(s.Markers().Count(), 2);
        EXPECT_EQ(s.Markers().Records()[0].position, 10u);
        EXPECT_EQ(s.Markers().Records()[1].position, 999u);
        EXPECT_EQ(s.GetFrameCount(), 1000);
        for (int c = 0; c < s.GetChannels(); ++c) {
            // The start value lies below any 16-bit sample. The loop finds the highest of the
            // first 256 frames, the stretch that peak 0 must cover.
            int top = -99999;
            for (int f = 0; f < 256; ++f) top = std::max(top, s.GetSample(c, f));
            EXPECT_EQ(s.Peaks().GetMax(c, 0), top) << "channel " << c;
        }
    }
}

// Setting a rate does not resample: the bytes stay the same and only the time they take changes.
// 44,100 frames at 22,050 Hz last 2 seconds, and at 2 bytes per frame that is 44,100 bytes per
// second.
TEST(Conversions, ANewRateRelabelsTheSamples)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 44100, 44100));
    FillPattern(s, 1);
    const auto before = BytesOf(s);
    s.SetSampleRate(22050);
    EXPECT_EQ(s.GetRate(), 22050);
    EXPECT_EQ(s.GetWaveFormat().samplesPerSec, 22050u);
    EXPECT_EQ(s.GetAvgBytesPerSec(), 44100.0);
    EXPECT_DOUBLE_EQ(s.GetDuration(), 2.0);
    EXPECT_EQ(s.GetDataSize(), 88200);
    EXPECT_EQ(BytesOf(s), before);
}

TEST(Conversions, SameFormatChangesNothing)
{
    CWaveBuffer s;
    MakeSound(s, 2, 16, {1, 2, 3, 4});
    const uint8_t* block = s.GetData();
    s.ConvertBits(16);
    s.ConvertChannels(2, 0);
    s.SetSampleRate(8000);
    // An unchanged address shows that no call moved the samples to a new block. The mode passed to
    // ConvertChannels does not matter when the channel count stays the same.
    EXPECT_EQ(s.GetData(), block);
    EXPECT_EQ(SamplesOf(s), (std::vector<int>{1, 2, 3, 4}));
}

// Take gets a format, a byte count and the samples. The test fills the store once, offers it waves
// it must refuse, and checks that the first content is still there.
TEST(ClipWaveStore, TakesOnlyWavesItCanPaste)
{
    ClipWave store;
    CWaveBuffer s;
    MakeSound(s, 2, 16, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(store.Take(s.GetWaveFormat(), 12, s.GetData()));
    // Returns a copy of the good format with one change applied, so the original s stays valid for
    // the later calls.
    auto wrong = [&](auto change) {
        WaveFormat f = s.GetWaveFormat();
        change(f);
        return f;
    };
    // Where a change affects the frame size, blockAlign is adjusted too: 2 channels of 3 bytes or
    // 3 channels of 2 bytes both make 6. The refusal is then due to the depth or channel count,
    // not to a mismatch. The fourth case is the mismatch itself, 3 where 4 is right.
    for (const WaveFormat& f : {wrong([](WaveFormat& f) { f.formatTag = 3; }), wrong([](WaveFormat& f) { f.bitsPerSample = 24; f.blockAlign = 6; }),
                                wrong([](WaveFormat& f) { f.channels = 3; f.blockAlign = 6; }), wrong([](WaveFormat& f) { f.blockAlign = 3; }),
                                wrong([](WaveFormat& f) { f.channels = 0; })})
        EXPECT_FALSE(store.Take(f, 12, s.GetData()));
    EXPECT_FALSE(store.Take(s.GetWaveFormat(), 3, s.GetData())) << "no whole frame";
    // Refusals leave the store as it was.
    EXPECT_TRUE(store.IsValid());
    EXPECT_EQ(store.GetDataSize(), 12u);
    // The last of the six samples: channel 1 of the third frame.
    EXPECT_EQ(store.GetWave().GetSample(1, 2), 6);

    // Frames take 4 bytes, so 11 bytes hold two whole frames, 8 bytes, and 3 bytes are left over.
    ASSERT_TRUE(store.Take(s.GetWaveFormat(), 11, s.GetData()));
    EXPECT_EQ(store.GetDataSize(), 8u) << "a trailing partial frame is dropped";
    EXPECT_EQ(store.GetBytesPerSample(), 2);
    EXPECT_EQ(store.GetBlockAlign(), 4);
    EXPECT_EQ(&ClipWave::Instance(), &ClipWave::Instance());
}

// Applies the same conversion to a sound and to a store filled from it, and expects equal formats
// and equal bytes. A second store with a format but no samples goes through the same call and must
// not change.
TEST(ClipWaveStore, ConversionsMatchTheSoundsOwn)
{
    struct Case {
        int channels, bits;
        std::function<void(CWaveBuffer&)> onSound;
        std::function<void(ClipWave&)> onStore;
    };
    const std::vector<Case> cases = {
        {1, 8, [](CWaveBuffer& w) { w.ConvertBits(16); }, [](ClipWave& c) { c.ConvertBits(16); }},
        {2, 16, [](CWaveBuffer& w) { w.ConvertBits(8); }, [](ClipWave& c) { c.ConvertBits(8); }},
        {1, 16, [](CWaveBuffer& w) { w.ConvertChannels(2, 0); }, [](ClipWave& c) { c.ConvertChannels(2, 0); }},
        {1, 8, [](CWaveBuffer& w) { w.ConvertChannels(2, 1); }, [](ClipWave& c) { c.ConvertChannels(2, 1); }},
        {2, 8, [](CWaveBuffer& w) { w.ConvertChannels(1, 2); }, [](ClipWave& c) { c.ConvertChannels(1, 2); }},
        {2, 16, [](CWaveBuffer& w) { w.ConvertChannels(1, 1); }, [](ClipWave& c) { c.ConvertChannels(1, 1); }},
        {2, 16, [](CWaveBuffer& w) { w.SetSampleRate(11025); }, [](ClipWave& c) { c.SetSampleRate(11025); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        CWaveBuffer sound;
        ASSERT_TRUE(sound.Create(c.channels, c.bits, 22050, 300));
        FillPattern(sound, static_cast<unsigned>(i));
        ClipWave store, formatOnly;
        // Both stores are filled before the sound is converted, so all three start from the same
        // format.
        ASSERT_TRUE(store.Take(sound.GetWaveFormat(), static_cast<uint32_t>(sound.GetDataSize()), sound.GetData()));
        ASSERT_TRUE(formatOnly.Take(sound.GetWaveFormat(), static_cast<uint32_t>(sound.GetDataSize()), nullptr));
        EXPECT_FALSE(formatOnly.IsValid()) << "a format without samples is nothing to paste";
        EXPECT_EQ(formatOnly.GetData(), nullptr);
        // Noted before the conversion, to compare with afterwards.
        const int formatOnlyChannels = formatOnly.GetChannels(), formatOnlyBits = formatOnly.GetBitsPerSample();
        c.onSound(sound);
        c.onStore(store);
        c.onStore(formatOnly);
        EXPECT_EQ(formatOnly.GetChannels(), formatOnlyChannels) << i;
        EXPECT_EQ(formatOnly.GetBitsPerSample(), formatOnlyBits) << i;
        {
            // Reading through a pointer to const makes the compiler use the const getters.
            const ClipWave* st = &store;
            EXPECT_EQ(st->GetChannels(), sound.GetChannels()) << i;
            EXPECT_EQ(st->GetBitsPerSample(), sound.GetBitsPerSample()) << i;
            EXPECT_EQ(st->GetBytesPerSample(), sound.GetBytesPerSample()) << i;
            EXPECT_EQ(st->GetBlockAlign(), sound.GetBlockAlign()) << i;
            EXPECT_EQ(st->GetSamplesPerSec(), static_cast<uint32_t>(sound.GetRate())) << i;
            EXPECT_EQ(st->GetDataSize(), static_cast<uint32_t>(sound.GetDataSize())) << i;
            // For the last case this is 11,025 frames of 4 bytes, 44,100 bytes per second.
            EXPECT_EQ(st->GetAvgBytesPerSec(), st->GetSamplesPerSec() * static_cast<uint32_t>(st->GetBlockAlign())) << i << ": the byte rate follows";
        }
        // Stops here if the conversion left the store unusable, before its bytes are compared.
        ASSERT_TRUE(store.IsValid());
        EXPECT_EQ(0, std::memcmp(store.GetData(), sound.GetData(), static_cast<size_t>(sound.GetDataSize()))) << i;
    }
}
