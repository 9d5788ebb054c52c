// The sound's range operations against expectations computed here from plain numbers: the
// samples that remain, the markers that stay and move, the summary, and mixing in double
// precision with the rules of sample values (8-bit: byte − 128), truncation and saturation.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/edit/EditFixtures.h"
#include "wave/MixKernel.h"

namespace velar::test {
namespace {

// Every sample differs from its neighbours and stays inside 8 bits as well as 16.
int Pattern(int f, int c) { return (f * 37 + c * 59) % 201 - 100; }

void AddMarkers(CWaveBuffer& sound, const std::vector<int>& frames)
{
    for (int f : frames) sound.AddMarker(f, "", 0);
    // Adding markers must not count as a modification, or the later IsModified checks would say
    // nothing about the operation under test.
    sound.SetModified(false);
}

struct DeleteCase {
    const char* name;
    int channels, bits, frames, start, end;
    std::vector<int> markersAfter; // of markers at 0, 100, 150, 200, 300 and 999
};

TEST(WaveEdit, DeleteRangeRemovesTheFramesAndKeepsMarkersAndSummaryInStep)
{
    const std::vector<int> markers = {0, 100, 150, 200, 300, 999};
    // Markers on both edges of the range go, the end included: deleting 100 to 200 drops those at
    // 100, 150 and 200, although the sample frame 200 survives. Later markers move down by the
    // deleted length, so 300 becomes 200 and 999 becomes 899.
    for (const DeleteCase& c : {DeleteCase{"middle", 2, 16, 1000, 100, 200, {0, 200, 899}},
                                DeleteCase{"either order", 1, 8, 1000, 200, 100, {0, 200, 899}},
                                DeleteCase{"from the start", 1, 16, 1000, 0, 150, {50, 150, 849}},
                                DeleteCase{"to the end", 2, 8, 1000, 600, 1000, {0, 100, 150, 200, 300}},
                                DeleteCase{"past the end", 1, 16, 1000, 990, 5000, {0, 100, 150, 200, 300}},
                                DeleteCase{"everything", 2, 16, 1000, 0, 1000, {}}}) {
        SCOPED_TRACE(c.name);
        CWaveBuffer sound;
        MakeSound(sound, c.channels, c.bits, c.frames, Pattern);
        AddMarkers(sound, markers);
        std::vector<int> expected = Samples(sound);
        // The ends may come in either order and the upper one is cut to the sound's length: 990 to
        // 5000 in 1000 frames deletes 10 frames.
        const int s = std::min(c.start, c.end), e = std::min(std::max(c.start, c.end), c.frames);
        // Samples are interleaved, so frame numbers are multiplied by the channel count: frames
        // 100 to 200 in stereo are the values 200 up to, but not including, 400.
        expected.erase(expected.begin() + s * c.channels, expected.begin() + e * c.channels);

        ASSERT_TRUE(sound.DeleteRange(c.start, c.end));
        EXPECT_EQ(sound.GetFrameCount(), c.frames - (e - s));
        EXPECT_EQ(sound.GetDataSize(), sound.GetFrameCount() * sound.GetBlockAlign());
        EXPECT_DOUBLE_EQ(sound.GetDuration(), sound.GetFrameCount() / 8000.0);
        EXPECT_EQ(Samples(sound), expected);
        EXPECT_EQ(MarkerPositions(sound), c.markersAfter);
        EXPECT_TRUE(SummaryIsFresh(sound));
        EXPECT_TRUE(sound.IsModified());
    }
}

TEST(WaveEdit, DeleteOfAnEmptyRangeChangesNothing)
{
    CWaveBuffer sound;
    MakeSound(sound, 1, 16, 100, Pattern);
    const std::vector<int> before = Samples(sound);
    EXPECT_FALSE(sound.DeleteRange(40, 40));
    // The range starts at the sound's end, so nothing is left of it once it is cut to the 100
    // frames.
    EXPECT_FALSE(sound.DeleteRange(100, 300));
    EXPECT_EQ(Samples(sound), before);
    EXPECT_FALSE(sound.IsModified());
}

struct InsertCase {
    const char* name;
    int frames, at, inserted;
    int end;                       // the frame returned
    std::vector<int> markersAfter; // of markers at 0, 50 and 99
};

TEST(WaveEdit, InsertOpensAGapBeforeTheFrameAndMovesWhatFollows)
{
    // A marker on the insertion frame moves with the samples behind it: 30 frames at 50 send the
    // marker at 50 to 80 and the one at 99 to 129. A position beyond the end counts as the end, so
    // 400 in 100 frames returns 100 + 5 = 105. Markers move even in a sound without frames.
    for (const InsertCase& c : {InsertCase{"middle", 100, 50, 30, 80, {0, 80, 129}}, InsertCase{"start", 100, 0, 7, 7, {7, 57, 106}},
                                InsertCase{"end", 100, 100, 5, 105, {0, 50, 99}}, InsertCase{"beyond the end", 100, 400, 5, 105, {0, 50, 99}},
                                InsertCase{"into nothing", 0, 0, 12, 12, {12, 62, 111}}}) {
        for (int bits : {8, 16}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bits) + " bits");
            CWaveBuffer sound, source;
            MakeSound(sound, 2, bits, c.frames, Pattern);
            // At most 30 stereo frames are made, so the values run from 120 down to 90 and fit 8
            // bits as well as 16.
            MakeSound(source, 2, bits, c.inserted, [](int f, int c) { return 120 - f - c; });
            AddMarkers(sound, {0, 50, 99});
            std::vector<int> expected = Samples(sound);
            const std::vector<int> piece = Samples(source);
            const int at = std::min(c.at, c.frames);
            expected.insert(expected.begin() + 2 * at, piece.begin(), piece.end());

            EXPECT_EQ(sound.InsertFrames(c.at, source.GetData(), c.inserted), c.end);
            EXPECT_EQ(Samples(sound), expected);
            EXPECT_EQ(MarkerPositions(sound), c.markersAfter);
            EXPECT_DOUBLE_EQ(sound.GetDuration(), sound.GetFrameCount() / 8000.0);
            EXPECT_TRUE(SummaryIsFresh(sound));
            EXPECT_TRUE(sound.IsModified());
        }
    }
}

