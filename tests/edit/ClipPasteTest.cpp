// The paste family on the clipboard store: insert with markers, overwrite and the two block
// pastes, a new sound, the format questions before a paste, and mix and crossfade against
// values computed here in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/ClipPaste.h"
#include "document/ClipWave.h"
#include "document/DocumentSwitches.h"
#include "document/EditScope.h"
#include "document/MixLevels.h"
#include "document/SoundDoc.h"
#include "document/UndoManager.h"
#include "tests/docmodel/DocFixtures.h"
#include "tests/edit/EditFixtures.h"

namespace velar::test {
namespace {

// Checks pasting from a clipboard store into a sound by giving the two different sample formulas,
// so that each frame afterwards tells where it came from. This one yields -125 to 125, which fits
// 8 bits as well as 16, and usually fills the sound; the store usually gets values from 1000 up.
// Tests of the preparation step first put a wave on a clipboard held in memory, answer the
// questions by script and look at the converted store. The mixing tests recompute the expected
// samples in double precision, and the last test runs edits through undo and redo.
int PastePattern(int f, int c) { return (f * 31 + c * 17) % 251 - 125; }
// Starts at 1000, above anything PastePattern gives, so the two cannot be confused. The values
// need 16 bits, which is why the 8-bit tests pass another function to Fill.
int Other(int f, int c) { return 1000 + f * 3 + c; }

// A store holding frames of the sound's layout with values Other (or the given function).
void Fill(ClipWave& store, int channels, int bits, int frames, int rate = 8000, int (*value)(int, int) = Other)
{
    CWaveBuffer wave;
    MakeSound(wave, channels, bits, frames, value, rate);
    // An ASSERT in a helper leaves only the helper, so a failed Take is reported but the calling
    // test runs on.
    ASSERT_TRUE(store.Take(wave.GetWaveFormat(), static_cast<uint32_t>(wave.GetDataSize()), wave.GetData()));
}

TEST(ClipPaste, InsertMovesTheMarkersAfterTheCursorAndReturnsTheEndOfThePaste)
{
    CWaveBuffer sound;
    MakeSound(sound, 2, 16, 1000, PastePattern);
    sound.AddMarker(50, "", 0);
    sound.AddMarker(500, "", 0);
    ClipWave store;
    Fill(store, 2, 16, 40);
    // A last argument of 0 means no limit: all 40 frames go in at 100 and the paste ends at 140.
    // The marker at 50 lies before the cursor and stays, the one at 500 moves to 540.
    EXPECT_EQ(InsertClipboard(sound, store, 100, 0), 140);
    EXPECT_EQ(MarkerPositions(sound), (std::vector<int>{50, 540}));
    EXPECT_EQ(sound.GetSample(1, 100), Other(0, 1));
    EXPECT_EQ(sound.GetSample(0, 140), PastePattern(100, 0));
    EXPECT_EQ(InsertClipboard(sound, store, 0, 15), 15) << "at most maxFrames";
    // 1000 frames plus 40 plus the 15 that the limit let through.
    EXPECT_EQ(sound.GetFrameCount(), 1055);

    ClipWave mono;
    Fill(mono, 1, 16, 40);
    EXPECT_EQ(InsertClipboard(sound, mono, 0, 0), -1) << "a store of another layout";
    EXPECT_EQ(sound.GetFrameCount(), 1055);
}

struct BlockCase {
    const char* name;
    int clipFrames;
    bool copy; // Paste Block Copy, else Paste Block Overwrite
    // The expected return value of the copy variant; the overwrite variant is not asked for a
    // count.
    int copies;
    int writtenFrames; // of the 1000-frame selection from 200
};

TEST(ClipPaste, BlockPastesFillTheSelectionWithCopies)
{
    // The selection has 1000 frames. Block copy writes whole copies only: 300 goes in 3 times,
    // which makes 900 frames and leaves the last 100 alone, and 1200 does not fit at all. Block
    // overwrite fills the selection to its end and cuts the last copy short.
    for (const BlockCase& c : {BlockCase{"copy, 300", 300, true, 3, 900}, BlockCase{"copy, 1200", 1200, true, 0, 0},
                               BlockCase{"copy, exact", 250, true, 4, 1000}, BlockCase{"overwrite, 300", 300, false, 0, 1000},
                               BlockCase{"overwrite, 1200", 1200, false, 0, 1000}}) {
        SCOPED_TRACE(c.name);
        CWaveBuffer sound;
        MakeSound(sound, 1, 16, 2000, PastePattern);
        sound.AddMarker(700, "", 0);
        ClipWave store;
        Fill(store, 1, 16, c.clipFrames);
        if (c.copy)
            EXPECT_EQ(PasteBlockCopy(sound, store, 200, 1200), c.copies);
        else
            PasteBlockOverwrite(sound, store, 200, 1200);
        EXPECT_EQ(sound.GetFrameCount(), 2000);
        for (int f = 0; f < 2000; ++f) {
            const bool written = f >= 200 && f < 200 + c.writtenFrames;
            // The remainder finds the place within the repeated wave. With 300 frames, sound frame
            // 500 is again frame 0 of the clipboard wave.
            ASSERT_EQ(sound.GetSample(0, f), written ? Other((f - 200) % c.clipFrames, 0) : PastePattern(f, 0)) << f;
        }
        // The marker lies inside the overwritten selection and must stay, because these pastes do
        // not shift any frames.
        EXPECT_EQ(MarkerPositions(sound), std::vector<int>{700});
        EXPECT_TRUE(SummaryIsFresh(sound));
    }
}

TEST(ClipPaste, OverwriteReturnsTheEndOfWhatItWroteAndNothingWithoutAStore)
{
    CWaveBuffer sound;
    MakeSound(sound, 2, 8, 500, PastePattern);
    ClipWave store;
    // The store is still empty here, and the result is 0 rather than the start position.
    EXPECT_EQ(PasteOverwrite(sound, store, 100, 300), 0);
    Fill(store, 2, 8, 50, 8000, PastePattern);
    EXPECT_EQ(PasteOverwrite(sound, store, 100, 300), 150);
    // Only 20 of the 50 frames fit before the end of the sound; an overwrite does not make it
    // longer.
    EXPECT_EQ(PasteOverwrite(sound, store, 480, 500), 500);
    EXPECT_EQ(sound.GetFrameCount(), 500);
}

TEST(ClipPaste, PasteNewMakesTheSoundTheStoresWave)
{
    CWaveBuffer sound;
    MakeSound(sound, 1, 16, 10, PastePattern);
    sound.AddMarker(3, "", 0);
    ClipWave store;
    // With an empty store the paste is refused.
    EXPECT_FALSE(PasteNew(sound, store));
    // Channels, bits and rate all differ from the sound's, so each of them must be taken over from
    // the store.
    Fill(store, 2, 8, 77, 11025, PastePattern);
    ASSERT_TRUE(PasteNew(sound, store));
    EXPECT_EQ(sound.GetChannels(), 2);
    EXPECT_EQ(sound.GetBitsPerSample(), 8);
    EXPECT_EQ(sound.GetRate(), 11025);
    EXPECT_EQ(Samples(sound), Samples(store.GetWave()));
    EXPECT_EQ(sound.Markers().Count(), 0);
    EXPECT_TRUE(sound.IsModified());
    EXPECT_TRUE(SummaryIsFresh(sound));
}

// --- before a paste ---------------------------------------------------------------------------------

struct Answers final : IPasteQuestions {
    bool ok = true;
    bool channelOk = true;
    // The channel choice to give back. In the cases below 0 puts a mono wave on the left only and
    // 2 puts it on both channels.
    int mode = 2;
    // Counters of the questions, so a test can also prove that one was not asked.
    int asked = 0, chosen = 0, channelsSeen = 0;
    bool ConfirmFormat() override
    {
        ++asked;
        return ok;
    }
    bool ChooseChannelMode(int storeChannels, int& m) override
    {
        ++chosen;
        channelsSeen = storeChannels;
        // The mode is passed in and out: it arrives holding the preselected choice and leaves
        // holding the answer.
        EXPECT_EQ(m, 2) << "the third button is preselected";
        m = mode;
        return channelOk;
    }
};

// One run of the preparation: the wave offered, the scripted answers, and what must be true of the
// result, the questions asked and the store. After a refusal the store is expected in its own
// format, so a cancelled mono wave still has a single channel in firstFrame.
struct PrepareCase {
    const char* name;
    int channels, bits, rate;     // the clipboard wave
    bool ok, channelOk;
    int mode;
    bool result;
    int asked, chosen;
    int rateAfter;                // of the store
    std::vector<int> firstFrame;  // of the store afterwards, by channel
};

TEST(ClipPaste, PrepareAsksAboutAnotherFormatAndBringsTheStoreToTheSounds)
{
    // The sound: stereo, 16 bits, 44100 Hz. The clipboard frame 0 holds 1000 (left) and 1001.
    const std::vector<PrepareCase> cases = {
        {"same format", 2, 16, 44100, true, true, 2, true, 0, 0, 44100, {1000, 1001}},
        {"22050 Hz after OK", 2, 16, 22050, true, true, 2, true, 1, 0, 44100, {1000, 1001}},
        {"22050 Hz cancelled", 2, 16, 22050, false, true, 2, false, 1, 0, 22050, {1000, 1001}},
        {"mono with Left", 1, 16, 44100, true, true, 0, true, 1, 1, 44100, {1000, 0}},
        {"mono with Both", 1, 16, 44100, true, true, 2, true, 1, 1, 44100, {1000, 1000}},
        {"mono, channels cancelled", 1, 16, 44100, true, false, 0, false, 1, 1, 44100, {1000}},
        {"8 bits", 2, 8, 44100, true, true, 2, true, 1, 0, 44100, {(1000 >> 8) * 256, (1001 >> 8) * 256}},
    };
    // The copy and prepare calls take no clipboard argument and still work on this object, so it
    // has to stay alive through the whole loop.
    MemoryClipboard clipboard;
    CWaveBuffer sound;
    MakeSound(sound, 2, 16, 100, PastePattern, 44100);
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveBuffer wave;
        // The 8-bit wave holds 1000 >> 8 = 3, which becomes 3 * 256 = 768 in 16 bits; the low byte
        // is lost. The plus sign turns the lambda into a plain function pointer, so both branches
        // have one type.
        MakeSound(wave, c.channels, c.bits, 40, c.bits == 8 ? +[](int, int ch) { return (1000 + ch) >> 8; } : Other, c.rate);
        ASSERT_TRUE(CopyRangeToClipboard(wave, 0, 40));
        ClipWave store;
        Answers answers;
        answers.ok = c.ok;
        answers.channelOk = c.channelOk;
        answers.mode = c.mode;
        EXPECT_EQ(PrepareClipboardPaste(store, sound, answers), c.result);
        EXPECT_EQ(answers.asked, c.asked);
        EXPECT_EQ(answers.chosen, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(answers.channelsSeen, c.channels);
        }
        EXPECT_EQ(static_cast<int>(store.GetSamplesPerSec()), c.rateAfter);
        EXPECT_EQ(store.GetFrameCount(), 40) << "samples are relabelled, not resampled";
        std::vector<int> first;
        // Goes by the store's channel count after the call, so a missing or surplus channel shows
        // up as a vector of another length.
        for (int ch = 0; ch < store.GetChannels(); ++ch) first.push_back(store.GetWave().GetSample(ch, 0));
        EXPECT_EQ(first, c.firstFrame);
        // The store matches the sound's format exactly when the preparation succeeded; a cancelled
        // question must not leave it half converted.
        EXPECT_EQ(store.MatchesSound(sound), c.result);
    }
}

TEST(ClipPaste, PrepareStopsQuietlyWithoutAWaveAndSaysWhyAnImageWasRefused)
{
    MemoryClipboard clipboard;
    CWaveBuffer sound;
    MakeSound(sound, 1, 16, 100, PastePattern);
    ClipWave store;
    Answers answers;
    std::string refusal;
    // Nothing is on the clipboard yet: that is no error, so the message stays empty.
    EXPECT_FALSE(PrepareClipboardPaste(store, sound, answers, &refusal));
    EXPECT_TRUE(refusal.empty());
    // A well-formed image whose data chunk is empty. This one is refused with a reason, and before
    // any format question is put to the user.
    clipboard.Offer(RiffWave(Bytes().ChunkLE("fmt ", PcmFormat(1, 16, 8000)).ChunkLE("data", Bytes())));
    EXPECT_FALSE(PrepareClipboardPaste(store, sound, answers, &refusal));
    EXPECT_NE(refusal.find("no samples"), std::string::npos) << refusal;
    EXPECT_EQ(answers.asked, 0);
}

// A 24-bit image of the given channels at 8000 Hz whose samples are values (interleaved).
std::vector<uint8_t> Image24(int channels, const std::vector<int32_t>& values)
{
    Bytes data;
    // Three bytes per sample, lowest first, as WAV stores them. The casts keep the low eight bits,
    // so -0x80 becomes 80 FF FF.
    for (int32_t v : values) data.U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v >> 16));
    return RiffWave(Bytes().ChunkLE("fmt ", PcmFormat(channels, 24, 8000)).ChunkLE("data", data));
}

