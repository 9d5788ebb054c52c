// The keys of the waveform view and the cursor commands: Left and Right by one column,
// with Ctrl by 25, Shift extending the selection, scrolling when the cursor leaves the page;
// "Start", "End", "Rewind", "Forward" and "Select All".
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/view/SoundView.h"
#include "ui/view/ViewSelection.h"

namespace velar::test {
namespace {

// Checks cursor movement first on a bare CViewSelection, then through keys and commands sent to a
// running editor. The model tests set the sound's length, a selection and a cursor, then read the
// values back after a change. The fixture opens a generated file, focuses the view and works out
// how many frames one column holds; its tests compare cursor, selection and scroll position. Steps
// come from the view's own range, so a test that zooms has to work out its step again.
TEST(ViewSelection, CursorStepsCollapseOrExtendTheSelection)
{
    struct Case {
        const char* name;
        int cursor, start, end;
        int delta;
        bool extend;
        int wantCursor, wantStart, wantEnd;
    };
    for (const Case c : {Case{"right collapses", 1000, 500, 3000, 110, false, 1110, 1110, 1110},
                         Case{"left collapses", 1000, 500, 3000, -110, false, 890, 890, 890},
                         Case{"left stops at 0", 50, 0, 0, -110, false, 0, 0, 0},
                         Case{"right stops at the end", 44050, 0, 0, 110, false, 44100, 44100, 44100},
                         Case{"shift+left before the start takes it", 1000, 1000, 2000, -110, true, 890, 890, 2000},
                         Case{"shift+left inside leaves the selection", 1500, 1000, 2000, -110, true, 1390, 1000, 2000},
                         Case{"shift+right beyond the end takes it", 2000, 1000, 2000, 110, true, 2110, 1000, 2110},
                         Case{"shift+right inside leaves the selection", 1200, 1000, 2000, 110, true, 1310, 1000, 2000},
                         Case{"shift+right at the end stays at the end", 44100, 1000, 44100, 110, true, 44100, 1000, 44100}}) {
        CViewSelection s;
        // The frame count comes before the positions because they are limited to it: with 44100
        // frames, a cursor at 44050 stepped by 110 ends at 44100, not 44160.
        s.SetFrames(44100);
        s.Set(c.start, c.end);
        s.SetCursor(c.cursor);
        s.StepCursor(c.delta, c.extend);
        // Without extending, both bounds go to the new cursor. When extending, a bound moves only
        // if the cursor passes it: 1000 - 110 = 890 lies before the start and replaces it, while
        // 1500 - 110 = 1390 lies inside 1000 to 2000 and changes neither.
        EXPECT_EQ(s.Cursor(), c.wantCursor) << c.name;
        EXPECT_EQ(s.Start(), c.wantStart) << c.name;
        EXPECT_EQ(s.End(), c.wantEnd) << c.name;
    }
}

TEST(ViewSelection, EverythingStaysInsideTheSoundAndInOrder)
{
    CViewSelection s;
    s.SetFrames(1000);
    s.Set(900, 200);
    EXPECT_EQ(s.Start(), 200);
    EXPECT_EQ(s.End(), 900);
    s.SetStart(950);
    EXPECT_EQ(s.End(), 950) << "the end follows a start put after it";
    // -10 is raised to 0, and the start, which was 950, is pulled down with the end so that the
    // order holds.
    s.SetEnd(-10);
    EXPECT_EQ(s.Start(), 0);
    EXPECT_EQ(s.End(), 0);
    s.Set(100, 5000);
    s.SetCursor(7000);
    EXPECT_EQ(s.End(), 1000);
    EXPECT_EQ(s.Cursor(), 1000);
    s.SetFrames(400); // the sound got shorter under the view
    EXPECT_EQ(s.Start(), 100);
    EXPECT_EQ(s.End(), 400);
    EXPECT_EQ(s.Cursor(), 400);
}

// One second in the editor's view; the keys go to the focused view as a user types them.
class ViewKeysTest : public EditorTest {
protected:
    void SetUp() override
    {
        const std::string path = files / "keys.wav";
        WriteWav(path, 1, 44100, 44100, "(f * 13) % 3000");
        Start({QString::fromStdString(path)});
        view = Child()->GetView();
        Frame().activateWindow();
        view->setFocus();
        Settle();
        // Whole-number division: a range of 400 gives 110 frames a column. The value holds for the
        // fitted strip only and goes stale after a zoom.
        column = 44100 / view->Geometry().time.range;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(view, key, mods);
        Settle();
    }
    CSoundView* view = nullptr;
    int column = 0; // frames of one column
};

TEST_F(ViewKeysTest, ArrowsMoveTheCursorByTheColumnStep)
{
    // Multiplied before dividing, so this is not 25 times column: at a range of 400 it is 2756,
    // not 2750.
    const int wide = 25 * 44100 / view->Geometry().time.range;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int delta;
        bool extends;
    };
    for (const Case c : {Case{Qt::Key_Right, Qt::NoModifier, column, false}, Case{Qt::Key_Left, Qt::NoModifier, -column, false},
                         Case{Qt::Key_Right, Qt::ControlModifier, wide, false}, Case{Qt::Key_Left, Qt::ControlModifier, -wide, false},
                         Case{Qt::Key_Right, Qt::ShiftModifier, column, true},
                         Case{Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, wide, true},
                         Case{Qt::Key_Left, Qt::ShiftModifier, -column, true},
                         Case{Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, -wide, true}}) {
        // Each case starts from an empty selection at the cursor, so with Shift one bound stays at
        // 10000 and the other goes with the cursor: a step of 110 to the left gives 9890 to 10000.
        view->SetSelection(10000, 10000);
        view->SetCursor(10000);
        Key(c.key, c.mods);
        EXPECT_EQ(view->GetCursor(), 10000 + c.delta) << c.key << " " << c.mods;
        if (c.extends) {
            EXPECT_EQ(view->GetSelStart(), std::min(10000, 10000 + c.delta)) << c.key << " " << c.mods;
            EXPECT_EQ(view->GetSelEnd(), std::max(10000, 10000 + c.delta)) << c.key << " " << c.mods;
        } else {
            EXPECT_EQ(view->GetSelStart(), view->GetCursor()) << "collapsed";
            EXPECT_EQ(view->GetSelEnd(), view->GetCursor()) << "collapsed";
        }
    }
}

TEST_F(ViewKeysTest, ShiftRightAtTheEndLeavesTheCursorAtTheFrameCount)
{
    // Half a column before the end, a full step would overshoot: at 110 frames a column, 44045 +
    // 110 = 44155, which is cut to 44100. The second press has no room left and must change
    // nothing.
    view->SetCursor(44100 - column / 2);
    view->SetSelection(1000, 1000);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->GetCursor(), 44100);
    EXPECT_EQ(view->GetSelEnd(), 44100);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->GetCursor(), 44100);
    EXPECT_EQ(view->GetSelStart(), 1000);
}

