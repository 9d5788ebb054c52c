// The write-back operations: processed values into the selection, into the preview sound,
// and the preview opened as a document of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "spatial/BufferSpatialDocument.h"
#include "tests/docmodel/DocFixtures.h"

namespace velar::test {
namespace {

// Checks where processed float values end up. Prepare fills a sound with a known value, the values
// of Ramp are written or previewed, and each sample is then compared with either the ramp or the
// fill. WriteThrough sends the same case through the document or through the buffer document, both
// working on the sound of one CSoundDoc, so the results must agree except for the modified mark.
// The last tests turn the preview into a document that the host owns.
constexpr int kMarker = 1111; // what the sound holds where nothing was written

// A document whose sound has the format and every sample set to kMarker.
void Prepare(CSoundDoc& doc, int channels, int bits, int frames)
{
    // An assertion here ends only this helper and not the test that called it.
    ASSERT_TRUE(doc.Sound().Create(channels, bits, 8000, frames));
    // 1111 does not fit into 8 bits, so such sounds are filled with 11.
    const int fill = bits == 8 ? 11 : kMarker;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) doc.Sound().SetSample(c, f, fill);
    // Clears the mark after the filling, so that whatever the tests find there comes from the
    // operation under test.
    doc.SetSoundModified(false);
}

std::vector<float> Ramp(int n)
{
    std::vector<float> v(static_cast<size_t>(n));
    // The values run 3, 13, 23 and so on. They all end in 3, so none equals a fill of 11 or 1111,
    // and a value that lands one place off shows.
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(i * 10 + 3);
    return v;
}

// The count is in single values, not frames: ten stereo frames take 20. A count of 0 stands for
// the whole sound, and an equal selStart and selEnd for no selection.
struct WriteCase {
    const char* name;
    int channels, bits, frames;
    int selStart, selEnd;
    int count;
    bool stereo16;
    bool writes;     // the values land in the sound
    int firstFrame;  // where they land
    int writtenChannels;
};

// The editor's document and the command-line tool's buffer document share one write-back
// path; every case runs through both.
enum class Through { Document, Buffer };

// Writes the values through one of the two and returns nothing; the sound is doc's. The
// document has no selection of its own: a selection comes with the edit of the command, as an
// effect's does; without one the write-back covers the whole sound, outside any edit.
void WriteThrough(Through through, CSoundDoc& doc, int selStart, int selEnd, std::span<const float> values, int count, bool stereo16)
{
    if (through == Through::Document) {
        if (selStart == selEnd) {
            doc.WriteFloatPairs(values, false, count, stereo16);
            return;
        }
        // The scope needs a name: it stays open until the closing brace, and the write has to
        // happen within its lifetime to see the selection.
        CEditScope edit(doc, CEditScope::kNoUndoStep, selStart, selEnd);
        doc.WriteFloatPairs(values, false, count, stereo16);
    } else {
        CBufferSpatialDocument buffer(doc.Sound(), selStart, selEnd);
        buffer.WriteFloatPairs(values, false, count, stereo16);
    }
}

class WriteFloatPairsTest : public ::testing::TestWithParam<std::tuple<WriteCase, Through>> {
protected:
    SettingsHome home;
};

// Outside an edit the write-back marks the sound whatever it stored; an edit that stored
// nothing leaves the mark as it was.
TEST_P(WriteFloatPairsTest, WritesOnlyWhenTheFramesMatchTheSelectionAndMarksModified)
{
    const auto& [c, through] = GetParam();
    CSoundDoc doc;
    Prepare(doc, c.channels, c.bits, c.frames);
    // Longer than any count in the table, such as 2 · 40 + 8 = 88 values against a count of 82. A
    // refusal then comes from the count and not from a short array.
    const std::vector<float> values = Ramp(2 * c.frames + 8);

    WriteThrough(through, doc, c.selStart, c.selEnd, values, c.count, c.stereo16);

    const bool insideAnEdit = through == Through::Document && c.selStart != c.selEnd;
    // For 14 values on a selection of 15 frames, the document's edit leaves the mark clear, while
    // the buffer sets it although it stored nothing.
    EXPECT_EQ(doc.IsModified(), c.writes || !insideAnEdit);
    const int fill = c.bits == 8 ? 11 : kMarker;
    // Turns values into frames: in StereoSelection 20 / 2 = 10, so frames 5 to 14 are written and
    // the rest must keep the fill.
    const int n = c.count ? c.count / c.writtenChannels : c.frames;
    for (int f = 0; f < c.frames; ++f) {
        const bool inside = c.writes && f >= c.firstFrame && f < c.firstFrame + n;
        for (int ch = 0; ch < c.channels; ++ch) {
            int expected = fill;
            if (inside && ch < c.writtenChannels) {
                // The values are interleaved and start at the first written frame, not at frame 0.
                // With a start of 5 in stereo, frame 7 of channel 1 takes value (7 - 5) · 2 + 1 =
                // 5, which is 53.
                const int i = (f - c.firstFrame) * c.writtenChannels + ch;
                expected = std::min(static_cast<int>(values[static_cast<size_t>(i)]), c.bits == 8 ? 127 : 32767);
            }
            ASSERT_EQ(doc.Sound().GetSample(ch, f), expected) << c.name << " frame " << f << " channel " << ch;
        }
    }
}

// The counts that do not fit are 14 values for 15 selected frames, 82 where 40 stereo frames hold
// 80, and 60 where a mono sound has 30 frames. EightBitStereoSelection shows that stereo16 does
// not change the scale of an 8-bit sound.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFloatPairsTest,
    ::testing::Combine(
        ::testing::Values(WriteCase{"WholeMonoSound", 1, 16, 40, 0, 0, 40, false, true, 0, 1},
                          WriteCase{"CountZeroMeansTheWholeSound", 1, 16, 40, 0, 0, 0, false, true, 0, 1},
                          WriteCase{"MonoSelection", 1, 16, 40, 10, 25, 15, false, true, 10, 1},
                          WriteCase{"StereoSelection", 2, 16, 40, 5, 15, 20, false, true, 5, 2},
                          WriteCase{"Stereo16PairsOnAStereoSound", 2, 16, 30, 0, 0, 60, true, true, 0, 2},
                          WriteCase{"StereoPairsDoNotGoIntoAMonoSound", 1, 16, 30, 0, 0, 60, true, false, 0, 1},
                          WriteCase{"CountShortOfTheSelection", 1, 16, 40, 10, 25, 14, false, false, 10, 1},
                          WriteCase{"CountBeyondTheSelection", 2, 16, 40, 0, 0, 82, false, false, 0, 2},
                          WriteCase{"EightBitSoundTakesItsOwnScale", 1, 8, 12, 0, 0, 12, false, true, 0, 1},
                          WriteCase{"EightBitStereoSelection", 2, 8, 12, 2, 6, 8, true, true, 2, 2}),
        ::testing::Values(Through::Document, Through::Buffer)),
    [](const auto& info) {
        // The suffix is needed because each case runs twice and googletest wants a distinct name
        // for each instance.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Through::Document ? "_Document" : "_Buffer");
    });