// One paste of a wave whose stored form differs from what the sound can take, with the notice
// expected for it. An empty message means that nothing may be reported, either because nothing was
// changed or because the user cancelled.
struct NoticeCase {
    const char* name;
    int soundChannels, soundBits;
    int imageChannels;      // 24-bit images, or 16-bit ones when 0
    bool ok;                // the answer to the format question
    bool result;
    const char* message;
};

TEST(ClipPaste, PrepareSaysWhatConvertingAWaveStoredOtherwiseChanged)
{
    // 24-bit values and their 16-bit ones, rounded half up and held to the range.
    const std::vector<int32_t> wide = {0x123480, -0x80, -0x81, 0x7FFFFF, -0x800000, 0x17F};
    // Follows (v + 128) >> 8. 0x123480 is exactly half way and goes up to 0x1235, -0x80 goes up to
    // 0 while -0x81 goes to -1, and 0x7FFFFF would give 32768 and is held at 32767.
    const std::vector<int> narrow = {0x1235, 0, -1, 32767, -32768, 1};
    const std::vector<NoticeCase> cases = {
        {"24 bits into 16", 1, 16, 1, true, true, "The clipboard's sound is 24-bit PCM WAV: it pastes as 16-bit."},
        {"24 bits into 8 after OK", 1, 8, 1, true, true, "The clipboard's sound is 24-bit PCM WAV: it pastes as 8-bit."},
        {"24 bits into 8 cancelled", 1, 8, 1, false, false, ""},
        {"3 channels into stereo", 2, 16, 3, true, true,
         "The clipboard's sound is 24-bit PCM WAV, 3 channels: it pastes as 16-bit, its first two channels."},
        {"16 bits as they are", 1, 16, 0, true, true, ""},
    };
    MemoryClipboard clipboard;
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveBuffer sound;
        MakeSound(sound, c.soundChannels, c.soundBits, 100, PastePattern);
        std::vector<int32_t> values;
        std::vector<int> expected;
        // Builds the image frame by frame with the same value in the first two channels; the
        // maximum lets the 16-bit case, which has 0 here, run through as mono.
        for (size_t i = 0; i < wide.size(); ++i)
            for (int ch = 0; ch < std::max(c.imageChannels, 1); ++ch) {
                values.push_back(ch < 2 ? wide[i] : 0x7FFF00); // a third channel is dropped
                if (ch < 2) expected.push_back(narrow[i]);
            }
        if (c.imageChannels > 0) {
            clipboard.Offer(Image24(c.imageChannels, values));
        } else {
            CWaveBuffer wave;
            MakeSound(wave, 1, 16, 6, [&](int f, int) { return narrow[static_cast<size_t>(f)]; });
            ASSERT_TRUE(CopyRangeToClipboard(wave, 0, 6));
        }
        ClipWave store;
        Answers answers;
        answers.ok = c.ok;
        // Starts with leftover text, so a case without a notice proves that the call clears the
        // message.
        std::string message = "stale";
        EXPECT_EQ(PrepareClipboardPaste(store, sound, answers, &message), c.result);
        EXPECT_EQ(message, c.message);
        // The expected values are 16-bit ones, so the samples are compared only when the sound has
        // that depth.
        if (c.result && c.soundBits == 16) {
            EXPECT_EQ(Samples(store.GetWave()), expected);
        }
        if (c.result) {
            EXPECT_TRUE(store.FitsSound(sound));
        }
    }
}