TEST(WaveEdit, ReplaceIsADeleteAndAnInsertInOneStep)
{
    struct Case {
        int start, end, frames;
    };
    // The cases cover growing, shrinking and keeping the length, and the two limits: no new
    // frames, which is a plain delete, and an empty range at 250, which is a plain insert.
    for (const Case& c : {Case{100, 200, 300}, Case{100, 400, 50}, Case{100, 200, 100}, Case{300, 600, 0}, Case{0, 600, 10}, Case{250, 250, 40}}) {
        SCOPED_TRACE(std::to_string(c.start) + "…" + std::to_string(c.end) + " by " + std::to_string(c.frames));
        CWaveBuffer replaced, twin, source;
        MakeSound(replaced, 2, 16, 600, Pattern);
        MakeSound(twin, 2, 16, 600, Pattern);
        // The source has at least one frame even in the case that inserts none; the copy below
        // then takes zero bytes.
        MakeSound(source, 2, 16, std::max(c.frames, 1), [](int f, int c) { return -f - c; });
        for (CWaveBuffer* s : {&replaced, &twin}) AddMarkers(*s, {50, 100, 150, 200, 250, 400, 599});
        // The twin takes the two steps one after the other. The insert uses the same start, which
        // is still valid because the delete only removed frames from there on.
        twin.DeleteRange(c.start, c.end);
        twin.InsertFrames(c.start, source.GetData(), c.frames);
        // The callback receives the opened gap and must fill it itself. A frame is 4 bytes, two
        // channels of 2 bytes each, and the result is the frame after the new piece: 100 + 300 =
        // 400 in the first case.
        EXPECT_EQ(replaced.ReplaceFrames(c.start, c.end, c.frames,
                                         [&](uint8_t* gap) { std::copy_n(source.GetData(), c.frames * 4, gap); }),
                  c.start + c.frames);
        EXPECT_EQ(Samples(replaced), Samples(twin));
        EXPECT_EQ(MarkerPositions(replaced), MarkerPositions(twin));
        EXPECT_TRUE(SummaryIsFresh(replaced));
    }
}