TEST_F(ViewKeysTest, LeavingTheVisiblePartScrollsByThreeTimesTheStep)
{
    view->ZoomTimeIn();
    view->ZoomTimeIn(); // four times the fitted strip
    const int w = view->WaveWidth();
    const int step = 44100 / view->Geometry().time.range;
    ASSERT_EQ(view->Geometry().time.pos, 0);
    // The first frame of the column right of the page, less one step: one step takes it out.
    int outside = view->FrameOfColumn(w);
    while (view->ColumnOfFrame(outside) < w) ++outside;
    // FrameOfColumn truncates, so its frame can still map back to the column before; the loop
    // walks on to the first frame that ColumnOfFrame puts at w. With 44100 frames on a range of
    // 400, column 1 gives frame 110, which maps to 0, while 111 maps to 1.
    view->SetCursor(outside - step);
    ASSERT_LT(view->ColumnOfFrame(view->GetCursor()), w);
    Key(Qt::Key_Right);
    EXPECT_EQ(view->GetCursor(), outside);
    EXPECT_EQ(view->Geometry().time.pos, 3) << "one column out: three in";
    EXPECT_GE(view->ColumnOfFrame(view->GetCursor()), 0);
    EXPECT_LT(view->ColumnOfFrame(view->GetCursor()), w);
    view->SetCursor(view->FrameOfColumn(w - 1));
    Key(Qt::Key_Right, Qt::ControlModifier);
    // The scroll depends on the step of the key, not on how far the cursor got out: 25 columns
    // times three is 75, on top of the 3 from before.
    EXPECT_EQ(view->Geometry().time.pos, 3 + 75);
    // Back to the left edge and past it.
    view->SetCursor(view->FrameOfColumn(0) + step / 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(view->Geometry().time.pos, 75);
    EXPECT_EQ(view->TimeScrollBar()->value(), 75);
}

TEST_F(ViewKeysTest, StartEndRewindForwardAndSelectAll)
{
    // Zoomed in, only part of the sound is on the page, so the scroll position has room to move.
    view->ZoomTimeIn();
    view->ZoomTimeIn();
    view->SetSelection(2000, 9000);
    view->SetCursor(5000);
    Command(ID_REMOCON_END);
    EXPECT_EQ(view->GetCursor(), 44100);
    // End empties the selection at 0, whereas a plain arrow key collapses it to the cursor.
    EXPECT_EQ(view->GetSelStart(), 0);
    EXPECT_EQ(view->GetSelEnd(), 0);
    EXPECT_EQ(view->Geometry().time.pos, view->Geometry().time.MaxPos()) << "the end is in view";
    Command(ID_REMOCON_START);
    EXPECT_EQ(view->GetCursor(), 0);
    EXPECT_EQ(view->Geometry().time.pos, 0);
    view->SetCursor(20000);
    Command(ID_REMOCON_FORWARD);
    const int wide = 25 * 44100 / view->Geometry().time.range;
    EXPECT_EQ(view->GetCursor(), 20000 + wide);
    Command(ID_REMOCON_REWIND);
    Command(ID_REMOCON_REWIND);
    EXPECT_EQ(view->GetCursor(), 20000 - wide);
    EXPECT_EQ(view->GetSelStart(), view->GetCursor());
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(view->GetSelStart(), 0);
    EXPECT_EQ(view->GetSelEnd(), 44100);
    EXPECT_EQ(view->GetCursor(), 20000 - wide) << "Select All leaves the cursor";
}

TEST_F(ViewKeysTest, TheZoomKeysReachTheView)
{
    const int range = view->Geometry().time.range;
    Key(Qt::Key_Up);
    EXPECT_EQ(view->Geometry().time.range, 2 * range);
    Key(Qt::Key_Down);
    EXPECT_EQ(view->Geometry().time.range, range);
    const int level = view->Geometry().level.range;
    Key(Qt::Key_Up, Qt::ShiftModifier);
    // One step adds half to the level range, where the time range doubles.
    EXPECT_EQ(view->Geometry().level.range, level * 150 / 100);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view->Geometry().level.range, level) << "Zoom Default";
}

} // namespace
} // namespace velar::test