// --- mix and crossfade ------------------------------------------------------------------------------

double Trunc16(double v) { return std::clamp(std::trunc(v), -32768.0, 32767.0); }

TEST(ClipPaste, MixWithoutASelectionNearTheEndGrowsTheSound)
{
    CWaveBuffer sound;
    MakeSound(sound, 2, 16, 1000, PastePattern);
    ClipWave store;
    Fill(store, 2, 16, 300);
    // Both gains are read from the scale at a slider position, so the test mixes with values the
    // scale really yields, not with a rounded -6 dB.
    const double clipGain = kMixScale.Gain(kMixScale.PosOfDb(-6.0)), destGain = kMixScale.Gain(150);
    ASSERT_TRUE(MixClipboard(sound, store, clipGain, destGain, 900, 0));
    // 300 frames from position 900 reach 1200, so the sound gains 200 frames.
    ASSERT_EQ(sound.GetFrameCount(), 1200);
    for (int f = 0; f < 1200; ++f)
        for (int c = 0; c < 2; ++c) {
            const double both = Other(f - 900, c) * clipGain + PastePattern(f, c) * destGain;
            // Three zones: before 900 the sound is untouched, up to 1000 both waves are summed and
            // cut to whole numbers once, and beyond the old end the clipboard wave stands alone
            // with its gain. The sum above is computed for every frame but used only in the middle
            // zone.
            const double expected = f < 900 ? PastePattern(f, c) : f < 1000 ? Trunc16(both) : Trunc16(Other(f - 900, c) * clipGain);
            ASSERT_EQ(sound.GetSample(c, f), expected) << f << "/" << c;
        }
}

