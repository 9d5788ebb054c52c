// The drawn wave area, rendered off screen: what a known sound must look like where.
#include <QImage>
#include <gtest/gtest.h>

#include "tests/ui/UiFixtures.h"
#include "settings/ColorScheme.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "settings/ViewSettings.h"
#include "ui/view/WavePainter.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

using Slot = CColorScheme::Slot;

// One sound drawn into a wave area of the given size, as the view sets it up after its
// initial update (no rulers, default colours unless changed).
class DrawnWave {
public:
    DrawnWave(int channels, int bits, int frames, int width = 400, int height = 200)
    {
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns from the function and
        // so cannot be used in a constructor.
        EXPECT_TRUE(sound.Create(channels, bits, 44100, frames));
        // The bar and the marker strip are added on top, so that the wave area itself keeps the
        // requested height and rows can be worked out from 200 alone.
        layout.Compute(width, height + CViewLayout::kBarHeight + CViewLayout::kMarkerStrip, false, false, channels);
    }
    // Sets every sample of every channel, then rebuilds the summary. Wide columns are drawn from
    // the summary, so without the Build they would not follow the new samples. It may be called
    // again to replace the sound between two renders.
    void Fill(const std::function<int(int channel, int frame)>& value)
    {
        for (int f = 0; f < sound.GetFrameCount(); ++f)
            for (int c = 0; c < sound.GetChannels(); ++c) sound.SetSample(c, f, value(c, f));
        sound.Peaks().Build();
    }
    // Refits the geometry and makes a new painter each time, so settings or samples changed since
    // the last call take effect. The marks are selection start, selection end and cursor, in
    // frames. The cursor shows one column to the right of its frame's column: with 100 frames per
    // column, frame 30000 gives column 301, and the default frame 0 gives column 1.
    QImage Render(const WaveMarks& marks = {0, 0, 0})
    {
        // One more than full scale makes the level range a round 32768 for 16 bits, so that 16384
        // is exactly half and lands on row (1 - 0.5) / 2 · 200 = 50.
        geometry.SetSound(sound.GetFrameCount(), static_cast<int>(sound.GetFullScale()) + 1);
        geometry.RefitTimeAxis(layout.wave.width());
        geometry.RefitLevelAxis(layout.wave.height(), sound.GetChannels());
        QImage image;
        CWavePainter(sound, geometry, layout, settings).Paint(image, marks);
        return image;
    }
    CWaveBuffer sound;
    CViewLayout layout;
    CViewGeometry geometry;
    CViewSettings settings;
};

// The rows of column x in lane r that do not hold the colour.
std::vector<int> RowsNotIn(const QImage& image, int x, const QRect& lane, QRgb color)
{
    std::vector<int> rows;
    // QRect::bottom() is top + height - 1, the last row inside the lane, hence the inclusive
    // comparison.
    for (int y = lane.top(); y <= lane.bottom(); ++y)
        if (image.pixel(x, y) != color) rows.push_back(y);
    return rows;
}

// The half period has to be short enough for both levels to occur in each stretch the painter
// reduces to one maximum and minimum: a column of 110 frames when samples are scanned, a block of
// 256 frames when the summary is read. A run of 50 or 128 frames meets this; a longer one could
// leave part of a column unpainted.
struct SquareCase {
    const char* name;
    int bits;
    int frames;     // 1 s: columns of 110 frames (sample scan); 10 s: 1102 frames (summary)
    int halfPeriod; // frames
};

class FullScaleSquare : public ::testing::TestWithParam<SquareCase> {};

