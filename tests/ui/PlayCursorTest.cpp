// The play cursor as playback reports move it: page mode, follow mode with its growing
// offset and its scrolling on every third report, the return to page mode at the end, the
// first report of a selection that lies left of the page, and the status line with the
// scroll back after "(Stopped) ".
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/view/PlayCursor.h"
#include "ui/view/SoundView.h"
#include "ui/view/ViewGeometry.h"

namespace velar::test {
namespace {

constexpr int kWidth = 400;

// Ten seconds of mono 16-bit sound (441000 frames, 882000 bytes) on a strip of R pixels,
// page 401 as a refitted view leaves it.
CViewGeometry Strip(int range, int frames = 441000)
{
    CViewGeometry g;
    g.SetSound(frames, 65536);
    g.RefitTimeAxis(kWidth);
    g.time.Set(range, 0);
    return g;
}

// The byte position that puts the cursor at strip pixel p.
int BytesAt(int p, const CViewGeometry& g, int dataBytes)
{
    return static_cast<int>((static_cast<int64_t>(p) * dataBytes + g.time.range - 1) / g.time.range);
}

struct Report {
    int strip;       // where the play position is on the strip
    int column;      // the cursor's column afterwards (−1 none)
    int pos;         // the view's position afterwards
    bool following;
};

void Play(CPlayCursor& cursor, CViewGeometry& g, const std::vector<Report>& reports, const char* name)
{
    const int bytes = g.Frames() * 2;
    for (size_t i = 0; i < reports.size(); ++i) {
        const Report& r = reports[i];
        const PlayCursorStep step = cursor.Update(BytesAt(r.strip, g, bytes), bytes, false, g, false, 0, kWidth);
        if (step.scroll) g.SetTimePos(step.scrollTo);
        EXPECT_EQ(step.column, r.column) << name << " report " << i;
        EXPECT_EQ(cursor.Column(), r.column) << name << " report " << i;
        EXPECT_EQ(g.time.pos, r.pos) << name << " report " << i;
        EXPECT_EQ(cursor.IsFollowing(), r.following) << name << " report " << i;
    }
}

TEST(PlayCursor, CrossesThePageThenFollowsScrollingEveryThirdReport)
{
    CViewGeometry g = Strip(4000); // 110 frames per pixel
    CPlayCursor cursor;
    // The page is 400 wide. From its right edge on, the offset grows by 2 per report and the
    // left edge becomes offset − page + p, taken on every third report only.
    Play(cursor, g,
         {{0, 0, 0, false},
          {100, 100, 0, false},
          {399, 399, 0, false},
          {400, -1, 0, true},     // o 2: the edge would be 2; not yet
          {410, -1, 0, true},     // o 4
          {420, 394, 26, true},   // o 6: scrolls to 6 − 400 + 420
          {430, -1, 26, true},    // o 8: beyond the page until the next scroll
          {440, -1, 26, true},    // o 10
          {450, 388, 62, true}},  // o 12: 12 − 400 + 450
         "follow");
    EXPECT_EQ(cursor.FollowOffset(), 12);
}

TEST(PlayCursor, TheOffsetGrowsToHalfThePageAndPageModeReturnsAtTheEnd)
{
    CViewGeometry g = Strip(4000);
    CPlayCursor cursor;
    const int bytes = g.Frames() * 2;
    int p = 400;
    for (int i = 0; i < 400 && p < 3600; ++i, p += 5) {
        const PlayCursorStep step = cursor.Update(BytesAt(p, g, bytes), bytes, false, g, false, 0, kWidth);
        if (step.scroll) g.SetTimePos(step.scrollTo);
    }
    EXPECT_EQ(cursor.FollowOffset(), 200);
    EXPECT_EQ(cursor.Column(), p - 5 - g.time.pos);
    // The end of the strip comes into the page: the cursor crosses the rest of it.
    for (; p < 4000; p += 5) {
        const PlayCursorStep step = cursor.Update(BytesAt(p, g, bytes), bytes, false, g, false, 0, kWidth);
        if (step.scroll) g.SetTimePos(step.scrollTo);
    }
    EXPECT_FALSE(cursor.IsFollowing());
    EXPECT_EQ(g.time.pos, g.time.MaxPos());
    EXPECT_EQ(cursor.Column(), 3995 - g.time.pos);
}

TEST(PlayCursor, CloseZoomsTakeHalfThePageAtOnce)
{
    CViewGeometry g = Strip(100000); // 4 frames per pixel
    CPlayCursor cursor;
    Play(cursor, g, {{50, 50, 0, false}, {400, -1, 0, true}, {402, -1, 0, true}, {404, 200, 204, true}}, "close");
    EXPECT_EQ(cursor.FollowOffset(), 200);
}

TEST(PlayCursor, ASelectionLeftOfThePageIsBroughtIntoViewFirst)
{
    CViewGeometry g = Strip(4000);
    g.SetTimePos(2000);
    CPlayCursor cursor;
    const int bytes = g.Frames() * 2;
    // The selection starts at frame 110250, strip pixel 1000: the view goes to 1000 − 200.
    const PlayCursorStep step = cursor.Update(BytesAt(1000, g, bytes), bytes, false, g, true, 110250, kWidth);
    ASSERT_TRUE(step.scroll);
    EXPECT_EQ(step.scrollTo, 800);
    EXPECT_EQ(step.column, 200);
    int back = -1;
    ASSERT_TRUE(cursor.TakeRestorePosition(back));
    EXPECT_EQ(back, 800) << "and that is where the view returns to";
    EXPECT_FALSE(cursor.TakeRestorePosition(back)) << "once";
}

TEST(PlayCursor, TheFirstReportRemembersThePositionAndAFinalOneLeavesNoCursor)
{
    CViewGeometry g = Strip(4000);
    g.SetTimePos(1234);
    CPlayCursor cursor;
    const int bytes = g.Frames() * 2;
    const PlayCursorStep step = cursor.Update(BytesAt(1300, g, bytes), bytes, false, g, false, 0, kWidth);
    EXPECT_FALSE(step.scroll);
    EXPECT_EQ(step.column, 66);
    EXPECT_EQ(cursor.Update(BytesAt(1310, g, bytes), bytes, true, g, false, 0, kWidth).column, -1);
    EXPECT_EQ(cursor.Column(), -1);
    int back = 0;
    ASSERT_TRUE(cursor.TakeRestorePosition(back));
    EXPECT_EQ(back, 1234);
    // Reset re-arms the first report: the next playback remembers again.
    cursor.Reset();
    g.SetTimePos(50);
    cursor.Update(BytesAt(60, g, bytes), bytes, false, g, false, 0, kWidth);
    ASSERT_TRUE(cursor.TakeRestorePosition(back));
    EXPECT_EQ(back, 50);
    EXPECT_EQ(cursor.Update(10, 0, false, g, false, 0, kWidth).column, -1) << "no data, no cursor";
}

// --- the view's side ----------------------------------------------------------------------------------

class PlayReportsTest : public EditorTest {
protected:
    CSoundView& Open()
    {
        const std::string path = files / "play.wav";
        WriteWav(path, 1, 8000, 80000, "(f * 7) % 2000");
        Start({QString::fromStdString(path)});
        return *Child()->GetView();
    }
};

TEST_F(PlayReportsTest, TheViewFollowsAndScrollsBackAfterStopped)
{
    CSoundView& view = Open();
    view.ZoomTimeInFull();
    view.SetScrollPosition(0);
    const int bytes = view.GetDocument().Sound().GetDataSize();
    const int w = view.WaveWidth();
    // Playback from the start, reports every 40 frames, well past the page.
    int frame = 0;
    for (; frame < 3 * w; frame += 40) view.UpdatePlayCursor(frame * 2, bytes, false);
    EXPECT_GT(view.Geometry().time.pos, 0) << "the view followed";
    EXPECT_GE(view.PlayCursorColumn(), 0);
    EXPECT_LT(view.PlayCursorColumn(), w);
    view.UpdatePlayCursor(frame * 2, bytes, true);
    EXPECT_EQ(view.PlayCursorColumn(), -1);
    view.ShowPlayStatus("(Stopped) ", frame * 2, bytes, 80000, 8000);
    EXPECT_EQ(view.Geometry().time.pos, 0) << "back where it stood";
    view.ResetPlayCursor();
    EXPECT_FALSE(view.PlayCursor().IsFollowing());
}

TEST_F(PlayReportsTest, TheStatusLineShowsThePositionFromTheSelectionStartInTheStatusFormat)
{
    CSoundView& view = Open();
    view.SetSelection(8000, 40000);
    const int bytes = view.GetDocument().Sound().GetDataSize();
    struct Case {
        int id;
        const char* text;
    };
    for (const Case c : {Case{ID_STATUS_FORMAT_SAMPLE, "(Playing) 12000"}, Case{ID_STATUS_FORMAT_TIME, "(Playing) 00:00:01.500"},
                         Case{ID_STATUS_FORMAT_SECOND, "(Playing) 1.500"}}) {
        Command(c.id);
        view.ShowPlayStatus("(Playing) ", 20000 * 2, bytes, 80000, 8000);
        EXPECT_EQ(Child()->MessageText().toStdString(), c.text);
    }
    view.ShowStatusText("(Recording) 00:00:02.000");
    EXPECT_EQ(Child()->MessageText(), "(Recording) 00:00:02.000");
    // A "(Stopped) " without a playback that scrolled leaves the view where it is.
    view.ZoomTimeInFull();
    view.SetScrollPosition(500);
    view.ShowPlayStatus("(Stopped) ", 0, bytes, 80000, 8000);
    EXPECT_EQ(view.Geometry().time.pos, 500);
}

TEST_F(PlayReportsTest, LevelsGoWhereTheMeterTakesThem)
{
    CSoundView& view = Open();
    std::vector<std::pair<int, int>> levels;
    view.SetLevelTarget([&levels](int channel, int peak) { levels.emplace_back(channel, peak); });
    view.SetLeftLevel(1200);
    view.SetRightLevel(-1);
    EXPECT_EQ(levels, (std::vector<std::pair<int, int>>{{0, 1200}, {1, -1}}));
}

} // namespace
} // namespace velar::test