TEST(ClipPaste, MixOverASelectionKeepsTheLengthWhateverTheClipboardWavesLength)
{
    // Shorter than the 300-frame clipboard wave, as long, and longer.
    for (int selection : {50, 300, 500}) {
        SCOPED_TRACE(selection);
        CWaveBuffer sound;
        MakeSound(sound, 1, 8, 2000, PastePattern);
        ClipWave store;
        Fill(store, 1, 8, 300, 8000, [](int f, int) { return f % 90 - 45; });
        ASSERT_TRUE(MixClipboard(sound, store, 0.5, 0.8, 1000, selection));
        EXPECT_EQ(sound.GetFrameCount(), 2000);
        for (int f = 0; f < 2000; ++f) {
            const int i = f - 1000;
            double expected = PastePattern(f, 0);
            // Past the wave's end the selection still gets the sound's gain, as if silence were
            // mixed in: with 500 frames selected, frames 1300 to 1499 are only scaled by 0.8. The
            // sum stays within about 122 either way, so 8 bits need no clipping.
            if (i >= 0 && i < selection) expected = std::trunc((i < 300 ? (i % 90 - 45) * 0.5 : 0.0) + PastePattern(f, 0) * 0.8);
            ASSERT_EQ(sound.GetSample(0, f), expected) << f;
        }
    }
}

