// The mouse in the waveform view: selecting by dragging, Shift-clicks, the click inside a
// selection, scrolling while dragging outside, dragging in the rulers, the sample values
// and seeker lines, and the pop-up menus of each place.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "document/DocumentSwitches.h"
#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/CommandTable.h"
#include "ui/app/MainFrame.h"
#include "ui/view/SoundView.h"
#include "ui/view/ViewMouse.h"

namespace velar::test {
namespace {

// One second of 16-bit sound (44100 frames) in a wave area of 400 × 200: column x holds
// frames x × 44100 ÷ 400 onward, 110 or 111 of them.
class ViewMouseTest : public ::testing::Test {
protected:
    // The window is larger than the wave area by the strips around it. The assertions check that
    // 400 × 200 remains, because the column and frame numbers in the tests depend on it; if one
    // fails, gtest skips the test body.
    void SetUp() override
    {
        WriteDisplayItems(settings, rulers, rulers, false);
        path = files / "mouse.wav";
        WriteWav(path, 1, 44100, 44100, "(f * 37) % 20000 - 10000");
        const int extra = rulers ? CViewLayout::kRulerSize : 0;
        shown = std::make_unique<StandaloneView>(path, 400 + extra, 200 + extra + CViewLayout::kBarHeight + CViewLayout::kMarkerStrip);
        ASSERT_EQ(View().WaveWidth(), 400);
        ASSERT_EQ(View().WaveHeight(), 200);
    }
    CSoundView& View() { return shown->View(); }
    void Press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        SendMouse(&View(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void MoveHeld(QPoint p) { SendMouse(&View(), QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint p) { SendMouse(&View(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

    bool rulers = false;
    UiSettings settings;
    TempDir files;
    std::string path;
    std::unique_ptr<StandaloneView> shown;
};

TEST_F(ViewMouseTest, ADragSelectsTheFramesOfTheColumnsItSpans)
{
    struct Case {
        int x1, x2;
        int start, end, cursor;
    };
    // Frames of columns: 10 → 1102, 50 → 5512, 200 → 22050, 300 → 33075, 399 → 43989.
    for (const Case c : {Case{10, 200, 1102, 22050, 1102}, Case{300, 50, 5512, 33075, 33075}, Case{0, 399, 0, 43989, 0},
                         Case{200, 200, 22050, 22050, 22050}}) {
        // Without this reset the last case would press inside the selection 0–43989 left by the
        // one before it, and such a press waits for the release instead of starting a new
        // selection.
        View().SetSelection(0, 0);
        // The height changes on the way and must not matter. From 300 to 50 the drag passes column
        // 175, and the edges come out sorted, 5512 and 33075, while the cursor stays at 33075.
        Drag(&View(), {c.x1, 100}, {{(c.x1 + c.x2) / 2, 90}, {c.x2, 120}});
        EXPECT_EQ(View().GetSelStart(), c.start) << c.x1 << "→" << c.x2;
        EXPECT_EQ(View().GetSelEnd(), c.end) << c.x1 << "→" << c.x2;
        EXPECT_EQ(View().GetCursor(), c.cursor) << "the cursor stays where the drag began";
        // Anchor() is the edge under the mouse, not the one where the button went down.
        EXPECT_EQ(View().Selection().Anchor(), View().FrameOfColumn(c.x2));
    }
}

TEST_F(ViewMouseTest, ShiftClickMovesTheStartWhenBeforeTheEndElseTheEnd)
{
    struct Case {
        int x;
        int start, end;
    };
    // Columns 100 and 300 are the edges 11025 and 33075. Column 200 is before the end, so the
    // start moves in and the selection shrinks; column 300 is the end itself, so the end is set to
    // the same frame and nothing changes.
    for (const Case c : {Case{50, 5512, 33075}, Case{200, 22050, 33075}, Case{350, 11025, 38587}, Case{300, 11025, 33075}}) {
        View().SetSelection(11025, 33075);
        View().SetCursor(11025);
        Press({c.x, 50}, Qt::ShiftModifier);
        Release({c.x, 50});
        EXPECT_EQ(View().GetSelStart(), c.start) << "column " << c.x;
        EXPECT_EQ(View().GetSelEnd(), c.end) << "column " << c.x;
        EXPECT_EQ(View().GetCursor(), 11025) << "Shift keeps the cursor";
    }
}

TEST_F(ViewMouseTest, AClickInsideASelectionEmptiesItOnlyOnRelease)
{
    View().SetSelection(11025, 33075);
    View().SetCursor(11025);
    Press({200, 100});
    EXPECT_EQ(View().GetSelStart(), 11025);
    EXPECT_EQ(View().GetSelEnd(), 33075);
    EXPECT_EQ(View().GetCursor(), 11025) << "nothing happens at once";
    // The held move goes to column 260 but the release comes at 250, so the result tells them
    // apart: 250 × 44100 ÷ 400 is 27562.5, cut to 27562, where 260 would give 28665.
    MoveHeld({260, 100});
    EXPECT_EQ(View().GetSelEnd(), 33075) << "no new selection while held";
    Release({250, 100});
    EXPECT_EQ(View().GetCursor(), 27562) << "the cursor goes to the release point";
    EXPECT_EQ(View().GetSelStart(), 27562) << "the selection is emptied at the cursor";
    EXPECT_EQ(View().GetSelEnd(), 27562);
    EXPECT_EQ(View().Selection().Anchor(), 27562);
    // On an edge the click is not inside: a new selection starts there.
    View().SetSelection(11025, 33075);
    // Column 100 is frame 11025, exactly the start, and the press alone empties the selection
    // there, without waiting for the release.
    Press({100, 100});
    EXPECT_EQ(View().GetSelEnd(), 11025);
    Release({100, 100});
}

TEST_F(ViewMouseTest, ShiftKeysAfterAClickInsideASelectionExtendFromTheClick)
{
    // Column 250 is frame 27562; one column is 110 frames, 25 columns 2756.
    using Stroke = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, wide = Qt::ShiftModifier | Qt::ControlModifier;
    struct Case {
        const char* name;
        std::vector<Stroke> keys;
        int start, end, cursor;
    };
    // The click leaves an empty selection at 27562, and the keys must extend from there, not from
    // the old edges. The edge at the click stays while the cursor goes with the other: Shift+Left
    // gives 27562 - 110 = 27452, then Shift+Ctrl+Left gives 27452 - 2756 = 24696.
    for (const Case& c : {Case{"Shift+Right", {{Qt::Key_Right, shift}}, 27562, 27672, 27672},
                          Case{"Shift+Left", {{Qt::Key_Left, shift}}, 27452, 27562, 27452},
                          Case{"Shift+Ctrl+Right", {{Qt::Key_Right, wide}}, 27562, 30318, 30318},
                          Case{"Shift+Ctrl+Left", {{Qt::Key_Left, wide}}, 24806, 27562, 24806},
                          Case{"Shift+Right twice", {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}}, 27562, 27782, 27782},
                          Case{"Shift+Left, Shift+Ctrl+Left", {{Qt::Key_Left, shift}, {Qt::Key_Left, wide}}, 24696, 27562, 24696}}) {
        View().SetSelection(11025, 33075);
        View().SetCursor(11025);
        Press({250, 100});
        Release({250, 100});
        for (const auto& [key, mods] : c.keys) QTest::keyClick(&View(), key, mods);
        EXPECT_EQ(View().GetSelStart(), c.start) << c.name;
        EXPECT_EQ(View().GetSelEnd(), c.end) << c.name;
        EXPECT_EQ(View().GetCursor(), c.cursor) << c.name;
    }
}

TEST_F(ViewMouseTest, DraggingPastTheEdgeScrollsByTheDistanceAndKeepsOnWhileHeld)
{
    // 44100 ÷ 4000 is 11.025 frames per column, so the press at column 100 fixes frame 1102, the
    // selection start checked further down.
    View().ZoomTimeToRange(0, 4410); // R 4000, 11 frames per column
    ASSERT_EQ(View().Geometry().time.pos, 0);
    Press({100, 100});
    MoveHeld({430, 100}); // 31 columns right of the last one
    EXPECT_EQ(View().Geometry().time.pos, 31);
    EXPECT_TRUE(View().Mouse().IsRepeating());
    // Column 400 is one past the last visible column. FrameOfColumn counts from the current scroll
    // position, so at position 31 this is column 431 of the sound, frame 4751.
    EXPECT_EQ(View().GetSelEnd(), View().FrameOfColumn(400));
    // The repeat step is called directly instead of waiting for a timer, so the number of steps is
    // exact: each scrolls by the same 31 columns, giving 31 × 3 = 93.
    View().Mouse().RepeatDrag();
    View().Mouse().RepeatDrag();
    EXPECT_EQ(View().Geometry().time.pos, 93);
    EXPECT_EQ(View().GetSelEnd(), View().FrameOfColumn(400)) << "the selection follows the scrolling";
    EXPECT_EQ(View().GetSelStart(), 1102);
    // Back inside the wave area the scrolling stops at 93; 50 columns left of the edge then take
    // it to 93 - 50 = 43. Column 0 is now before the press at 1102, so the start follows the
    // mouse.
    MoveHeld({300, 100});
    EXPECT_FALSE(View().Mouse().IsRepeating());
    MoveHeld({-50, 100});
    EXPECT_EQ(View().Geometry().time.pos, 43);
    EXPECT_EQ(View().GetSelStart(), View().FrameOfColumn(0)) << "left of the start the drag reaches back";
    Release({-50, 100});
    EXPECT_FALSE(View().Mouse().IsRepeating());
}

TEST_F(ViewMouseTest, PlainMovesChangeNothingWithoutTheirSwitches)
{
    View().GetDocument().Switches().displaySeeker = 0;
    SendMouse(&View(), QEvent::MouseMove, {150, 50}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(View().GetSelStart(), 0);
    EXPECT_EQ(View().Mouse().Dragging(), CViewMouse::Drag::None);
}

class ViewRulerMouseTest : public ViewMouseTest {
protected:
    // Set in the constructor, because the inherited SetUp reads it for the settings and the window
    // size.
    ViewRulerMouseTest() { rulers = true; }
};

TEST_F(ViewRulerMouseTest, DraggingInTheRulersScrollsTheirAxis)
{
    View().ZoomTimeToRange(0, 4410);
    View().ScrollToFrame(22050);
    const int pos = View().Geometry().time.pos;
    const int y = View().Layout().timeRuler.center().y();
    Press({200, y});
    MoveHeld({150, y});
    EXPECT_EQ(View().Geometry().time.pos, pos + 50) << "the strip follows the mouse";
    // The distance counts from the press, not from the last move: 200 - 180 = 20 columns from the
    // starting position, although the mouse has just gone back 30.
    MoveHeld({180, y});
    EXPECT_EQ(View().Geometry().time.pos, pos + 20);
    Release({180, y});
    EXPECT_EQ(View().GetSelStart(), 0) << "a ruler drag selects nothing";

    // The level axis is zoomed first to give it room to scroll; moving the mouse up by 100 - 80 =
    // 20 pixels then raises its position by 20.
    View().ZoomLevelIn();
    View().ZoomLevelIn();
    const int level = View().Geometry().level.pos;
    const int x = View().Layout().levelRuler.center().x();
    Press({x, 100});
    MoveHeld({x, 80});
    EXPECT_EQ(View().Geometry().level.pos, level + 20);
    Release({x, 80});
}

TEST_F(ViewRulerMouseTest, SeekerLinesFollowTheMouseInBothRulers)
{
    // The reference for the last check, taken without the seeker. grab() paints the view at once,
    // so there is no repaint to wait for.
    const QImage before = View().grab().toImage();
    View().GetDocument().Switches().displaySeeker = 1;
    SendMouse(&View(), QEvent::MouseMove, {123, 57}, Qt::NoButton, Qt::NoButton);
    const QImage image = View().grab().toImage();
    const QRect time = View().Layout().timeRuler;
    const QRect level = View().Layout().levelRuler;
    for (int y = time.top(); y <= time.bottom(); y += 4) EXPECT_EQ(image.pixel(123, y), SlotRgb(CColorScheme::EditCursor)) << y;
    for (int x = level.left(); x <= level.right(); x += 3) EXPECT_EQ(image.pixel(x, 57), SlotRgb(CColorScheme::EditCursor)) << x;
    View().GetDocument().Switches().displaySeeker = 0;
    View().SetSeeker(-1, -1);
    const QImage after = View().grab().toImage();
    for (int y = time.top(); y <= time.bottom(); ++y) EXPECT_EQ(after.pixel(123, y), before.pixel(123, y)) << "gone again, row " << y;
}

// --- in the editor: the status bar and the pop-up menus ---------------------------------------

class ViewMouseEditorTest : public EditorTest {
protected:
    // The view belongs to the running editor, so the reference is valid only until that is closed
    // or restarted. Settings needed at start have to be written before this call.
    CSoundView& Open(int channels, const char* expression)
    {
        const std::string path = files / "values.wav";
        WriteWav(path, channels, 8000, 8000, expression);
        Start({QString::fromStdString(path)});
        return *Child()->GetView();
    }
    // Closed menus can still be children of the view, so only a visible one counts; nullptr means
    // that none opened. Close each menu before the next click, or the older one could be returned.
    QMenu* RightClick(CSoundView& view, QPoint at)
    {
        SendMouse(&view, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        SendMouse(&view, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        Settle();
        QMenu* shown = nullptr;
        for (QMenu* m : view.findChildren<QMenu*>())
            if (m->isVisible()) shown = m;
        return shown;
    }
    // Cuts off the shortcut, which follows a tab in the text. The & of a mnemonic stays, so
    // expected texts must include it.
    static QStringList Texts(QMenu* menu)
    {
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text().section('\t', 0, 0);
        return texts;
    }
};

TEST_F(ViewMouseEditorTest, TheSampleValuesUnderTheMouseShowInTheStatusBar)
{
    kDisplaySampleData.Write(1);
    // Different formulas make swapped channels show. Both stay within 16 bits, the right one
    // ending at 3 × 7999 - 9000 = 14997, so no value is wrapped in the file.
    CSoundView& view = Open(2, "f - 4000 if c == 0 else 3 * f - 9000");
    const int x = view.WaveWidth() / 3;
    SendMouse(&view, QEvent::MouseMove, {x, 20}, Qt::NoButton, Qt::NoButton);
    const int f = view.FrameOfColumn(x);
    EXPECT_EQ(Child()->MessageText().toStdString(),
              "(Sample Value) Left,Right : " + std::to_string(f - 4000) + ", " + std::to_string(3 * f - 9000));
}

TEST_F(ViewMouseEditorTest, MonoValuesAndNoValuesWhenTheSwitchIsOff)
{
    kDisplaySampleData.Write(1);
    CSoundView& view = Open(1, "-f");
    SendMouse(&view, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Child()->MessageText().toStdString(), "(Sample Value) Left,Right : " + std::to_string(-view.FrameOfColumn(40)));
    view.GetDocument().Switches().displaySampleData = 0;
    // The test puts in a text of its own, so a move that still wrote values or cleared the line
    // would be noticed.
    Child()->SetMessageText("Good luck!!");
    SendMouse(&view, QEvent::MouseMove, {80, 20}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Child()->MessageText(), "Good luck!!");
}

TEST_F(ViewMouseEditorTest, EachPlaceHasItsPopupMenu)
{
    CSoundView& view = Open(1, "f % 100");
    QMenu* normal = RightClick(view, {50, 50});
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->objectName(), kPopupNormal);
    EXPECT_TRUE(Texts(normal).contains("Zoom Default"));
    EXPECT_TRUE(Texts(normal).contains("&Go to Cursor..."));
    normal->close();

    view.SetSelection(100, 2000);
    QMenu* selection = RightClick(view, {50, 50});
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->objectName(), kPopupSelection);
    EXPECT_TRUE(Texts(selection).contains("Zoom In Selection"));
    selection->close();

    QMenu* format = RightClick(view, view.Layout().timeRuler.center());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->objectName(), kPopupStatusFormat);
    EXPECT_EQ(Texts(format), (QStringList{"&Sample", "&Time", "Se&cond"}));
    for (QAction* a : format->actions()) EXPECT_EQ(a->isChecked(), a->text() == "&Sample") << a->text().toStdString();
    format->close();

    view.GetDocument().Sound().AddMarker(view.FrameOfColumn(100), "", 0);
    view.InvalidateView();
    const int strip = view.Layout().markerStrip.center().y();
    // One pixel beside the marker's column still counts as on the marker; the click at 300 is far
    // from it and gets only Add.
    QMenu* marker = RightClick(view, {101, strip});
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->objectName(), kPopupMarker);
    EXPECT_EQ(Texts(marker), (QStringList{"Delete", "Edit", "Add"}));
    marker->close();
    QMenu* add = RightClick(view, {300, strip});
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->objectName(), kPopupMarkerAdd);
    EXPECT_EQ(Texts(add), QStringList{"Add"});
    add->close();
}

TEST_F(ViewMouseEditorTest, APopupItemRunsItsCommandOnTheView)
{
    CSoundView& view = Open(1, "f % 100");
    const int range = view.Geometry().time.range;
    QMenu* normal = RightClick(view, {50, 50});
    ASSERT_NE(normal, nullptr);
    for (QAction* a : normal->actions())
        if (a->text().section('\t', 0, 0) == "Zoom In") a->trigger();
    Settle();
    // Zooming in doubles the columns of the whole sound, up to one per frame, 8000 here. A range
    // of 600 would become 1200, one of 5000 would stop at 8000.
    EXPECT_EQ(view.Geometry().time.range, std::min(2 * range, 8000));
}

} // namespace
} // namespace velar::test