TEST_P(FullScaleSquare, FillsItsLaneFromTheTopRowToTheBottomRowInTheWaveformColour)
{
    const SquareCase& c = GetParam();
    DrawnWave w(1, c.bits, c.frames);
    // The extreme values of each sample size, so the stroke has to reach both the first and the
    // last row of the lane.
    const int hi = c.bits == 8 ? 127 : 32767, lo = c.bits == 8 ? -128 : -32768;
    w.Fill([&](int, int f) { return (f / c.halfPeriod) % 2 ? lo : hi; });
    const QImage image = w.Render();
    // Fatal, since the pixel reads below rely on these dimensions.
    ASSERT_EQ(image.size(), QSize(400, 200));
    const QRect lane = w.layout.lanes[0];
    for (int x = 0; x < 400; ++x) {
        if (x == 1) continue; // the edit cursor at frame 0
        // The message may call off.front() because gtest evaluates the streamed part only on
        // failure, when the list has at least one row.
        const auto off = RowsNotIn(image, x, lane, SlotRgb(Slot::WaveOutside));
        ASSERT_TRUE(off.empty()) << c.name << ": column " << x << " row " << off.front();
    }
    const auto cursor = RowsNotIn(image, 1, lane, SlotRgb(Slot::EditCursor));
    EXPECT_TRUE(cursor.empty()) << "edit cursor column";
}

// The case name becomes the end of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, FullScaleSquare,
                         ::testing::Values(SquareCase{"SampleScan16", 16, 44100, 50}, SquareCase{"Summary16", 16, 441000, 100},
                                           SquareCase{"SampleScan8", 8, 44100, 30}, SquareCase{"Summary8", 8, 441000, 128}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaveDrawing, AHalfScaleSquareLeavesTheBackgroundAboveAndBelow)
{
    DrawnWave w(1, 16, 44100);
    // Runs of 40 frames in columns of about 110 put both levels into each column, which makes the
    // wave a solid band.
    w.Fill([](int, int f) { return (f / 40) % 2 ? -16384 : 16384; });
    const QImage image = w.Render();
    // Rows trunc(0.25·200) = 50 … trunc(0.75·200) = 150 carry the wave.
    for (int x : {0, 57, 200, 399}) {
        for (int y = 0; y < 50; ++y) ASSERT_EQ(image.pixel(x, y), SlotRgb(Slot::Background)) << x << "," << y;
        for (int y = 50; y <= 150; ++y) ASSERT_EQ(image.pixel(x, y), SlotRgb(Slot::WaveOutside)) << x << "," << y;
        for (int y = 151; y < 200; ++y) ASSERT_EQ(image.pixel(x, y), SlotRgb(Slot::Background)) << x << "," << y;
    }
}

TEST(WaveDrawing, ASelectionShowsItsBackgroundBehindTheSelectedWaveform)
{
    // A round 100 frames per column lets marks be written as column · 100.
    DrawnWave w(1, 16, 400 * 100); // 100 frames per column
    w.Fill([](int, int f) { return (f / 25) % 2 ? -16384 : 16384; });
    const QImage image = w.Render({100 * 100, 200 * 100, 300 * 100});
    for (int x = 0; x < 400; ++x) {
        if (x == 301) continue; // the cursor
        // Like the cursor, the selection begins one column to the right: frame 10000 is in column
        // 100, but the background is expected from column 101.
        const bool selected = x >= 101 && x <= 199;
        // At the edges the joining stroke of the next column, in that column's pen, crosses over.
        if (x == 99 || x == 100 || x == 199 || x == 200) continue;
        const QRgb background = SlotRgb(selected ? Slot::SelectionBackground : Slot::Background);
        const QRgb wave = SlotRgb(selected ? Slot::WaveInside : Slot::WaveOutside);
        // Rows 10 and 190 lie outside the band from 50 to 150 and show the background; row 100
        // lies within it and shows the pen.
        ASSERT_EQ(image.pixel(x, 10), background) << "column " << x;
        ASSERT_EQ(image.pixel(x, 100), wave) << "column " << x;
        ASSERT_EQ(image.pixel(x, 190), background) << "column " << x;
    }
    EXPECT_EQ(image.pixel(301, 10), SlotRgb(Slot::EditCursor));
}

