// The waveform view's model pieces: coordinates, level rows, layout, status texts, colours.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <cmath>

#include "base/TextFormat.h"
#include "tests/ui/UiFixtures.h"
#include "ui/view/RulerPainter.h"
#include "ui/view/StatusTexts.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ViewLayout.h"
#include "settings/ViewSettings.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// Checks the calculations behind the waveform view: frames to columns, values to rows, the split
// of the window area, the status texts and the ruler ticks. This helper sets the time axis by
// hand, with a page that covers the whole strip, so a mapping can be tested at a chosen range.
// Other tests let the refit methods derive the range from a size. The ruler tests join the pieces:
// sound and layout give the geometry, and the painter turns them into ticks and steps.
CViewGeometry Geometry(int frames, int range, int pos, int full = 65536)
{
    CViewGeometry g;
    g.SetSound(frames, full);
    g.time.range = range;
    g.time.page = range + 1;
    g.time.pos = pos;
    return g;
}

TEST(ViewGeometry, ColumnsAndFramesFollowTheVirtualStrip)
{
    struct Case {
        int frames, range, pos, column, frame;
    };
    // frame of x = (P + x)·frames ÷ R; column of f = f·R ÷ frames − P (64-bit, truncating).
    for (const Case c : {Case{44100, 400, 0, 0, 0}, Case{44100, 400, 0, 1, 110}, Case{44100, 400, 0, 399, 43989},
                         Case{44100, 400, 0, 400, 44100}, Case{100, 100, 0, 37, 37}, Case{2000000000, 1000, 10, 5, 30000000},
                         Case{1000, 2000, 0, 3, 1}}) {
        const CViewGeometry g = Geometry(c.frames, c.range, c.pos);
        // Truncation decides some results: 399 * 44100 / 400 = 43989.75 gives 43989. For two
        // billion frames the product (10 + 5) * 2000000000 is far beyond 32 bits, though the
        // result, 30000000, is not.
        EXPECT_EQ(g.FrameOfColumn(c.column), c.frame) << c.frames << "/" << c.range << " column " << c.column;
    }
    const CViewGeometry g = Geometry(44100, 400, 20);
    EXPECT_EQ(g.ColumnOfFrame(0), -20);
    EXPECT_EQ(g.ColumnOfFrame(44100), 380);
    EXPECT_EQ(g.ColumnOfFrame(2205), 0);
    EXPECT_EQ(Geometry(2000000000, 1000, 0).ColumnOfFrame(1999999999), 999);
}

TEST(ViewGeometry, AZeroRangeMapsEveryColumnToFrameZero)
{
    // The range divides when looking up a frame, the frame count when looking up a column; if
    // either is zero the answer has to be 0, not a division by zero.
    const CViewGeometry g = Geometry(5000, 0, 0);
    for (int x : {0, 10, 399}) EXPECT_EQ(g.FrameOfColumn(x), 0);
    EXPECT_EQ(Geometry(0, 0, 0).ColumnOfFrame(10), 0);
}

TEST(ViewGeometry, RefitFitsTheWholeSoundIntoTheWaveArea)
{
    CViewGeometry g;
    g.SetSound(100, 65536);
    g.RefitTimeAxis(400);
    // The range is the smaller of frames and width: 100 frames in 400 columns keep 100, 44100
    // frames take 400.
    EXPECT_EQ(g.time.range, 100);
    EXPECT_TRUE(g.time.ShowsEverything());
    EXPECT_EQ(g.time.pos, 0);
    g.SetSound(44100, 65536);
    g.RefitTimeAxis(400);
    EXPECT_EQ(g.time.range, 400);
    EXPECT_EQ(g.FramesPerPixel(), 110);
    g.RefitLevelAxis(300, 2);
    EXPECT_EQ(g.level.range, 150);
    g.RefitLevelAxis(300, 1);
    EXPECT_EQ(g.level.range, 300);
}

