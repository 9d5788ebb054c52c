// The rendering into the editor's document: block by block through its hand-over, inside the
// edit that a 3D dialog opens (undo step, modified mark, views), with the same samples as the
// command-line tool's buffer document; a cancel that leaves no trace; an 8-bit stereo sound on
// its own scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "document/DocumentView.h"
#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "tests/spatial/SpatialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velar {
namespace {

using test::Channel;

// A settings folder of its own, so that no one's settings leak in.
class DocumentRender : public testing::Test {
protected:
    void SetUp() override { setenv("VELAR_STUDIO_HOME", m_home.Path().c_str(), 1); }
    void TearDown() override { unsetenv("VELAR_STUDIO_HOME"); }

    test::TempDir m_home;
};

// A view with the selection a 3D dialog's command passes on.
struct View final : IDocumentView {
    int start = 0, end = 0, changes = 0;
    void InvalidateView() override {}
    void MaximizeFrame() override {}
    void OnSoundChanged() override { ++changes; }
};

// A document holding a copy of the sound, unmodified, keeping undo steps, with a view selecting
// [start, end).
void Load(CSoundDoc& doc, const CWaveBuffer& sound, View& view, int start, int end)
{
    doc.Sound().CopyFrom(sound);
    doc.Sound().Peaks().Build();
    doc.SetSoundModified(false);
    doc.Switches().keepUndoSteps = 1;
    view.start = start;
    view.end = end;
    doc.AddView(&view);
}

struct Case {
    const char* what;
    int channels, bits;
    bool applyToSound;
};

TEST_F(DocumentRender, TheEditorsDocumentGetsWhatTheBufferDocumentGets)
{
    const Case cases[] = {
        {"stereo 16-bit into the selection", 2, 16, true},
        {"stereo 8-bit into the selection, on its own scale", 2, 8, true},
        {"stereo 8-bit into the preview, raised to 16 bits", 2, 8, false},
        {"mono 16-bit into the preview", 1, 16, true},
    };
    const int frames = 200000, start = 30000, end = 170000; // long enough for many pieces
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int amplitude = c.bits == 8 ? 127 : 30000; // loud: lowered to full scale
        const auto samples = test::RandomSamples(frames, amplitude, 41);
        auto sound = test::MakeSound(c.channels, c.bits, frames, [&](int ch, int f) { return ch ? -samples[size_t(f)] : samples[size_t(f)]; });
        CWaveBuffer reference(*sound);
        CBufferSpatialDocument buffer(reference, start, end);
        test::RecordingProgressFactory progress;
        const SourcePath path = SourcePath::Line({1, 0.2f, 0}, {-1, 0.2f, 0.5f});
        ASSERT_TRUE(RenderMovingSource(buffer, path, "t", c.applyToSound, false, progress));

        CSoundDoc doc;
        View view;
        Load(doc, *sound, view, start, end);
        {
            CEditScope scope(doc, "Copy Sample", view.start, view.end);
            ASSERT_TRUE(RenderMovingSource(doc, path, "t", c.applyToSound, false, progress));
        }
        const bool inPlace = c.applyToSound && c.channels == 2;
        const CWaveBuffer& got = inPlace ? static_cast<const CWaveBuffer&>(doc.Sound()) : doc.Preview();
        const CWaveBuffer& expected = inPlace ? reference : buffer.Preview();
        ASSERT_EQ(got.GetBitsPerSample(), inPlace ? c.bits : 16);
        ASSERT_EQ(got.GetFrameCount(), expected.GetFrameCount());
        for (int ch = 0; ch < 2; ++ch) EXPECT_TRUE(Channel(got, ch) == Channel(expected, ch)) << "channel " << ch;
        if (inPlace) {
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(doc.Undo().GetRecordCount(), 1);
            EXPECT_EQ(view.changes, 1);
            int loudest = 0;
            for (int f = start; f < end; ++f) loudest = std::max(loudest, std::abs(got.GetSample(0, f)));
            EXPECT_LE(loudest, c.bits == 8 ? 127 : 32767);
            EXPECT_GE(loudest, c.bits == 8 ? 120 : 32000); // lowered to full scale, not saturated from ×258
        } else {
            EXPECT_EQ(Channel(doc.Sound(), 0), Channel(*sound, 0));
            EXPECT_FALSE(doc.IsModified());
        }
    }
}

// An 8-bit stereo sound takes the result on its own scale: the float rendering itself, not
// raised by 32767/127 into samples that would only saturate.
TEST_F(DocumentRender, EightBitStereoInPlaceKeepsItsScale)
{
    const int frames = 5000;
    for (int amplitude : {30, 127}) {
        SCOPED_TRACE(testing::Message() << "amplitude " << amplitude);
        auto sound = test::MakeSound(2, 8, frames, [&](int, int f) { return (f / 25) % 2 ? amplitude : -amplitude; });
        std::vector<float> rendered(2 * frames);
        NullProgressReporter none;
        RenderFixedBlocks(*sound, {0, frames}, {0, 0.2f, 0}, rendered.data(), none);
        float peak = 0.0f;
        for (float v : rendered) peak = std::max(peak, std::fabs(v));
        const float factor = peak > 127.0f ? 127.0f / peak : 1.0f;

        CSoundDoc doc;
        View view;
        Load(doc, *sound, view, 0, 0);
        test::RecordingProgressFactory progress;
        ASSERT_TRUE(RenderFixedSource(doc, {0, 0.2f, 0}, "t", true, false, progress));
        ASSERT_EQ(doc.Sound().GetBitsPerSample(), 8);
        for (int f = 0; f < frames; ++f)
            for (int ch = 0; ch < 2; ++ch) {
                const float v = peak > 127.0f ? rendered[size_t(2 * f + ch)] * factor : rendered[size_t(2 * f + ch)];
                ASSERT_EQ(doc.Sound().GetSample(ch, f), int(std::trunc(v))) << "frame " << f << " channel " << ch;
            }
    }
}

TEST_F(DocumentRender, ACancelLeavesNoTrace)
{
    const int frames = 400000;
    const auto samples = test::RandomSamples(frames, 20000, 42);
    auto sound = test::MakeSound(2, 16, frames, [&](int ch, int f) { return samples[size_t(f)] >> ch; });
    for (bool applyToSound : {true, false}) {
        SCOPED_TRACE(applyToSound ? "into the selection" : "into the preview");
        CSoundDoc doc;
        View view;
        Load(doc, *sound, view, 0, 0);
        test::RecordingProgressFactory cancel(0);
        {
            CEditScope scope(doc, "Copy Sample", view.start, view.end);
            EXPECT_FALSE(RenderFixedSource(doc, {1, 0, 0}, "t", applyToSound, true, cancel));
        }
        EXPECT_EQ(cancel.checks, 1);
        EXPECT_EQ(Channel(doc.Sound(), 0), Channel(*sound, 0));
        EXPECT_EQ(Channel(doc.Sound(), 1), Channel(*sound, 1));
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.Undo().GetRecordCount(), 0);
        EXPECT_EQ(view.changes, 0);
        EXPECT_EQ(doc.Preview().GetFrameCount(), 0);
        EXPECT_FALSE(doc.Sound().IsPlaying());
    }
}

} // namespace
} // namespace velar