TEST(WaveDrawing, ASelectionWithinOneColumnDrawsNoBackground)
{
    DrawnWave w(1, 16, 400 * 100);
    w.Fill([](int, int) { return 0; });
    // Both ends fall in column 50, as 5010 / 100 and 5050 / 100 truncate to the same number. The
    // silent wave stays on the middle row, away from row 10, and the loop starts at 2 to pass the
    // cursor in column 1.
    const QImage image = w.Render({5010, 5050, 0});
    for (int x = 2; x < 400; ++x) ASSERT_EQ(image.pixel(x, 10), SlotRgb(Slot::Background)) << x;
}

TEST(WaveDrawing, AShortSoundEndsAtItsEndOfDataLine)
{
    DrawnWave w(1, 16, 100);
    w.Fill([](int, int) { return 16384; });
    const QImage image = w.Render({0, 0, 50});
    // A sound with fewer frames than the area has columns is not stretched: the range stays at 100
    // frames, leaving columns 101 to 399 empty.
    EXPECT_EQ(w.geometry.time.range, 100);
    const QRect lane = w.layout.lanes[0];
    // One frame per column: the wave is the row of its value, trunc(0.25·200) = 50.
    for (int x = 1; x < 100; ++x) {
        // The cursor at frame 50 covers column 51.
        if (x != 51) {
            ASSERT_EQ(image.pixel(x, 50), SlotRgb(Slot::WaveOutside)) << "column " << x;
        }
    }
    EXPECT_TRUE(RowsNotIn(image, 100, lane, SlotRgb(Slot::EndLine)).empty());
    for (int x = 101; x < 400; x += 7) ASSERT_TRUE(RowsNotIn(image, x, lane, SlotRgb(Slot::Background)).empty()) << "column " << x;
}

TEST(WaveDrawing, StereoLanesShowTheirOwnChannelsWithABarBetween)
{
    DrawnWave w(2, 16, 44100);
    w.Fill([](int c, int f) { return c == 0 ? ((f / 50) % 2 ? -32768 : 32767) : 0; });
    const QImage image = w.Render();
    const QRect upper = w.layout.lanes[0], lower = w.layout.lanes[1];
    // The 200 rows divide into 98 for the upper lane, 3 for the bar (98 to 100) and 99 for the
    // lower lane.
    ASSERT_EQ(upper, QRect(0, 0, 400, 98));
    ASSERT_EQ(lower, QRect(0, 101, 400, 99));
    for (int x = 10; x < 400; x += 13) {
        ASSERT_TRUE(RowsNotIn(image, x, upper, SlotRgb(Slot::WaveOutside)).empty()) << x;
        // The silent right channel is one row at the middle of its lane.
        const int middle = lower.top() + lower.height() / 2;
        for (int y = lower.top(); y <= lower.bottom(); ++y)
            ASSERT_EQ(image.pixel(x, y), SlotRgb(y == middle ? Slot::WaveOutside : Slot::Background)) << x << "," << y;
        // Only the bar's presence is checked: its rows must differ from both the background and
        // the wave, whatever their own colours.
        for (int y = 98; y <= 100; ++y) {
            const QRgb bar = image.pixel(x, y);
            EXPECT_NE(bar, SlotRgb(Slot::Background));
            EXPECT_NE(bar, SlotRgb(Slot::WaveOutside));
        }
    }
}

TEST(WaveDrawing, TheCentreLineLiesUnderTheWaveform)
{
    DrawnWave w(1, 16, 44100);
    w.settings.centreLine = true;
    // Levels of ±8192 cover rows 75 to 125, so the wave crosses the centre line at row 100 and
    // must hide it.
    w.Fill([](int, int f) { return (f / 40) % 2 ? -8192 : 8192; });
    QImage image = w.Render();
    EXPECT_EQ(image.pixel(200, 100), SlotRgb(Slot::WaveOutside));
    // A sound that stays above the middle leaves the centre line visible.
    w.Fill([](int, int f) { return 8000 + f % 100; });
    // Values from 8000 to 8099 all truncate to row 75, which leaves row 100 to the centre line and
    // row 120 empty.
    image = w.Render();
    EXPECT_EQ(image.pixel(200, 100), SlotRgb(Slot::CentreLine));
    EXPECT_EQ(image.pixel(200, 120), SlotRgb(Slot::Background));
}