class WriteFloatPairsValues : public ::testing::TestWithParam<Through> {
protected:
    SettingsHome home;
};

TEST_P(WriteFloatPairsValues, TruncateTowardZeroHoldTheLimitsAndStoreSilenceForNaN)
{
    CSoundDoc doc;
    Prepare(doc, 1, 16, 7);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN and -1e30 have no int value, and converting them directly is undefined in C++, so the
    // limits must be applied before the conversion. -1.9 gives -1 where rounding down would give
    // -2, and 32767.5 ends at 32767.
    const std::vector<float> values = {1.9f, -1.9f, 40000.f, -40000.f, nan, 32767.5f, -1e30f};
    WriteThrough(GetParam(), doc, 0, 0, values, 7, false);
    const int expected[] = {1, -1, 32767, -32768, 0, 32767, -32768};
    for (int f = 0; f < 7; ++f) EXPECT_EQ(doc.Sound().GetSample(0, f), expected[f]) << "frame " << f;
}

TEST_P(WriteFloatPairsValues, AValueArrayShorterThanTheCountWritesNothing)
{
    CSoundDoc doc;
    Prepare(doc, 1, 16, 10);
    // Five values for a count of ten: the length is checked before the first sample is stored, so
    // not even the first five frames change.
    const std::vector<float> values(5, 100.f);
    WriteThrough(GetParam(), doc, 0, 0, values, 10, false);
    for (int f = 0; f < 10; ++f) EXPECT_EQ(doc.Sound().GetSample(0, f), kMarker);
    EXPECT_TRUE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Both, WriteFloatPairsValues, ::testing::Values(Through::Document, Through::Buffer),
                         [](const auto& info) { return std::string(info.param == Through::Document ? "Document" : "Buffer"); });

struct PreviewCase {
    const char* name;
    bool frames;   // PreviewFloatFrames instead of PreviewFloatPairs
    int channels, bits;
    // For pairs this counts the values given, so 30 of them make 15 stereo frames. For frames it
    // counts samples of the document's sound: 40 are 40 frames of a mono sound but 20 of a stereo
    // one. In both, 0 takes the sound's 50 frames.
    int count;
    bool stereo16;
    int expectChannels, expectBits, expectFrames;
};

