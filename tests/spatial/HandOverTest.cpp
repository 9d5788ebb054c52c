// Finishing a rendering and handing it to the document: which sound receives it, in which
// format, on which scale, and what is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "tests/support/TestSupport.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace velar {
namespace {

using test::Channel;

// The float rendering of a sound's first channel over a range, as the hand-over receives it.
std::vector<float> Rendered(const CWaveBuffer& sound, RenderRange range, const SourcePosition& position)
{
    std::vector<float> result(2 * size_t(range.frameCount), 0.0f);
    NullProgressReporter progress;
    RenderFixedBlocks(sound, range, position, result.data(), progress);
    return result;
}

// Values are interleaved by ear: with firstFrame 1000, values[5] belongs to frame 1002, channel 1.
// The tolerance of one step leaves room for rounding to integers. A failed ASSERT leaves this
// helper alone, so the calling test goes on.
void ExpectSamples(const CWaveBuffer& sound, int firstFrame, const std::vector<float>& values, double scale)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const int frame = firstFrame + int(i / 2), channel = int(i % 2);
        ASSERT_NEAR(sound.GetSample(channel, frame), values[i] * scale, 1.0) << "frame " << frame << " channel " << channel;
    }
}

// The first fields set up the call, and soundChanges is the outcome: true when the result lands in
// the sound itself, false when it lands in the preview.
struct RouteCase {
    const char* what;
    int channels;
    bool applyToSound;
    bool soundChanges;
};

TEST(HandOver, WhereTheResultGoes)
{
    const RouteCase cases[] = {
        {"stereo, applied: the selection of the sound", 2, true, true},
        {"stereo, preview: the preview sound", 2, false, false},
        {"mono, applied: the preview sound, to be opened as a new sound", 1, true, false},
        {"mono, preview: the preview sound", 1, false, false},
    };
    const int frames = 3000, start = 1000, end = 2500;
    const auto samples = test::RandomSamples(frames, 8000, 31);
    const SourcePosition position{-1, 0.5f, 0.2f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second channel has half the level of the first, so a rendering that took its input
        // from the wrong channel, or from a mix of both, would miss the expected samples.
        auto sound = test::MakeSound(c.channels, 16, frames, [&](int ch, int f) { return samples[size_t(f)] / (ch + 1); });
        const CWaveBuffer original(*sound);
        // Computed before the hand-over, because the applied stereo case overwrites the very
        // samples that are the input.
        const auto expected = Rendered(*sound, {start, end - start}, position);
        CBufferSpatialDocument doc(*sound, start, end);
        test::RecordingProgressFactory progress;
        ASSERT_TRUE(RenderFixedSource(doc, position, "t", c.applyToSound, false, progress));

        if (c.soundChanges) {
            EXPECT_EQ(doc.Preview().GetFrameCount(), 0);
            ExpectSamples(*sound, start, expected, 1.0);
            // Frames 999 and 2500 lie directly outside the selection. They must keep their
            // samples, which pins the start as inclusive and the end as exclusive.
            for (int f : {0, start - 1, end, frames - 1})
                for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(sound->GetSample(ch, f), original.GetSample(ch, f)) << "frame " << f;
        } else {
            EXPECT_EQ(Channel(*sound, 0), Channel(original, 0));
            const CWaveBuffer& preview = doc.Preview();
            EXPECT_EQ(preview.GetChannels(), 2);
            EXPECT_EQ(preview.GetBitsPerSample(), 16);
            EXPECT_EQ(preview.GetRate(), 44100);
            // The preview holds the 1500 selected frames and not the whole sound, so it is
            // compared from its frame 0 while the sound is compared from start.
            EXPECT_EQ(preview.GetFrameCount(), end - start);
            ExpectSamples(preview, 0, expected, 1.0);
        }
    }
}

TEST(HandOver, FixedSourcePlaysWhenAskedMovingNever)
{
    auto sound = test::MakeSound(1, 16, 1000, [](int, int f) { return (f % 50) * 100; });
    test::RecordingProgressFactory progress;
    CBufferSpatialDocument fixed(*sound);
    // Both renderings are called with the play argument set to true. The fixed source yields one
    // play request, the moving one none, although its preview is filled with all 1000 frames.
    RenderFixedSource(fixed, {0, 1, 0}, "t", false, true, progress);
    EXPECT_EQ(fixed.PlayRequests(), 1);
    CBufferSpatialDocument moving(*sound);
    RenderMovingSource(moving, SourcePath::Line({0, 1, 0}, {1, 0, 0}), "t", false, true, progress);
    EXPECT_EQ(moving.PlayRequests(), 0);
    EXPECT_EQ(moving.Preview().GetFrameCount(), 1000);
}

TEST(HandOver, EightBitSoundsComeOutOnTheSixteenBitScale)
{
    const int frames = 4000;
    // Two levels, so that the result is tested both when the raised peak fits into 16 bits and
    // when it has to be lowered.
    for (int amplitude : {20, 127}) {
        SCOPED_TRACE(testing::Message() << "8-bit amplitude " << amplitude);
        // A square wave: loud enough at full amplitude that the raised result passes full scale.
        auto sound = test::MakeSound(1, 8, frames, [&](int, int f) { return (f / 40) % 2 ? amplitude : -amplitude; });
        const auto rendered = Rendered(*sound, {0, frames}, {0.3f, 0.3f, 0});
        double peak = 0.0;
        // The peak is taken after raising, over both ears. At this factor an 8-bit value of 127
        // becomes about 32767.
        for (float v : rendered) peak = std::max(peak, std::fabs(double(v)) * 258.00787);
        CBufferSpatialDocument doc(*sound);
        test::RecordingProgressFactory progress;
        ASSERT_TRUE(RenderFixedSource(doc, {0.3f, 0.3f, 0}, "t", true, false, progress));
        const CWaveBuffer& preview = doc.Preview();
        ASSERT_EQ(preview.GetBitsPerSample(), 16);
        int loudest = 0;
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < 2; ++c) loudest = std::max(loudest, std::abs(preview.GetSample(c, f)));
        EXPECT_LE(loudest, 32767);
        // The expected scale depends on the raised peak. Up to 32767 the factor stays as it is; a
        // peak of 40000 would reduce it to 258.00787 * 32767 / 40000, about 211.35.
        if (peak <= 32767) {
            ExpectSamples(preview, 0, rendered, 258.00787);
        } else {
            // A lowered result must still come close to full scale. The few steps below 32767
            // allow for rounding, while a result lowered too far fails.
            EXPECT_GE(loudest, 32760);
            ExpectSamples(preview, 0, rendered, 258.00787 * 32767.0 / peak);
        }
    }
}

