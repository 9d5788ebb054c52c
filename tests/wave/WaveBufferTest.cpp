/*
 * Checks CWaveBuffer in memory: its format, sample conversion, limits, resizing and copying, and
 * then the peak summary reached through Peaks(). Every test creates its own sounds, so the tests
 * share no state and can run in any order. The peak tests first fill samples, then call Build, and
 * read the entries last. SetSample alone does not refresh the summary, so a change shows there
 * only after Build or UpdateFrom.
 */
#include <gtest/gtest.h>

#include "wave/WaveBuffer.h"

using namespace velar;

TEST(WaveBuffer, FreshAndClearedSoundsAreEmpty)
{
    CWaveBuffer s;
    EXPECT_EQ(s.GetDataSize(), 0);
    EXPECT_EQ(s.GetFrameCount(), 0);
    EXPECT_FALSE(s.HasData());
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_EQ(s.GetChannels(), 2);
    EXPECT_EQ(s.GetBitsPerSample(), 16);
    EXPECT_EQ(s.GetRate(), 44100);
    EXPECT_FALSE(s.IsModified());
    // Even without data the summary has one block, so readers find an entry 0.
    s.Peaks().Build();
    EXPECT_EQ(s.Peaks().GetBlockCount(), 1);

    ASSERT_TRUE(s.Create(1, 16, 8000, 100));
    EXPECT_TRUE(s.HasData());
    s.Clear();
    EXPECT_FALSE(s.HasData());
    EXPECT_EQ(s.GetFrameCount(), 0);
    EXPECT_EQ(s.GetData(), nullptr);
}

TEST(WaveBuffer, CreateSetsAConsistentFormat)
{
    struct Case {
        int channels, bits, rate, frames;
        int blockAlign, avgBytes, dataSize;
    };
    // The expected numbers follow from the format: two 16-bit channels give a blockAlign of 2 * 2
    // = 4 and 44100 * 4 = 176400 bytes per second. Zero frames is a valid length.
    for (const Case c : {Case{2, 16, 44100, 0, 4, 176400, 0}, Case{1, 8, 11025, 7, 1, 11025, 7}, Case{2, 8, 22050, 3, 2, 44100, 6},
                         Case{1, 16, 48000, 10, 2, 96000, 20}}) {
        CWaveBuffer s;
        ASSERT_TRUE(s.Create(c.channels, c.bits, c.rate, c.frames));
        const WaveFormat& f = s.GetWaveFormat();
        // Tag 1 is plain PCM in the WAV format.
        EXPECT_EQ(f.formatTag, 1);
        EXPECT_EQ(f.blockAlign, c.blockAlign);
        EXPECT_EQ(f.avgBytesPerSec, static_cast<uint32_t>(c.avgBytes));
        EXPECT_EQ(s.GetDataSize(), c.dataSize);
        EXPECT_EQ(s.GetFrameCount(), c.frames);
        EXPECT_EQ(s.GetBytesPerSample(), c.bits / 8);
        EXPECT_DOUBLE_EQ(s.GetDuration(), static_cast<double>(c.frames) / c.rate);
        EXPECT_FALSE(s.IsModified()) << "Create does not mark the sound";
    }
}

TEST(WaveBuffer, EightBitSamplesAreUnsignedBytesWithAnOffsetOf128)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 8, 8000, 6));
    // A stored byte is the value plus 128, so -1 becomes 127, or 0x7F. The last value, 300, is
    // clamped to 127 first and is the only one that reads back changed.
    const int values[] = {127, 0, -128, 1, -1, 300};
    const uint8_t bytes[] = {0xFF, 0x80, 0x00, 0x81, 0x7F, 0xFF};
    const int readBack[] = {127, 0, -128, 1, -1, 127};
    for (int i = 0; i < 6; ++i) {
        // Clamping still counts as success; false is the answer for a position outside the data.
        EXPECT_TRUE(s.SetSample(0, i, values[i]));
        EXPECT_EQ(s.GetData()[i], bytes[i]) << "value " << values[i];
        EXPECT_EQ(s.GetSample(0, i), readBack[i]);
    }
    EXPECT_TRUE(s.SetSample(0, 0, -129));
    EXPECT_EQ(s.GetData()[0], 0x00) << "below the range stores the lowest value";
}

TEST(WaveBuffer, SixteenBitSamplesSaturate)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 44100, 2));
    // Samples are interleaved, so this one sits directly before channel 1 of the same frame, where
    // a store that is too wide or misplaced would hit it.
    s.SetSample(0, 1, 77);
    struct Case {
        int value, stored;
    };
    // Plain truncation to 16 bits would turn 40000 into -25536, a loud click; saturation gives
    // 32767.
    for (const Case c : {Case{40000, 32767}, Case{-40000, -32768}, Case{32767, 32767}, Case{-32768, -32768}, Case{-3, -3}}) {
        s.SetSample(1, 1, c.value);
        EXPECT_EQ(s.GetSample(1, 1), c.stored) << c.value;
        EXPECT_EQ(s.GetSample(0, 1), 77) << "the neighbour channel is untouched";
    }
    s.SetSample(0, 0, 0x1234);
    EXPECT_EQ(s.GetData()[0], 0x34);
    EXPECT_EQ(s.GetData()[1], 0x12) << "little-endian";
}

