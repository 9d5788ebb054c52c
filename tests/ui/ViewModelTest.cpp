// The waveform view's model pieces: coordinates, level rows, layout, status texts, colours.
#include <gtest/gtest.h>

#include "base/TextFormat.h"
#include "settings/ProfileFile.h"
#include "tests/ui/UiFixtures.h"
#include "ui/ColorScheme.h"
#include "ui/StatusTexts.h"
#include "ui/ViewGeometry.h"
#include "ui/ViewLayout.h"

namespace velar::test {
namespace {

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
    const CViewGeometry g = Geometry(5000, 0, 0);
    for (int x : {0, 10, 399}) EXPECT_EQ(g.FrameOfColumn(x), 0);
    EXPECT_EQ(Geometry(0, 0, 0).ColumnOfFrame(10), 0);
}

TEST(ViewGeometry, RefitFitsTheWholeSoundIntoTheWaveArea)
{
    CViewGeometry g;
    g.SetSound(100, 65536);
    g.RefitTimeAxis(400);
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
        EXPECT_EQ(g.RowOfValue(c.value, c.height), c.row) << "value " << c.value << " range " << c.range;
    }
}

TEST(ViewGeometry, ResizingScalesTheAxesAndKeepsEverythingVisibleWhenItWas)
{
    CViewGeometry g;
    g.SetSound(44100, 65536);
    g.RefitTimeAxis(400);
    g.RefitLevelAxis(200, 1);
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
    z.Rescale(400, 200, 10, 10);
    EXPECT_EQ(z.time.range, 2000);
    EXPECT_EQ(z.time.page, 200);
    EXPECT_EQ(z.time.pos, 500);
}

TEST(ViewLayout, LeavesRoomForRulersMarkerStripAndScrollBar)
{
    CViewLayout l;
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
    EXPECT_EQ(DataSize(1000000), "1000,000 Bytes");
    EXPECT_EQ(DataSize(1005000), "1.005 MB");
    EXPECT_EQ(DataSize(105840000), "105.840 MB");
    EXPECT_EQ(Zoom(44100, 400, 400), "Zoom (1 : 110) 100.000%");
    EXPECT_EQ(Zoom(44100, 800, 400), "Zoom (1 : 55) 200.000%");
    EXPECT_EQ(Zoom(100, 0, 400), "");
    EXPECT_EQ(Zoom(100, 200, 400), "");
}

TEST(ColorScheme, ParsesValuesAsTheSchemeFileStoresThem)
{
    struct Case {
        const char* text;
        SlotColor color;
    };
    for (const Case c : {Case{"255,0,128,", {255, 0, 128}}, Case{"300,0,0,", {44, 0, 0}}, Case{" 12, 34 ,56,", {12, 34, 56}},
                         Case{"1,2,3", {1, 2, 3}}, Case{"7,8", {7, 8, 0}}, Case{"", {0, 0, 0}}}) {
        EXPECT_EQ(CColorScheme::Parse(c.text), c.color) << c.text;
    }
}

TEST(ColorScheme, TakesTheKeysOfASectionInFileOrderAsSlots)
{
    UiSettings settings;
    const std::string path = settings.File("Display.ini");
    WriteBytes(path, {});
    std::string text = "[__SOUND_UPDATE_SECTION]\nWave=1,2,3,\nBack=4,5,6,\n=9,9,9,\nGrid=7,8,9,\n[Other]\nX=1,1,1,\n";
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    CColorScheme scheme;
    EXPECT_EQ(scheme.Read(ProfileFile(path), kCurrentSchemeSection), 3);
    EXPECT_EQ(scheme[0], (SlotColor{1, 2, 3}));
    EXPECT_EQ(scheme[1], (SlotColor{4, 5, 6}));
    EXPECT_EQ(scheme[2], (SlotColor{7, 8, 9}));
    // Slots the section does not reach keep the view's defaults.
    EXPECT_EQ(scheme[4], CColorScheme()[4]);
    // A missing section leaves everything as it was.
    CColorScheme untouched;
    EXPECT_EQ(untouched.Read(ProfileFile(path), "__SOUND_DEFAULT_SECTION"), 0);
    EXPECT_EQ(untouched[0], CColorScheme()[0]);
}

TEST(ColorScheme, ReadsOnlyTheNamesThatFitTheNameBuffer)
{
    UiSettings settings;
    const std::string path = settings.File("Display.ini");
    std::string text = "[__SOUND_UPDATE_SECTION]\n";
    // Fifteen names of 19 letters take 15 × 20 = 300 bytes with their zeros: 12 of them fit in 255.
    for (int i = 0; i < 15; ++i) text += std::string(17, static_cast<char>('a' + i)) + Format("%02d", i) + "=" + std::to_string(i) + ",0,0,\n";
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    CColorScheme scheme;
    EXPECT_EQ(scheme.Read(ProfileFile(path), kCurrentSchemeSection), 12);
    EXPECT_EQ(scheme[11].r, 11);
    EXPECT_EQ(scheme[12], CColorScheme()[12]);
}

} // namespace
} // namespace velar::test