TEST(ViewGeometry, LevelRowsSpanTheLaneAndClipOutside)
{
    // In the last case the range is three times the page: -5000 * 300 / 100 / 65536 + 0.5 is about
    // 0.271, which times 100 gives row 27; the offsets -100 and (300 - 100) / 2 cancel out.
    struct Case {
        int value, full, range, page, pos, height, row;
    };
    // row = trunc((−v·V ÷ Q' ÷ full + 0.5)·H) − S + (V − Q') ÷ 2, Q' = min(Q, V); −2 above, H below.
    for (const Case c : {Case{32767, 65536, 100, 101, 0, 100, 0}, Case{-32768, 65536, 100, 101, 0, 100, 100},
                         Case{0, 65536, 100, 101, 0, 100, 50}, Case{16384, 65536, 100, 101, 0, 100, 25},
                         Case{-16384, 65536, 100, 101, 0, 100, 75}, Case{127, 256, 80, 81, 0, 80, 0},
                         Case{-128, 256, 80, 81, 0, 80, 80}, Case{0, 256, 81, 82, 0, 81, 40},
                         // Zoomed in threefold on the level axis, centred: full scale leaves the lane.
                         Case{32767, 65536, 300, 100, 100, 100, -2}, Case{-32768, 65536, 300, 100, 100, 100, 100},
                         Case{5000, 65536, 300, 100, 100, 100, 27}}) {
        CViewGeometry g;
        g.SetSound(1000, c.full);
        g.level.range = c.range;
        g.level.page = c.page;
        g.level.pos = c.pos;
        // The lowest value in an unzoomed lane gives the height itself, one past the last row,
        // which is also the result for values below the lane; a row equal to the height thus does
        // not prove clipping.
        EXPECT_EQ(g.RowOfValue(c.value, c.height), c.row) << "value " << c.value << " range " << c.range;
    }
}

TEST(ViewGeometry, ResizingScalesTheAxesAndKeepsEverythingVisibleWhenItWas)
{
    CViewGeometry g;
    g.SetSound(44100, 65536);
    g.RefitTimeAxis(400);
    g.RefitLevelAxis(200, 1);
    // The arguments are old and new width, then old and new height. The whole sound was in view,
    // so the range follows the width to 600.
    g.Rescale(400, 600, 200, 100);
    EXPECT_EQ(g.time.range, 600);
    EXPECT_TRUE(g.time.ShowsEverything());
    EXPECT_EQ(g.level.range, 100);
    // A short sound never gets a strip wider than its frames.
    CViewGeometry s;
    s.SetSound(100, 65536);
    s.RefitTimeAxis(400);
    s.Rescale(400, 800, 100, 100);
    EXPECT_EQ(s.time.range, 100);
    // A zoomed axis keeps its proportions.
    CViewGeometry z;
    z.SetSound(100000, 65536);
    z.time.range = 4000;
    z.time.page = 400;
    z.time.pos = 1000;
    // Half the width halves range, page and position alike, so the same part of the sound stays at
    // the left edge: 1000 / 4000 and 500 / 2000 are both a quarter.
    z.Rescale(400, 200, 10, 10);
    EXPECT_EQ(z.time.range, 2000);
    EXPECT_EQ(z.time.page, 200);
    EXPECT_EQ(z.time.pos, 500);
}

TEST(ViewLayout, LeavesRoomForRulersMarkerStripAndScrollBar)
{
    CViewLayout l;
    // Rows are taken from the bottom: 22 for the scroll bar, 20 for the time ruler, 10 for the
    // marker strip, which leaves 248 for the wave. The level ruler takes 20 columns on the right.
    l.Compute(400, 300, true, true, 1);
    EXPECT_EQ(l.wave, QRect(0, 0, 380, 248));
    EXPECT_EQ(l.levelRuler, QRect(380, 0, 20, 248));
    EXPECT_EQ(l.markerStrip, QRect(0, 248, 400, 10));
    EXPECT_EQ(l.timeRuler, QRect(0, 258, 400, 20));
    EXPECT_EQ(l.hScroll, QRect(44, 278, 336, 22));
    EXPECT_EQ(l.timeZoomButton, QRect(0, 278, 22, 22));
    EXPECT_EQ(l.levelZoomButton, QRect(22, 278, 22, 22));
    EXPECT_EQ(l.zoomer, QRect(380, 278, 20, 22));
    EXPECT_EQ(l.lanes[0], QRect(0, 0, 380, 248));

    l.Compute(400, 300, false, false, 2);
    EXPECT_EQ(l.wave, QRect(0, 0, 400, 268));
    EXPECT_TRUE(l.levelRuler.isEmpty());
    EXPECT_EQ(l.markerStrip, QRect(0, 268, 400, 10));
    EXPECT_TRUE(l.timeRuler.isEmpty());
    // Stereo: the upper lane ends 2 above the middle, the lower starts 1 below it.
    EXPECT_EQ(l.lanes[0], QRect(0, 0, 400, 132));
    EXPECT_EQ(l.lanes[1], QRect(0, 135, 400, 133));
    // Lanes and gap fill the height without overlap: 132 + 3 + 133 = 268.
    EXPECT_EQ(l.LaneSeparator(), QRect(0, 132, 400, 3));
}