TEST(WaveBuffer, AccessOutsideTheDataIsHarmless)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 4));
    // All stored samples are nonzero, so a stray read of a neighbour could not pass for the
    // expected 0.
    for (int f = 0; f < 4; ++f) s.SetSample(0, f, 1000 + f);
    EXPECT_EQ(s.GetSample(0, 4), 0);
    EXPECT_EQ(s.GetSample(0, -1), 0);
    // Counted in interleaved samples this is 3 * 1 + 1 = 4, one past the last of four.
    EXPECT_EQ(s.GetSample(1, 3), 0) << "a mono sound has no channel 1 beyond its last frame";
    EXPECT_FALSE(s.SetSample(0, 4, 7));
    EXPECT_FALSE(s.SetSample(0, -1, 7));
    CWaveBuffer empty;
    EXPECT_EQ(empty.GetSample(0, 0), 0);
    EXPECT_FALSE(empty.SetSample(0, 0, 1));
}

TEST(WaveBuffer, FullScaleByDepth)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 8, 8000, 1));
    EXPECT_EQ(s.GetFullScale(), 255u);
    EXPECT_EQ(s.GetFullScale(16), 65535u);
    EXPECT_EQ(s.GetFullScale(32), 0xFFFFFFFFu);
    // A depth of 24 does not give 2^24 - 1, so callers cannot rely on that formula for every
    // depth.
    EXPECT_EQ(s.GetFullScale(24), 255u);
}

TEST(WaveBuffer, ReallocKeepsTheLeadingBytes)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 3));
    for (int f = 0; f < 3; ++f) s.SetSample(0, f, f + 1);
    // Growing may move the block, so pointers from GetData must be fetched again. Only the three
    // old frames are checked; the test assumes nothing about the added ones.
    ASSERT_TRUE(s.SetFrameCount(1000));
    EXPECT_EQ(s.GetFrameCount(), 1000);
    EXPECT_EQ(s.GetDataSize(), 2000);
    for (int f = 0; f < 3; ++f) EXPECT_EQ(s.GetSample(0, f), f + 1);
    ASSERT_TRUE(s.SetFrameCount(2));
    EXPECT_EQ(s.GetSample(0, 1), 2);
    // Frame 2 held 3 before the sound shrank; now it lies outside and reads as 0.
    EXPECT_EQ(s.GetSample(0, 2), 0);

    CWaveBuffer cleared;
    cleared.Clear();
    // ReallocData counts bytes, not frames, and refuses a negative size.
    EXPECT_TRUE(cleared.ReallocData(10)) << "a sound without a block gets a new one";
    EXPECT_FALSE(cleared.ReallocData(-1));
}

TEST(WaveBuffer, CopyTakesFormatAndSamplesButNotMarkers)
{
    CWaveBuffer src;
    ASSERT_TRUE(src.Create(2, 8, 22050, 5));
    for (int f = 0; f < 5; ++f) {
        src.SetSample(0, f, f * 10);
        src.SetSample(1, f, -f * 10);
    }
    src.AddMarker(2, "kept at home", 0);
    src.SetPathName("/somewhere.wav");

    CWaveBuffer copy(src);
    EXPECT_EQ(copy.GetWaveFormat(), src.GetWaveFormat());
    EXPECT_EQ(copy.GetFrameCount(), 5);
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(copy.GetSample(0, f), f * 10);
        EXPECT_EQ(copy.GetSample(1, f), -f * 10);
    }
    // A copy starts out modified, whereas Create leaves the flag clear.
    EXPECT_TRUE(copy.IsModified());
    EXPECT_EQ(copy.Markers().Count(), 0);
    EXPECT_EQ(copy.GetPathName(), "");
    EXPECT_NE(copy.GetData(), src.GetData()) << "a copy owns its own block";
}

TEST(WaveBuffer, FrameCountIgnoresAPartialFrame)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 0));
    // A frame takes two bytes here, so three bytes hold one whole frame and the odd byte is not
    // counted.
    s.SetDataSize(3);
    EXPECT_EQ(s.GetFrameCount(), 1);
}

TEST(WaveBuffer, GetFormatGivesTheExtendedForm)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 8, 11025, 1));
    const WaveFormatEx ex = s.GetFormat();
    EXPECT_EQ(ex.format, s.GetWaveFormat());
    EXPECT_EQ(ex.extraSize, 0);
    int rate = 0, channels = 0, bits = 0;
    // The order is rate, channels, bits, while Create takes channels, bits, rate. All are int, so
    // a mix-up would compile.
    s.GetFormatInfo(rate, channels, bits);
    EXPECT_EQ(rate, 11025);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(bits, 8);
    EXPECT_DOUBLE_EQ(s.GetSamplesPerSec(), 11025.0);
}

