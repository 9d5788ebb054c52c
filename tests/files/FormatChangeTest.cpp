// The Format page's changes: the list before and after, the rates it takes, and applying the
// changes as one undoable edit that converts in the order rate, bits, channels.
#include <gtest/gtest.h>

#include "document/FormatChange.h"
#include "document/SoundDoc.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// Checks a pending format change in two ways: first as a table of before-and-after texts and a
// filter for rates, without a document, then applied to a real CSoundDoc. The change object is
// built from a wave format and a data size in bytes, collects a new rate and the two convert
// switches, and shows their effect in its rows. Apply carries them over to the document's sound,
// leaves one undo record and resets the change to the new format.
WaveFormat Pcm(int channels, int bits, int rate)
{
    WaveFormat f;
    f.channels = static_cast<uint16_t>(channels);
    f.bitsPerSample = static_cast<uint16_t>(bits);
    f.samplesPerSec = static_cast<uint32_t>(rate);
    // A frame is channels times bytes per sample: Pcm(2, 16, 44100) gives 2 * 16 / 8 = 4 bytes,
    // and so 176400 bytes per second.
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

TEST(FormatChange, BothBoxesOnAStereo16BitSoundQuarterTheDataAndKeepTheFrames)
{
    // 176400 bytes at 4 bytes a frame are 44100 frames, which last one second at 44100 Hz.
    CFormatChange change(Pcm(2, 16, 44100), 176400);
    auto rows = change.Rows();
    ASSERT_EQ(rows.size(), 6u);
    // A row holds its label, the present value and the new value. With nothing chosen the two
    // values agree, though the bits row words its unit differently in each column.
    const std::array<std::string, 3> unchanged[] = {{"샘플 주파수", "44100 Hz", "44100 Hz"},
                                                    {"샘플당비트수", "16 Bits", "16 비트"},
                                                    {"채널", "스테레오", "스테레오"},
                                                    {"전체데이터사이즈", "176400 바이트", "176400 바이트"},
                                                    {"전체샘플수", "44100 샘플", "44100 샘플"},
                                                    {"전체재생시간", "00:00:01.000", "00:00:01.000"}};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(rows[i], unchanged[i]);
    // The switches halve the data twice, 176400 to 88200 to 44100 bytes, and leave the frame count
    // alone.
    change.SetConvertBits(true);
    change.SetConvertChannels(true);
    rows = change.Rows();
    EXPECT_EQ(rows[1][2], "8 비트");
    EXPECT_EQ(rows[2][2], "모노");
    EXPECT_EQ(rows[3][2], "44100 바이트");
    EXPECT_EQ(rows[4][2], "44100 샘플");
    EXPECT_EQ(rows[5][2], "00:00:01.000");
    // A new rate changes the time alone.
    ASSERT_TRUE(change.SetRate(22050));
    EXPECT_EQ(change.Rows()[0][2], "22050 Hz");
    // 44100 frames played at 22050 Hz last two seconds: the frames are kept, not resampled.
    EXPECT_EQ(change.Rows()[5][2], "00:00:02.000");
    EXPECT_EQ(change.Rows()[0][1], "44100 Hz");
}

TEST(FormatChange, TakesRatesFrom2000To60000AndNothingElse)
{
    // Both limits belong to the range and a trailing blank is tolerated, while trailing letters, a
    // sign or a number too long for an int are refused.
    const std::pair<const char*, bool> texts[] = {{"2000", true},  {"60000", true}, {"22050 ", true}, {"1999", false}, {"60001", false},
                                                  {"", false},     {"abc", false},  {"8000x", false}, {"-8000", false},
                                                  {"99999999999999999999", false}};
    for (const auto& [text, taken] : texts) {
        // A fresh change for each text keeps one result from passing for the next. No accepted
        // text equals 11025, so an accepted one must show as a changed rate.
        CFormatChange change(Pcm(1, 8, 11025), 11025);
        EXPECT_EQ(change.SetRateText(text), taken) << '"' << text << '"';
        EXPECT_EQ(change.RateChanged(), taken);
        EXPECT_EQ(change.NewRate(), taken ? std::atoi(text) : 11025) << text;
    }
}

class FormatApplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.Switches().keepUndoSteps = 1;
        ASSERT_TRUE(doc.Sound().Create(1, 8, 11025, 100));
        // Frame f holds f - 50, a ramp from -50 to 49 that fits signed 8-bit samples, so a value
        // tells which frame it came from.
        for (int f = 0; f < 100; ++f) doc.Sound().SetSample(0, f, f - 50);
        // Clears the mark after the filling, so that IsModified in the tests speaks of Apply
        // alone.
        doc.Sound().SetModified(false);
    }
    SettingsHome home;
    CSoundDoc doc;
};

TEST_F(FormatApplyTest, ConvertsRateBitsAndChannelsAsOneUndoableStep)
{
    CFormatChange change(doc.Sound().GetWaveFormat(), doc.Sound().GetDataSize());
    ASSERT_TRUE(change.SetRate(22050));
    change.SetConvertBits(true);
    change.SetConvertChannels(true);
    change.SetChannelMode(1);
    ASSERT_TRUE(change.Apply(doc));
    const CDocSound& s = doc.Sound();
    EXPECT_EQ(s.GetRate(), 22050);
    EXPECT_EQ(s.GetBitsPerSample(), 16);
    EXPECT_EQ(s.GetChannels(), 2);
    EXPECT_EQ(s.GetFrameCount(), 100);
    // Mode 1 fills the right channel; the 8-bit value v became v × 256.
    EXPECT_EQ(s.GetSample(1, 10), (10 - 50) * 256);
    EXPECT_EQ(s.GetSample(0, 10), 0);
    EXPECT_TRUE(doc.IsModified());
    // Three conversions leave a single record, and GetRecord counts from 1.
    ASSERT_EQ(doc.Undo().GetRecordCount(), 1);
    EXPECT_EQ(doc.Undo().GetRecord(1)->GetLabel(), "Copy Sample");
    // The page starts again from the sound as it now is.
    EXPECT_FALSE(change.RateChanged() || change.ConvertsBits() || change.ConvertsChannels());
    EXPECT_EQ(change.Rows()[2][1], "스테레오");

    // One Undo has to take back rate, bits and channels together, and bring back the exact 8-bit
    // value -40.
    ASSERT_NE(doc.Undo().Undo(doc.Sound()), nullptr);
    EXPECT_EQ(doc.Sound().GetRate(), 11025);
    EXPECT_EQ(doc.Sound().GetBitsPerSample(), 8);
    EXPECT_EQ(doc.Sound().GetChannels(), 1);
    EXPECT_EQ(doc.Sound().GetSample(0, 10), -40);
}

TEST_F(FormatApplyTest, ChoosingTheRateItHasChangesNothing)
{
    CFormatChange change(doc.Sound().GetWaveFormat(), doc.Sound().GetDataSize());
    // The present rate is accepted, since it lies in the range, but it is no change: Apply
    // succeeds without an undo record or a modified mark.
    ASSERT_TRUE(change.SetRate(11025));
    ASSERT_TRUE(change.Apply(doc));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Undo().GetRecordCount(), 0);
}

} // namespace
} // namespace velar::test