TEST(StatusTexts, FormatPositionsRatesAndSizes)
{
    using namespace StatusTexts;
    EXPECT_EQ(Position(3329550, 44100, StatusFormat::Samples), "3329550");
    EXPECT_EQ(Position(3329550, 44100, StatusFormat::Time), "00:01:15.500");
    EXPECT_EQ(Position(3329550, 44100, StatusFormat::Seconds), "75.500");
    EXPECT_EQ(Position(22050, 44100, StatusFormat::Time), "00:00:00.500");
    EXPECT_EQ(Rate(44100), "44,100 Hz");
    EXPECT_EQ(Rate(8000), "8,000 Hz");
    EXPECT_EQ(Rate(11025), "11,025 Hz");
    EXPECT_EQ(Bits(16), "16-bit");
    EXPECT_EQ(Channels(1), "Mono");
    EXPECT_EQ(Channels(2), "Stereo");
    EXPECT_EQ(DataSize(529200), "529,200 Bytes");
    // Only the last three digits are split off, so a million reads 1000,000. At 1005000 the text
    // has changed to millions of bytes with three decimals.
    EXPECT_EQ(DataSize(1000000), "1000,000 Bytes");
    EXPECT_EQ(DataSize(1005000), "1.005 MB");
    EXPECT_EQ(DataSize(105840000), "105.840 MB");
    EXPECT_EQ(Zoom(44100, 400, 400), "Zoom (1 : 110) 100.000%");
    EXPECT_EQ(Zoom(44100, 800, 400), "Zoom (1 : 55) 200.000%");
    EXPECT_EQ(Zoom(100, 0, 400), "");
    EXPECT_EQ(Zoom(100, 200, 400), "");
}

TEST(StatusTexts, TimeTextsReadBackAsSeconds)
{
    struct Case {
        const char* text;
        bool ok;
        double seconds;
    };
    for (const Case c : {Case{"00:01:15.500", true, 75.5}, Case{"01:00:00.000", true, 3600}, Case{"00:00:09.999", true, 9.999},
                         Case{"02:05.25", true, 125.25}, Case{"7.5", true, 7.5}, Case{"00:01:15.500:00", false, 0},
                         Case{"00:1a:00", false, 0}, Case{"", false, 0}, Case{"00::10", false, 0}, Case{"00:01.5:10", false, 0},
                         Case{"1.2.3", false, 0}}) {
        double seconds = -1;
        // Up to three fields are read, the last being seconds, so 02:05.25 is 2 * 60 + 5.25 =
        // 125.25. An empty field, a fourth field or a fraction before the last field is refused.
        EXPECT_EQ(StatusTexts::ParseTime(c.text, seconds), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
        }
    }
    // What the view writes, it reads back.
    for (double s : {0.0, 9.5, 75.5, 3725.25}) {
        double back = -1;
        ASSERT_TRUE(StatusTexts::ParseTime(TimeText(s), back));
        EXPECT_NEAR(back, s, 0.0005);
    }
}

// A sound, a layout with both rulers and a geometry for the ruler painter.
struct RulerSetup {
    RulerSetup(int frames, int bits, int channels)
    {
        EXPECT_TRUE(sound.Create(channels, bits, 44100, frames));
        // Rulers, marker strip and scroll bar take 20 columns and 52 rows, leaving a wave area of
        // 400 by 200. The geometry is fitted to that area, so the layout has to be computed first.
        layout.Compute(420, 252, true, true, channels);
        geometry.SetSound(frames, static_cast<int>(sound.GetFullScale()) + 1);
        geometry.RefitTimeAxis(layout.wave.width());
        geometry.RefitLevelAxis(layout.wave.height(), channels);
    }
    // Built anew on each call, so a test changes geometry or settings first and asks for the
    // painter afterwards.
    CRulerPainter Painter() const { return CRulerPainter(sound, geometry, layout, settings); }
    CWaveBuffer sound;
    CViewLayout layout;
    CViewGeometry geometry;
    CViewSettings settings;
};