// --- the peak summary ----------------------------------------------------------------------

namespace {

// Channel 0 climbs from 0 to 999 and starts over, and channel 1 is its negative. It needs a 16-bit
// sound, since 8 bits would clamp the ramp at 127.
void FillRamp(CWaveBuffer& s)
{
    for (int f = 0; f < s.GetFrameCount(); ++f)
        for (int c = 0; c < s.GetChannels(); ++c) s.SetSample(c, f, c == 0 ? f % 1000 : -(f % 1000));
}

} // namespace

TEST(WavePeakCache, BlockCountsAndTheEmptyLastEntry)
{
    struct Case {
        int frames, blocks;
        bool lastEmpty;
    };
    // The count is frames / 256 + 1, so an exact multiple of 256 ends with a block that covers no
    // frames: 512 gives 3 blocks, 513 also 3.
    for (const Case c : {Case{0, 1, true}, Case{255, 1, false}, Case{256, 2, true}, Case{512, 3, true}, Case{513, 3, false}}) {
        CWaveBuffer s;
        ASSERT_TRUE(s.Create(1, 16, 44100, c.frames));
        FillRamp(s);
        s.Peaks().Build();
        EXPECT_EQ(s.Peaks().GetBlockCount(), c.blocks) << c.frames;
        const int last = c.blocks - 1;
        if (c.lastEmpty) {
            // An empty block is recognisable by a maximum of 0 with a minimum of -1.
            EXPECT_EQ(s.Peaks().GetMax(0, last), 0);
            EXPECT_EQ(s.Peaks().GetMin(0, last), -1);
        } else {
            // The ramp does not wrap within these last blocks, so the final frame holds the
            // maximum: 254 for 255 frames, 512 for 513.
            EXPECT_EQ(s.Peaks().GetMax(0, last), (c.frames - 1) % 1000);
        }
    }
}

TEST(WavePeakCache, EntriesAreMinAndMaxOfTheirFrames)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 8, 8000, 600));
    for (int f = 0; f < 600; ++f) {
        s.SetSample(0, f, (f * 7) % 200 - 100);
        // The single dip at frame 300 falls in block 1, frames 256 to 511, and must not leak into
        // its neighbours.
        s.SetSample(1, f, f == 300 ? -128 : 5);
    }
    s.Peaks().Build();
    for (int b = 0; b < s.Peaks().GetBlockCount(); ++b) {
        // The start values lie outside the 8-bit range, so the first sample of a block replaces
        // them.
        int lo[2] = {1000, 1000}, hi[2] = {-1000, -1000};
        for (int f = b * 256; f < std::min(600, b * 256 + 256); ++f)
            for (int c = 0; c < 2; ++c) {
                lo[c] = std::min(lo[c], s.GetSample(c, f));
                hi[c] = std::max(hi[c], s.GetSample(c, f));
            }
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(s.Peaks().GetMin(c, b), lo[c]) << "channel " << c << " block " << b;
            EXPECT_EQ(s.Peaks().GetMax(c, b), hi[c]) << "channel " << c << " block " << b;
        }
    }
    EXPECT_EQ(s.Peaks().GetMin(1, 1), -128);
}

TEST(WavePeakCache, UpdateFromRecomputesOnlyFromTheChangedBlock)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 44100, 1024));
    FillRamp(s);
    s.Peaks().Build();
    // Change block 0 and block 3 behind the cache's back; only block 3 is recomputed.
    s.SetSample(0, 10, 30000);
    // Block 3 covers frames 768 to 1023, so frame 800 falls in it.
    s.SetSample(0, 800, -30000);
    s.Peaks().UpdateFrom(768);
    // Block 0 still shows the old ramp, whose maximum there is 255.
    EXPECT_NE(s.Peaks().GetMax(0, 0), 30000);
    EXPECT_EQ(s.Peaks().GetMin(0, 3), -30000);

    // Growing the sound grows the summary.
    ASSERT_TRUE(s.SetFrameCount(2000));
    for (int f = 1024; f < 2000; ++f) s.SetSample(0, f, 12345);
    s.Peaks().UpdateFrom(1024);
    EXPECT_EQ(s.Peaks().GetBlockCount(), 2000 / 256 + 1);
    // Block 6 covers frames 1536 to 1791, all of them newly added.
    EXPECT_EQ(s.Peaks().GetMax(0, 6), 12345);
}

TEST(WavePeakCache, StereoToMonoLeavesChannelOneEntriesAlone)
{
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 44100, 256));
    for (int f = 0; f < 256; ++f) {
        s.SetSample(0, f, 100);
        s.SetSample(1, f, -200);
    }
    s.Peaks().Build();
    s.ConvertChannels(1, 0);
    // The sound is mono now, yet the old entry of channel 1 stays readable. Channel 0 shows 100,
    // not the mean of both channels, -50.
    EXPECT_EQ(s.Peaks().GetMin(1, 0), -200);
    EXPECT_EQ(s.Peaks().GetMax(0, 0), 100);
}
