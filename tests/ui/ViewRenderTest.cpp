// The whole view as the user sees it, rendered: rulers, grid, markers, waveform and play
// cursor in their colour slots; and the child frame's status panes in the three formats.
#include <QImage>
#include <QLabel>
#include <cstdlib>
#include <gtest/gtest.h>

#include "document/DocumentSwitches.h"
#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/view/SoundView.h"
#include "settings/ViewSettings.h"

namespace velar::test {
namespace {

// Two seconds of stereo sound at 8000 Hz in a view of 420 × 282 with both rulers: a wave
// area of 400 × 230, the grid every 250 ms and every 50 %, labelled, and two markers.
class ViewRenderTest : public ::testing::Test {
protected:
    // The settings are all written before the view is built, so it lays itself out with both
    // rulers and the labelled grid. At 8000 Hz, 16000 frames over 400 columns make 40 frames a
    // column; the column numbers in the tests follow from that.
    void SetUp() override
    {
        WriteDisplayItems(settings, true, true, true);
        kWidthGrid.Write(1);
        kHeightGrid.Write(1);
        kPresentLocation.Write(1);
        kGridWidthSpacing.Write(250);
        kGridHeightSpacing.Write(50);
        kGridLocation.Write(1);
        kStatusFormat.Write(1);
        const std::string path = files / "render.wav";
        // The first channel is a sine with a peak of 12000, about 37 % of full scale; the second
        // is a sawtooth from −8000 to 7980 that repeats every 800 frames, or 20 columns. Both
        // leave the outer rows of their lanes free for the checks of grid and background.
        WriteWav(path, 2, 8000, 16000, "int(12000 * math.sin(f / 40.0)) if c == 0 else (f % 800) * 20 - 8000");
        shown = std::make_unique<StandaloneView>(path, 420, 282);
        CSoundView& view = shown->View();
        // The tests use fixed columns and rows, so another size must stop here instead of failing
        // later in single pixels.
        ASSERT_EQ(view.WaveWidth(), 400);
        ASSERT_EQ(view.WaveHeight(), 230);
        view.GetDocument().Sound().AddMarker(4000, "Verse", 0);  // column 100
        view.GetDocument().Sound().AddMarker(12000, "Hook", 0);  // column 300
        // Frames 2000 and 6000 fall on columns 50 and 150 (÷ 40). The cursor shares the start of
        // the selection.
        view.SetSelection(2000, 6000);
        view.SetCursor(2000);
        view.InvalidateView();
    }
    UiSettings settings;
    TempDir files;
    // Declared last and so destroyed first: the view is gone before the temporary directory and
    // the settings it was built from.
    std::unique_ptr<StandaloneView> shown;
};

TEST_F(ViewRenderTest, EveryStripHasItsColoursAndItsMarks)
{
    CSoundView& view = shown->View();
    const QImage image = view.grab().toImage();
    // With VELAR_VIEW_PNG set, the picture is also saved to that path for looking at; the test's
    // result does not depend on it.
    if (const char* out = std::getenv("VELAR_VIEW_PNG")) image.save(QString::fromLocal8Bit(out));
    const CViewLayout& l = view.Layout();
    // Counts the pixels of exactly one colour. QRect's bottom() and right() are the last row and
    // column inside the rectangle, hence <= in both loops.
    auto count = [&image](const QRect& r, QRgb color) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += image.pixel(x, y) == color;
        return n;
    };
    // Backgrounds: most of each strip.
    EXPECT_GT(count(l.timeRuler.adjusted(0, 0, -20, 0), SlotRgb(CColorScheme::TimeRulerBackground)), l.timeRuler.width() * 10);
    // More than ten background pixels a row on average, which leaves room for ticks and labels
    // without fixing their shapes. The marker strip below asks for six a column in the same way.
    EXPECT_GT(count(l.levelRuler, SlotRgb(CColorScheme::LevelRulerBackground)), l.levelRuler.height() * 10);
    EXPECT_GT(count(l.markerStrip, SlotRgb(CColorScheme::MarkerStripBackground)), l.markerStrip.width() * 6);
    // Ticks and labels in their own colours.
    EXPECT_GT(count(l.timeRuler, SlotRgb(CColorScheme::TimeRulerText)), 40);
    EXPECT_GT(count(l.levelRuler, SlotRgb(CColorScheme::LevelRulerText)), 40);
    EXPECT_EQ(image.pixel(l.timeRuler.left(), l.timeRuler.top()), SlotRgb(CColorScheme::TimeRulerText)) << "the tick at 0";
    // The tags stand on the markers' columns.
    for (int x : {100, 300}) EXPECT_EQ(image.pixel(x, l.markerStrip.top()), SlotRgb(CColorScheme::Grid)) << x;
    // Column 200 lies midway between the two markers, so no tag may reach it.
    EXPECT_EQ(image.pixel(200, l.markerStrip.top()), SlotRgb(CColorScheme::MarkerStripBackground));
    // The grid below the waveform: its lines every 250 ms (50 columns) where the wave is not.
    const QRect upper = l.lanes[0];
    // Column 350 is frame 14000, or 1750 ms, the seventh grid line. Row 5 is far above the sine's
    // peak, so the wave cannot cover the line.
    EXPECT_EQ(image.pixel(350, upper.top() + 5), SlotRgb(CColorScheme::Grid));
    // One column left of that grid line, and outside the selection, the plain background must
    // show.
    EXPECT_EQ(image.pixel(349, upper.top() + 30), SlotRgb(CColorScheme::Background));
    // The selection band: columns 51 … 150, behind the grid and the wave.
    EXPECT_EQ(image.pixel(120, upper.top() + 30), SlotRgb(CColorScheme::SelectionBackground));
    EXPECT_EQ(image.pixel(160, upper.top() + 30), SlotRgb(CColorScheme::Background));
    // The edit cursor at column 50 + 1.
    EXPECT_EQ(image.pixel(51, upper.top() + 30), SlotRgb(CColorScheme::EditCursor));
}

TEST_F(ViewRenderTest, ThePlayCursorIsAnInvertedColumnThatLeavesNoTrace)
{
    CSoundView& view = shown->View();
    const QImage before = view.grab().toImage();
    const int bytes = view.GetDocument().Sound().GetDataSize();
    // The position is given in bytes: half the data is frame 8000, and 8000 ÷ 40 is column 200.
    view.UpdatePlayCursor(bytes / 2, bytes, false); // frame 8000, column 200
    ASSERT_EQ(view.PlayCursorColumn(), 200);
    const QImage playing = view.grab().toImage();
    // Every seventh row is sampled from top to bottom, which takes in both channels' lanes.
    for (int y = 0; y < view.WaveHeight(); y += 7) {
        const QRgb was = before.pixel(200, y);
        // Each colour part becomes 255 minus itself, so 200 turns into 55. The neighbour in column
        // 201 must stay as it was, which proves a width of one column on that side.
        EXPECT_EQ(playing.pixel(200, y), qRgb(255 - qRed(was), 255 - qGreen(was), 255 - qBlue(was))) << y;
        EXPECT_EQ(playing.pixel(201, y), before.pixel(201, y)) << y;
    }
    // The same position with the last argument true takes the cursor away, and the column must get
    // its old pixels back.
    view.UpdatePlayCursor(bytes / 2, bytes, true);
    const QImage after = view.grab().toImage();
    for (int y = 0; y < view.WaveHeight(); y += 7) EXPECT_EQ(after.pixel(200, y), before.pixel(200, y)) << y;
}

// --- the status panes -------------------------------------------------------------------------------

class StatusPanesTest : public EditorTest {};

TEST_F(StatusPanesTest, PositionsShowInTheChosenFormat)
{
    const std::string path = files / "long.wav";
    WriteWav(path, 1, 8000, 8000 * 80, "0", 8);
    Start({QString::fromStdString(path)});
    CSoundView& view = *Child()->GetView();
    // At 8000 Hz these are frames 604000 and 624000, so the length is 20000 frames or 2.5 s.
    view.SetSelection(8000 * 75 + 4000, 8000 * 78); // 75.5 s … 78 s
    struct Case {
        int id;
        const char *start, *end, *length, *total;
    };
    for (const Case c : {Case{ID_STATUS_FORMAT_TIME, "00:01:15.500", "00:01:18.000", "00:00:02.500", "00:01:20.000"},
                         Case{ID_STATUS_FORMAT_SAMPLE, "604000", "624000", "20000", "640000"},
                         Case{ID_STATUS_FORMAT_SECOND, "75.500", "78.000", "2.500", "80.000"}}) {
        Command(c.id);
        // The panes are brought up to date before they are read, so the texts belong to the format
        // just chosen.
        Frame().UpdateNow();
        EXPECT_EQ(Child()->PaneText(2).toStdString(), c.start);
        EXPECT_EQ(Child()->PaneText(3).toStdString(), c.end);
        EXPECT_EQ(Child()->PaneText(4).toStdString(), c.length);
        EXPECT_EQ(view.LengthText().toStdString(), c.total);
        // The stored value is the command's distance from ID_STATUS_FORMAT_SAMPLE, so samples are
        // stored as 0. Renumbering these ids would change what a saved setting means.
        EXPECT_EQ(kStatusFormat.Read(), c.id - ID_STATUS_FORMAT_SAMPLE) << "written at once";
    }
    // Whole-number division, as in the pane: a strip of 400 columns for 640000 frames would read 1
    // : 1600 and, in a wave area of 400, 100.000%.
    const int fpp = 640000 / view.Geometry().time.range;
    EXPECT_EQ(Child()->PaneText(1), QString::asprintf("Zoom (1 : %d) %.3f%%", fpp, 100.0 * view.Geometry().time.range / view.WaveWidth()));
    // Without a selection the end and the length are empty.
    view.SetSelection(0, 0);
    Frame().UpdateNow();
    EXPECT_EQ(Child()->PaneText(3), "");
    EXPECT_EQ(Child()->PaneText(4), "");
}

TEST_F(StatusPanesTest, ASoundCutToNothingShowsNoSelection)
{
    const std::string path = files / "short.wav";
    WriteWav(path, 2, 8000, 16000, "0", 16);
    // Written before the file is opened and checked at once, because the Undo at the end needs the
    // step that the cut records.
    ASSERT_TRUE(kKeepUndoSteps.Write(1));
    Start({QString::fromStdString(path)});
    CSoundView& view = *Child()->GetView();
    Command(ID_STATUS_FORMAT_TIME);
    Command(ID_EDIT_SELECT_ALL);
    Frame().UpdateNow();
    ASSERT_EQ(Child()->PaneText(4).toStdString(), "00:00:02.000");
    Command(ID_EDIT_CUT);
    Frame().UpdateNow();
    ASSERT_EQ(view.GetDocument().Sound().GetFrameCount(), 0);
    // Panes 1 to 4 are zoom, start, end and length. With no frames left even the zoom is blank,
    // rather than a ratio worked out from nothing.
    for (int pane = 1; pane < 5; ++pane) EXPECT_EQ(Child()->PaneText(pane).toStdString(), "") << pane;
    Command(ID_EDIT_UNDO);
    Frame().UpdateNow();
    // Undo brings the frames back, and the start reads zero again instead of blank: an empty text
    // means no sound, not position 0.
    EXPECT_EQ(Child()->PaneText(2).toStdString(), "00:00:00.000");
    EXPECT_TRUE(Child()->PaneText(1).startsWith("Zoom (1 : "));
}

} // namespace
} // namespace velar::test