TEST(ClipPaste, TheNormalCrossfadeRaisesTheClipboardWaveAndLowersTheSound)
{
    const CrossfadePreset* normal = nullptr;
    // The preset is found by the start of its name, so its place in the table does not matter.
    for (const CrossfadePreset& p : CrossfadePresets())
        if (std::string(p.name).starts_with("Normal")) normal = &p;
    ASSERT_NE(normal, nullptr);
    const double cs = kCrossfadeScale.Gain(normal->clipStartPos), ce = kCrossfadeScale.Gain(normal->clipEndPos);
    const double ds = kCrossfadeScale.Gain(normal->destStartPos), de = kCrossfadeScale.Gain(normal->destEndPos);
    // The expected ramps below are written for gains of exactly 0 and 1, so anything else has to
    // stop the test here.
    ASSERT_EQ(cs, 0.0);
    ASSERT_EQ(ce, 1.0);
    ASSERT_EQ(ds, 1.0);
    ASSERT_EQ(de, 0.0);
    for (bool selection : {true, false}) {
        SCOPED_TRACE(selection ? "over a selection as long as the wave" : "at the cursor");
        CWaveBuffer sound;
        MakeSound(sound, 2, 16, 1000, [](int, int) { return 20000; });
        ClipWave store;
        Fill(store, 2, 16, 400, 8000, [](int, int) { return -16000; });
        // A selection of 400 frames and a length of 0 at the cursor must give the same result,
        // since the wave has 400 frames.
        ASSERT_TRUE(CrossfadeClipboard(sound, store, cs, ce, ds, de, 300, selection ? 400 : 0));
        // Ramps count samples: the two channels of a frame are one step apart, and the last
        // frame is one frame short of the far end.
        for (int f = 300; f < 700; ++f)
            for (int c = 0; c < 2; ++c) {
                // Counts samples, 800 for 400 stereo frames. Frame 500 left is step 400: half of
                // -16000 plus half of 20000 gives 2000. The last step is 799, so the far end is
                // not quite reached.
                const long i = (f - 300) * 2 + c;
                const double up = i / 800.0, down = 1.0 - i / 800.0;
                ASSERT_EQ(sound.GetSample(c, f), Trunc16(-16000 * up + 20000 * down)) << f << "/" << c;
            }
        // The frames just before and just after the faded range keep their value.
        EXPECT_EQ(sound.GetSample(0, 299), 20000);
        EXPECT_EQ(sound.GetSample(0, 700), 20000);
    }
}