TEST(WaveEdit, AnInsertBeyondTheLargestSoundChangesNothing)
{
    CWaveBuffer sound;
    MakeSound(sound, 2, 16, 1000, Pattern);
    AddMarkers(sound, {500});
    const std::vector<int> before = Samples(sound);
    bool filled = false;
    // INT_MAX / 4 frames of 4 bytes are 2147483644 bytes, which alone still fit an int; the 4000
    // bytes already there push the total over. Replacing 10 frames frees only 40 bytes, so that
    // fails too. The size has to be checked before the callback runs or anything is moved.
    EXPECT_EQ(sound.InsertFrames(10, INT_MAX / 4, [&](uint8_t*) { filled = true; }), -1);
    EXPECT_EQ(sound.ReplaceFrames(10, 20, INT_MAX / 4, [&](uint8_t*) { filled = true; }), -1);
    EXPECT_FALSE(filled);
    EXPECT_EQ(Samples(sound), before);
    EXPECT_EQ(MarkerPositions(sound), std::vector<int>{500});
    EXPECT_FALSE(sound.IsModified());
}

TEST(WaveEdit, OverwriteStopsAtTheEndAndKeepsLengthAndMarkers)
{
    CWaveBuffer sound, source;
    MakeSound(sound, 1, 16, 600, Pattern);
    MakeSound(source, 1, 16, 300, [](int f, int) { return -1000 - f; });
    AddMarkers(sound, {400});
    std::vector<int> expected = Samples(sound);
    for (int i = 0; i < 100; ++i) expected[500 + i] = -1000 - i;
    // Only 600 - 500 = 100 of the 300 frames fit, and the result is the number written. Unlike an
    // insert or a mix, an overwrite never lengthens the sound, so starting at the end writes 0.
    EXPECT_EQ(sound.OverwriteFrames(500, source.GetData(), 300), 100);
    EXPECT_EQ(Samples(sound), expected);
    EXPECT_EQ(MarkerPositions(sound), std::vector<int>{400});
    EXPECT_TRUE(SummaryIsFresh(sound));
    EXPECT_EQ(sound.OverwriteFrames(600, source.GetData(), 300), 0);
}

// --- mixing --------------------------------------------------------------------------------------

struct Level {
    double start, end, span;
    // Here i counts interleaved samples from the region's start, not frames, so the channels of
    // one frame get slightly different levels, and span is in samples too. With {0, 1, 600},
    // sample 300 gets 0.5 and sample 599 just under 1. Equal ends or a span of zero or less give a
    // constant level and avoid a division by zero.
    double At(long i) const { return start == end || span <= 0 ? start : start + i * (end - start) / span; }
};

// The rules of a mix, sample by sample: both where both have samples, the sound alone where
// the source has run out, the source alone beyond the sound's old end.
std::vector<int> ExpectedMix(const std::vector<int>& sound, const std::vector<int>& source, int channels, int bits, int start, int length,
                             Level sl, Level dl)
{
    const long old = static_cast<long>(sound.size());
    const long first = static_cast<long>(start) * channels;
    // The region ends where neither side has samples left. For "past the end", 1000 frames mixed
    // from 900 with a source of 300 give min(300, max(100, 300)) = 300: 100 samples of both, then
    // 200 of the source alone.
    const long n = std::min<long>(static_cast<long>(length) * channels, std::max<long>(old - first, static_cast<long>(source.size())));
    std::vector<int> out = sound;
    // The sound grows only when the mix reaches past its old end, here from 1000 to 1200 samples,
    // and never shrinks.
    out.resize(static_cast<size_t>(std::max(old, first + n)));
    const double lo = bits == 8 ? -128 : -32768, hi = bits == 8 ? 127 : 32767;
    for (long i = 0; i < n; ++i) {
        const long pos = first + i;
        const bool hasSource = i < static_cast<long>(source.size()), hasSound = pos < old;
        double v = 0;
        if (hasSource) v += source[static_cast<size_t>(i)] * sl.At(i);
        // The sound's level also applies where the source has run out: in "longer region" the
        // samples after the source's 300 frames are still multiplied by 1.8.
        if (hasSound) v += sound[static_cast<size_t>(pos)] * dl.At(i);
        // The sum is truncated toward zero once, after both parts are added, and limited before
        // the cast, because converting a double outside int's range is undefined.
        out[static_cast<size_t>(pos)] = static_cast<int>(std::clamp(std::trunc(v), lo, hi));
    }
    return out;
}