TEST(HandOver, LoudResultsAreLoweredToFullScaleQuietOnesLeftAlone)
{
    const int frames = 3000;
    auto sound = test::MakeSound(1, 16, frames, [](int, int f) { return (f / 30) % 2 ? 32767 : -32768; });
    const auto rendered = Rendered(*sound, {0, frames}, {0, 0.2f, 0});
    double peak = 0.0;
    for (float v : rendered) peak = std::max(peak, std::fabs(double(v)));
    // A condition for the rest of the test: with a smaller peak the factor in the last line would
    // exceed 1, and nothing would be learned about lowering.
    ASSERT_GT(peak, 32767.0);
    CBufferSpatialDocument doc(*sound);
    test::RecordingProgressFactory progress;
    RenderFixedSource(doc, {0, 0.2f, 0}, "t", false, false, progress);
    // One factor, taken from the louder ear, applies to both channels, which keeps the level
    // difference between the ears. A peak of 65534 would halve every sample.
    ExpectSamples(doc.Preview(), 0, rendered, 32767.0 / peak);
}

// Written back into an 8-bit stereo sound, the result keeps that sound's scale: raised to the
// 16-bit scale it would only saturate.
TEST(HandOver, EightBitStereoInPlaceStaysOnItsOwnScale)
{
    const int frames = 2000;
    for (int amplitude : {30, 127}) {
        SCOPED_TRACE(testing::Message() << "8-bit amplitude " << amplitude);
        auto sound = test::MakeSound(2, 8, frames, [&](int, int f) { return (f / 25) % 2 ? amplitude : -amplitude; });
        const auto rendered = Rendered(*sound, {0, frames}, {0, 0.2f, 0});
        double peak = 0.0;
        for (float v : rendered) peak = std::max(peak, std::fabs(double(v)));
        CBufferSpatialDocument doc(*sound);
        test::RecordingProgressFactory progress;
        RenderFixedSource(doc, {0, 0.2f, 0}, "t", true, false, progress);
        EXPECT_EQ(sound->GetBitsPerSample(), 8);
        // Full scale is 127 here. A peak of 254 would give the factor 0.5, while a result that
        // already fits keeps the factor 1 and is not raised.
        ExpectSamples(*sound, 0, rendered, peak > 127.0 ? 127.0 / peak : 1.0);
    }
}

TEST(HandOver, AnEmptySoundHandsOverAnEmptyResult)
{
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Create(1, 16, 22050, 0));
    CBufferSpatialDocument doc(sound);
    test::RecordingProgressFactory progress;
    // No frames is a success, unlike a cancelled or refused rendering, which returns false. The
    // preview still gets its format: two channels at the sound's own rate of 22050.
    EXPECT_TRUE(RenderFixedSource(doc, {1, 0, 0}, "t", true, false, progress));
    EXPECT_EQ(doc.Preview().GetFrameCount(), 0);
    EXPECT_EQ(doc.Preview().GetChannels(), 2);
    EXPECT_EQ(doc.Preview().GetRate(), 22050);
}

TEST(HandOver, APathOfOnePointIsRefused)
{
    auto sound = test::MakeSound(1, 16, 100, [](int, int) { return 1000; });
    CBufferSpatialDocument doc(*sound);
    test::RecordingProgressFactory progress;
    test::MessageRecorder messages;
    // The path has a single point, so there is no segment to move along. The list of progress
    // titles stays empty, which shows that the refusal comes before any progress display is
    // opened.
    EXPECT_FALSE(RenderMovingSource(doc, SourcePath({{1, 0, 0}}), "t", true, false, progress));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"A moving source needs at least two points."});
    EXPECT_TRUE(progress.titles.empty());
    EXPECT_EQ(doc.Preview().GetFrameCount(), 0);
}

TEST(HandOver, APreviewOpensAsANewModifiedSound)
{
    auto sound = test::MakeSound(1, 16, 1500, [](int, int f) { return (f % 64) * 200 - 6400; });
    CBufferSpatialDocument doc(*sound);
    test::RecordingProgressFactory progress;
    // Applying to a mono sound fills the preview instead of changing the sound, and this gives the
    // next call something to open.
    RenderFixedSource(doc, {1, 1, 1}, "t", true, false, progress);
    doc.OpenPreviewAsNewDocument("System_Sound_", 1);
    // Stops the test here on failure, because the lines below dereference the opened sound.
    ASSERT_NE(doc.Opened(), nullptr);
    EXPECT_EQ(doc.OpenedTitle(), "System_Sound_1");
    EXPECT_TRUE(doc.Opened()->IsModified());
    // The preview still holds its samples after the opening, so the new sound can be compared with
    // it.
    EXPECT_EQ(Channel(*doc.Opened(), 1), Channel(doc.Preview(), 1));
}

} // namespace
} // namespace velar