class PreviewTest : public ::testing::TestWithParam<PreviewCase> {
protected:
    SettingsHome home;
};

TEST_P(PreviewTest, MakesThePreviewSoundFromTheValues)
{
    const PreviewCase& c = GetParam();
    CSoundDoc doc;
    Prepare(doc, c.channels, c.bits, 50);
    const std::vector<float> values = Ramp(200);
    if (c.frames)
        doc.PreviewFloatFrames(values, false, c.count, c.stereo16);
    else
        doc.PreviewFloatPairs(values, false, c.count, c.stereo16);
    const CDocSound& p = doc.Preview();
    EXPECT_EQ(p.GetChannels(), c.expectChannels);
    EXPECT_EQ(p.GetBitsPerSample(), c.expectBits);
    EXPECT_EQ(p.GetRate(), 8000);
    ASSERT_EQ(p.GetFrameCount(), c.expectFrames);
    // The 8-bit preview of 50 frames reaches this limit: value 12 is 123, and from value 13, which
    // is 133, the samples stay at 127.
    const int limit = c.expectBits == 8 ? 127 : 32767;
    for (int f = 0; f < c.expectFrames; ++f)
        for (int ch = 0; ch < c.expectChannels; ++ch)
            ASSERT_EQ(p.GetSample(ch, f), std::min(limit, static_cast<int>(values[static_cast<size_t>(f * c.expectChannels + ch)])))
                << c.name << " frame " << f;
    // The preview is a sound of its own, so making one does not count as a change of the document.
    EXPECT_FALSE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewTest,
    ::testing::Values(PreviewCase{"PairsOwnFormat", false, 1, 16, 30, false, 1, 16, 30},
                      PreviewCase{"PairsStereo16", false, 1, 8, 30, true, 2, 16, 15},
                      PreviewCase{"PairsCountZero", false, 2, 16, 0, false, 2, 16, 50},
                      PreviewCase{"FramesOfAMonoSoundInStereo", true, 1, 16, 40, true, 2, 16, 40},
                      PreviewCase{"FramesOfAStereoSound", true, 2, 16, 40, true, 2, 16, 20},
                      PreviewCase{"FramesCountZero", true, 1, 8, 0, false, 1, 8, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenPreviewAsNewDocument, HandsTheHostAModifiedCopyTitledByPrefixAndNumber)
{
    SettingsHome home;
    // Declared before the document, so it is destroyed after it and the pointer given to SetHost
    // stays valid as long as the document lives.
    KeepingHost host;
    CSoundDoc doc;
    doc.SetHost(&host);
    Prepare(doc, 1, 16, 600);
    const std::vector<float> values = Ramp(1200);
    // 600 samples of a mono sound with stereo16 make 600 stereo frames, which use up all 1200
    // values.
    doc.PreviewFloatFrames(values, false, 600, true);

    CSoundDoc* made = doc.NewDocumentFromPreview("System_Sound_", 3);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(host.documents.size(), 1u);
    // The returned pointer does not own the document; the host does, and it must outlive every use
    // of the pointer.
    EXPECT_EQ(made, host.documents[0].get());
    EXPECT_EQ(made->GetTitle(), "System_Sound_3");
    EXPECT_TRUE(made->IsModified());
    // No path and a set mark: the new sound exists only in memory until it is saved.
    EXPECT_TRUE(made->GetPathName().empty());
    const CDocSound& s = made->Sound();
    EXPECT_EQ(s.GetChannels(), 2);
    EXPECT_EQ(s.GetBitsPerSample(), 16);
    ASSERT_EQ(s.GetFrameCount(), 600);
    for (int f = 0; f < 600; f += 13) {
        EXPECT_EQ(s.GetSample(0, f), doc.Preview().GetSample(0, f));
        EXPECT_EQ(s.GetSample(1, f), doc.Preview().GetSample(1, f));
    }
    // Its summary is ready for the view: block 1 covers frames 256 … 511.
    EXPECT_EQ(s.Peaks().GetMax(1, 1), static_cast<int>(values[2 * 511 + 1]));
}

TEST(OpenPreviewAsNewDocument, NeedsAHost)
{
    SettingsHome home;
    CSoundDoc doc;
    Prepare(doc, 1, 16, 10);
    // Without a host there is no one to take ownership, so the call gives null, and callers have
    // to check for it.
    EXPECT_EQ(doc.NewDocumentFromPreview("User_Sound_", 1), nullptr);
}

} // namespace
} // namespace velar::test