// Every path the processor has, down to the plain loop, each tried as the only one allowed:
// a machine without the wider sets takes the others.
std::vector<MixPath> MixPaths()
{
    std::vector<MixPath> paths;
    // The comparison relies on the enumerators being ordered from the plain loop to the widest
    // set.
    for (MixPath p : {MixPath::Scalar, MixPath::Avx2, MixPath::Avx512})
        if (p <= BestMixPath()) paths.push_back(p);
    return paths;
}

// Limits mixing to one path for the life of the object. The destructor restores the best path even
// when a failed ASSERT leaves the test early, so later tests do not inherit the limit.
struct LimitedMixPath {
    explicit LimitedMixPath(MixPath p) { LimitMixPath(p); }
    ~LimitedMixPath() { LimitMixPath(BestMixPath()); }
};

const char* NameOf(MixPath p) { return p == MixPath::Avx512 ? "AVX-512" : p == MixPath::Avx2 ? "AVX2" : "plain loop"; }

// Start, length and both sizes are in frames, but the spans of the levels are in samples: the
// stereo ramp over 300 frames has a span of 600.
struct MixCase {
    const char* name;
    int channels, bits, frames, sourceFrames, start, length;
    Level source, sound;
};

TEST(WaveEdit, MixMatchesTheRulesComputedInDoublePrecision)
{
    const Level unity{1, 1, 1}, half{0.5, 0.5, 1};
    for (MixPath path : MixPaths())
    for (const MixCase& c : {
             MixCase{"shorter region", 2, 16, 1000, 300, 100, 50, {0.7, 0.7, 1}, {0.3, 0.3, 1}},
             MixCase{"equal region", 1, 16, 1000, 300, 200, 300, unity, half},
             MixCase{"longer region", 2, 16, 1000, 300, 100, 500, half, {1.8, 1.8, 1}},
             MixCase{"past the end", 1, 16, 1000, 300, 900, 300, {1.25, 1.25, 1}, unity},
             MixCase{"8-bit values", 2, 8, 500, 200, 10, 200, {1.5, 1.5, 1}, {0.9, 0.9, 1}},
             MixCase{"8-bit past the end", 1, 8, 500, 200, 400, 200, half, half},
             MixCase{"ramps over stereo", 2, 16, 1000, 300, 100, 300, {0, 1, 600}, {1, 0, 600}},
             MixCase{"8-bit ramps", 1, 8, 500, 200, 0, 500, {0.2, 3, 200}, {2, 0.1, 500}},
         }) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(NameOf(path));
        const LimitedMixPath limit(path);
        CWaveBuffer sound, source;
        // Loud enough that sums overshoot the range in places.
        const int scale = c.bits == 8 ? 1 : 300;
        MakeSound(sound, c.channels, c.bits, c.frames, [&](int f, int ch) { return Pattern(f, ch) * scale; });
        // Other frame steps and a channel offset make the source differ from the sound, so a mix
        // that swapped the two would show.
        MakeSound(source, c.channels, c.bits, c.sourceFrames, [&](int f, int ch) { return Pattern(f * 3 + 1, ch + 1) * scale; });
        // Marker 700 lies beyond the 500 frames of the 8-bit sounds; a mix has to leave it in
        // place as well.
        AddMarkers(sound, {5, 700});
        // The expectation has to be taken before the mix, which changes the sound in place.
        const std::vector<int> expected =
            ExpectedMix(Samples(sound), Samples(source), c.channels, c.bits, c.start, c.length, c.source, c.sound);

        ASSERT_TRUE(sound.MixFrames(c.start, c.length, source, MixRamp{c.source.start, c.source.end, c.source.span},
                                    MixRamp{c.sound.start, c.sound.end, c.sound.span}));
        EXPECT_EQ(Samples(sound), expected);
        EXPECT_EQ(MarkerPositions(sound), (std::vector<int>{5, 700}));
        EXPECT_DOUBLE_EQ(sound.GetDuration(), sound.GetFrameCount() / 8000.0);
        EXPECT_TRUE(SummaryIsFresh(sound));
        EXPECT_TRUE(sound.IsModified());
    }
}