TEST(Rulers, TheLevelStepFollowsTheLevelZoomFactor)
{
    struct Case {
        int bits;
        int range; // virtual lane height for a visible 200
        int step;
    };
    for (const Case c : {Case{16, 200, 3276}, Case{16, 1000, 3276}, Case{16, 1001, 1638}, Case{16, 2000, 1638}, Case{16, 3000, 655},
                         Case{16, 3001, 327}, Case{8, 200, 12}, Case{8, 2000, 6}, Case{8, 3000, 2}, Case{8, 4000, 1}}) {
        RulerSetup r(44100, c.bits, 1);
        r.geometry.level.range = c.range;
        r.geometry.level.page = 200;
        // The step is a fraction of half the full range, truncated: 32768 / 10 gives 3276, then /
        // 20, / 50 and / 100 as the zoom grows. A limit belongs to the coarser step: 1000 / 200 =
        // 5 still has 3276, while 1001 has 1638.
        EXPECT_EQ(r.Painter().LevelStep(), c.step) << c.bits << "-bit, V " << c.range;
    }
}

TEST(Rulers, LevelTicksStayInTheirLaneWithLabelsEveryFifthTick)
{
    RulerSetup r(44100, 16, 2);
    for (int lane = 0; lane < 2; ++lane) {
        const std::vector<RulerTick> ticks = r.Painter().LevelTicks(lane);
        const QRect& l = r.layout.lanes[lane];
        ASSERT_EQ(ticks.size(), 21u) << "-100 % … 100 % in tenths";
        QStringList labels;
        for (const RulerTick& t : ticks) {
            EXPECT_GE(t.pos, l.top());
            // QRect::bottom() is the last row inside, top + height - 1, so the lowest tick must
            // not land on the row below the lane.
            EXPECT_LE(t.pos, l.bottom());
            if (!t.label.isEmpty()) labels << t.label;
        }
        EXPECT_EQ(labels, (QStringList{"100", "50", "0", "50", "100"}));
        EXPECT_TRUE(ticks[10].major);
        EXPECT_NEAR(ticks[10].pos, l.top() + l.height() / 2, 1) << "0 % at the middle of the lane";
    }
}

TEST(Rulers, TimeLabelsAreRoundPositionsInTheStatusFormatThatDoNotOverlap)
{
    struct Case {
        StatusFormat format;
        int frames;
        const char* first;
    };
    for (const Case c : {Case{StatusFormat::Time, 44100 * 60, "00:00:00.000"}, Case{StatusFormat::Seconds, 44100 * 60, "0.000"},
                         Case{StatusFormat::Samples, 44100 * 60, "0"}, Case{StatusFormat::Time, 44100, "00:00:00.000"},
                         Case{StatusFormat::Samples, 300, "0"}}) {
        RulerSetup r(c.frames, 16, 1);
        r.settings.statusFormat = c.format;
        const std::vector<RulerTick> ticks = r.Painter().TimeTicks();
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(12);
        const QFontMetrics metrics(font);
        int lastLabelEnd = -1000, labels = 0, lastX = -1;
        for (const RulerTick& t : ticks) {
            EXPECT_GT(t.pos, lastX) << "ticks from left to right";
            lastX = t.pos;
            if (t.label.isEmpty()) continue;
            if (labels++ == 0) {
                EXPECT_EQ(t.label.toStdString(), c.first);
            }
            EXPECT_GE(t.pos, lastLabelEnd) << t.label.toStdString();
            lastLabelEnd = t.pos + metrics.horizontalAdvance(t.label);
        }
        // With fewer than two labels the overlap check above would pass without comparing
        // anything.
        EXPECT_GE(labels, 2) << static_cast<int>(c.format) << " " << c.frames;
        // A labelled position is a round step of the format.
        const double step = r.Painter().TimeStep();
        // In the time formats the step has to be a whole number of milliseconds, the finest digit
        // shown; sample positions have no such unit.
        if (c.format != StatusFormat::Samples) {
            const double seconds = step / 44100;
            EXPECT_NEAR(seconds * 1000, std::round(seconds * 1000), 1e-6) << seconds;
        }
    }
}

} // namespace
} // namespace velar::test