TEST(ClipPaste, MixAndCrossfadeOnASoundWithoutFramesDoNothing)
{
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Create(1, 16, 8000, 0));
    ClipWave store;
    Fill(store, 1, 16, 30);
    // Elsewhere a mix near the end makes the sound longer; with no frames at all it must refuse
    // and leave the sound empty and unmarked.
    EXPECT_FALSE(MixClipboard(sound, store, 1, 1, 0, 0));
    EXPECT_FALSE(CrossfadeClipboard(sound, store, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(sound.GetFrameCount(), 0);
    EXPECT_FALSE(sound.IsModified());
}

// --- undo of an edit ---------------------------------------------------------------------------------

TEST(ClipPaste, UndoOfAnEditBringsBackTheSamplesAndTheMarkers)
{
    SettingsHome home;
    // Has to come before the document is created, so that it starts with undo steps switched on.
    ASSERT_TRUE(kKeepUndoSteps.Write(1));
    CSoundDoc doc;
    // Filled directly and not through a scope, so this leaves no undo step and the two undos below
    // lead back to exactly this state.
    MakeSound(doc.Sound(), 2, 16, 1000, PastePattern);
    for (int f : {100, 450, 800}) doc.Sound().AddMarker(f, "", 0);
    ClipWave store;
    Fill(store, 2, 16, 120);
    const std::vector<int> samples = Samples(doc.Sound());
    const std::vector<int> markers = MarkerPositions(doc.Sound());
    {
        CEditScope scope(doc, kSourceSampleLabel, 400, 500);
        // Removes the marker at 450 with its frames and pulls the one at 800 back to 700.
        ASSERT_TRUE(scope.Sound().DeleteRange(400, 500));
        scope.Edited();
    }
    {
        CEditScope scope(doc, kCopySampleLabel, 0, 0);
        // 120 frames go in at 50, so both remaining markers move: 100 to 220 and 700 to 820.
        ASSERT_EQ(InsertClipboard(scope.Sound(), store, 50), 170);
        scope.Edited();
    }
    EXPECT_EQ(MarkerPositions(doc.Sound()), (std::vector<int>{220, 820}));
    ASSERT_NE(RunUndoCommand(doc.Undo(), doc.Sound(), true), nullptr);
    ASSERT_NE(RunUndoCommand(doc.Undo(), doc.Sound(), true), nullptr);
    EXPECT_EQ(Samples(doc.Sound()), samples);
    EXPECT_EQ(MarkerPositions(doc.Sound()), markers);
    EXPECT_TRUE(SummaryIsFresh(doc.Sound()));
    ASSERT_NE(RunRedoCommand(doc.Undo(), true), nullptr);
    // One redo brings back only the deletion, so the markers stand where they were between the two
    // edits.
    EXPECT_EQ(MarkerPositions(doc.Sound()), (std::vector<int>{100, 700}));
}

} // namespace
} // namespace velar::test