struct GridCase {
    const char* name;
    int location; // 0 above the waveform, 1 below
    int type;     // 0 lines, 1 crosses
    QRgb onWave;  // colour where a grid line crosses the waveform
};

class GridDrawing : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridDrawing, DrawsLinesEveryWidthSpacingAndHonoursItsLocation)
{
    const GridCase& c = GetParam();
    DrawnWave w(1, 16, 44100); // one second in 400 columns
    w.settings.grid.widthGrid = true;
    // The spacing acts as milliseconds: 100 of them are 4410 frames, and 4410 / 110.25 frames per
    // column = 40. Grid lines stand on that column itself, without the cursor's shift by one.
    w.settings.grid.widthSpacing = 100; // every 40 columns
    w.settings.grid.location = c.location;
    w.settings.grid.type = c.type;
    w.Fill([](int, int f) { return (f / 40) % 2 ? -16384 : 16384; });
    const QImage image = w.Render({0, 0, 0});
    for (int x : {40, 80, 200, 360}) {
        if (c.type == 0) {
            EXPECT_EQ(image.pixel(x, 10), SlotRgb(Slot::Grid)) << c.name << " column " << x;
            EXPECT_EQ(image.pixel(x, 100), c.onWave) << c.name << " column " << x;
        } else {
            // Crosses stand at the lane's centre where no height grid is set.
            EXPECT_EQ(image.pixel(x, 10), SlotRgb(Slot::Background)) << c.name << " column " << x;
            // Two columns beside the grid position lies the cross's horizontal arm.
            EXPECT_EQ(image.pixel(x + 2, 100), c.onWave) << c.name << " column " << x;
        }
    }
    EXPECT_EQ(image.pixel(60, 10), SlotRgb(Slot::Background));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridDrawing,
                         ::testing::Values(GridCase{"LinesAbove", 0, 0, SlotRgb(Slot::Grid)},
                                           GridCase{"LinesBelow", 1, 0, SlotRgb(Slot::WaveOutside)},
                                           GridCase{"CrossesAbove", 0, 1, SlotRgb(Slot::Grid)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridDrawing, HeightGridLinesFollowTheLevels)
{
    DrawnWave w(1, 16, 44100);
    w.settings.grid.heightGrid = true;
    // The spacing is a percentage of full scale: levels +50, 0 and -50 fall on rows 50, 100 and
    // 150. The silent wave also lies on row 100, where the grid with its default location is
    // expected on top.
    w.settings.grid.heightSpacing = 50; // the centre and half scale either side
    w.Fill([](int, int) { return 0; });
    const QImage image = w.Render({0, 0, 0});
    for (int y : {50, 100, 150}) EXPECT_EQ(image.pixel(300, y), SlotRgb(Slot::Grid)) << y;
    EXPECT_EQ(image.pixel(300, 75), SlotRgb(Slot::Background));
}

TEST(WaveDrawing, ASoundWithoutFramesShowsOnlyBackgroundAndCursor)
{
    // Fill is not called, so there are neither samples nor a built summary, and the geometry has
    // to be fitted to a length of zero.
    DrawnWave w(1, 16, 0);
    const QImage image = w.Render();
    for (int x = 0; x < 400; x += 9)
        for (int y = 0; y < 200; y += 9)
            ASSERT_EQ(image.pixel(x, y), SlotRgb(x == 1 ? Slot::EditCursor : Slot::Background)) << x << "," << y;
}

TEST(WaveDrawing, ColumnExtremesComeFromTheSummaryOrTheSamples)
{
    DrawnWave w(2, 16, 4096);
    // A repeatable scatter between -30000 and 30000, different in each channel, so reading a wrong
    // frame or channel is likely to change the extremes.
    w.Fill([](int c, int f) { return ((f * 7919 + c * 104729) % 60001) - 30000; });
    w.Render();
    const CWavePainter painter(w.sound, w.geometry, w.layout, w.settings);
    struct Case {
        int f0, f1;
    };
    // Spans that start and end on block boundaries read the summary exactly; shorter spans scan.
    for (const Case c : {Case{0, 256}, Case{256, 1024}, Case{3840, 4096}, Case{10, 200}, Case{1000, 1255}}) {
        for (int ch : {0, 1}) {
            int max, min;
            painter.ColumnExtremes(ch, c.f0, c.f1, max, min);
            // Start values beyond any 16-bit sample, so the first sample replaces both.
            int wantMax = -999999, wantMin = 999999;
            for (int f = c.f0; f < c.f1; ++f) {
                wantMax = std::max(wantMax, w.sound.GetSample(ch, f));
                wantMin = std::min(wantMin, w.sound.GetSample(ch, f));
            }
            EXPECT_EQ(max, wantMax) << c.f0 << "…" << c.f1 << " channel " << ch;
            EXPECT_EQ(min, wantMin) << c.f0 << "…" << c.f1 << " channel " << ch;
        }
    }
}

TEST(WaveDrawing, WholeColumnScansOfTheSummaryAgreeWithBlockByBlockReading)
{
    DrawnWave w(2, 16, 300000);
    // The product is taken in 64 bits because 299999 · 7919 is about 2.38 billion, more than an
    // int holds.
    w.Fill([](int c, int f) { return static_cast<int>((static_cast<int64_t>(f) * 7919 + c * 104729) % 60001) - 30000; });
    w.Render();
    const CWavePainter painter(w.sound, w.geometry, w.layout, w.settings);
    const CWavePeakCache& peaks = w.sound.Peaks();
    struct Case {
        int f0, f1;
    };
    // Spans of every length against the blocks they start in, one by one (every 256th frame from f0).
    for (const Case c : {Case{0, 256}, Case{13, 300}, Case{1000, 5000}, Case{299000, 300000}, Case{255, 257 + 256 * 40},
                         Case{0, 300000}, Case{150001, 150257}, Case{299900, 300000 + 1024}}) {
        for (int ch : {0, 1}) {
            int max, min;
            painter.ColumnExtremes(ch, c.f0, c.f1, max, min);
            // Shorter spans are scanned by sample, so block values are no reference for them.
            if (c.f1 - c.f0 < CWavePeakCache::kBlockFrames) continue;
            int wantMax = -999999, wantMin = 999999, block = 0;
            for (int f = c.f0; f < c.f1; f += CWavePeakCache::kBlockFrames) {
                // Past the end the last valid block is kept: {299900, 301024} starts in block
                // 1171, and its later steps fall beyond the sound and add nothing.
                if (f / CWavePeakCache::kBlockFrames < peaks.GetBlockCount()) block = f / CWavePeakCache::kBlockFrames;
                wantMax = std::max<int>(wantMax, peaks.GetMax(ch, block));
                wantMin = std::min<int>(wantMin, peaks.GetMin(ch, block));
            }
            EXPECT_EQ(max, wantMax) << c.f0 << "…" << c.f1;
            EXPECT_EQ(min, wantMin) << c.f0 << "…" << c.f1;
        }
    }
}

TEST(WaveDrawing, ASummaryThatWasNeverBuiltDrawsSilence)
{
    // Starting from impossible values shows that the zeros were written by the call, even with
    // empty tables.
    int max = -999999, min = 999999;
    CWavePainter::BlockExtremes({}, {}, 10, 0, 9, max, min);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(min, 0);
}

} // namespace
} // namespace velar::test