TEST(WaveEdit, MixedSumsSaturateAndSilenceStaysSilent)
{
    struct Case {
        // The source has value a and gain ga, the sound b and gb.
        int bits, a, b;
        double ga, gb;
        int result;
    };
    // These gains drive sums far past any integer type, where a conversion before limiting could
    // give a wrong value or sign. The last case reaches 3.6e9, beyond 32 bits, and must still end
    // at 32767. In contrast, 20001 and 1 at half level give exactly 10001, which truncating each
    // part first would make 10000, and -1.5 becomes -1, not -2.
    const double huge = 1e300, infinite = std::numeric_limits<double>::infinity();
    for (MixPath path : MixPaths())
    for (const Case& c : {Case{16, 20000, 20000, 1, 1, 32767}, Case{16, -20000, -20000, 1, 1, -32768}, Case{16, 20001, 1, 0.5, 0.5, 10001},
                          Case{16, -3, 0, 0.5, 0.5, -1}, Case{8, 100, 100, 1, 1, 127}, Case{8, -100, -100, 1, 1, -128},
                          Case{8, 0, 0, 0.5, 0.5, 0}, Case{8, 0, 0, 1.9, 1.9, 0}, Case{8, -1, 0, 0.5, 0.5, 0},
                          Case{16, 2, -1, huge, 1, 32767}, Case{16, -2, 1, huge, 1, -32768}, Case{16, 1, 1, infinite, 0, 32767},
                          Case{8, 3, 0, huge, 1, 127}, Case{16, 30000, 30000, 60000, 60000, 32767}}) {
        // Long enough for every path of the loops, the vector ones and the rest after them.
        constexpr int kFrames = 37;
        SCOPED_TRACE(NameOf(path));
        const LimitedMixPath limit(path);
        CWaveBuffer sound, source;
        MakeSound(sound, 1, c.bits, kFrames, [&](int, int) { return c.b; });
        MakeSound(source, 1, c.bits, kFrames, [&](int, int) { return c.a; });
        ASSERT_TRUE(sound.MixFrames(0, kFrames, source, MixRamp::Constant(c.ga), MixRamp::Constant(c.gb)));
        EXPECT_EQ(Samples(sound), std::vector<int>(kFrames, c.result)) << c.bits << " bits: " << c.a << " × " << c.ga << " + " << c.b << " × " << c.gb;
    }
}

TEST(WaveEdit, MixRefusesWhatItCannotDo)
{
    CWaveBuffer empty, sound, source, stereo, eightBit;
    // The format matches the source, so the missing frames are the only reason left for a refusal.
    ASSERT_TRUE(empty.Create(1, 16, 8000, 0));
    MakeSound(sound, 1, 16, 100, Pattern);
    MakeSound(source, 1, 16, 50, Pattern);
    MakeSound(stereo, 2, 16, 50, Pattern);
    MakeSound(eightBit, 1, 8, 50, Pattern);
    const std::vector<int> before = Samples(sound);
    const MixRamp one = MixRamp::Constant(1);
    EXPECT_FALSE(empty.MixFrames(0, 50, source, one, one)) << "a sound without frames";
    // A mix can lengthen a sound that has frames, but an empty one must not take on the source's
    // 50.
    EXPECT_EQ(empty.GetFrameCount(), 0);
    EXPECT_FALSE(sound.MixFrames(0, 0, source, one, one)) << "an empty region";
    EXPECT_FALSE(sound.MixFrames(0, 50, stereo, one, one)) << "other channels";
    EXPECT_FALSE(sound.MixFrames(0, 50, eightBit, one, one)) << "other bits";
    // The three refusals leave no partial mix behind and do not set the modified flag.
    EXPECT_EQ(Samples(sound), before);
    EXPECT_FALSE(sound.IsModified());
}

} // namespace
} // namespace velar::test
