// Zooming and scrolling the waveform view: the limits of each zoom, the positions it leaves,
// the zoom buttons and the zoomer corner, the scroll bar steps, and the "User Defined Zoom"
// dialog, on real views of sounds written by Python.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/view/SoundView.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/dialogs/UserZoomDialog.h"
#include "ui/view/ViewGeometry.h"
#include "ui/view/ZoomButton.h"

namespace velar::test {
namespace {

// --- the geometry alone ---------------------------------------------------------------------------

CViewGeometry Fitted(int frames, int width, int height, int channels, int full = 65536)
{
    // The sound is set first because both refits work from its frames and full scale. The default
    // of 65536 is the whole span of 16-bit samples.
    CViewGeometry g;
    g.SetSound(frames, full);
    g.RefitTimeAxis(width);
    g.RefitLevelAxis(height, channels);
    return g;
}

// Applies an operation until nothing changes; the number of steps it took.
template <typename Op>
int UntilStill(Op op)
{
    // Works with operations that return true as long as they change something. The limit of 1000
    // ends the loop for one that never settles, and the wrong count then fails the test.
    int steps = 0;
    while (op() && steps < 1000) ++steps;
    return steps;
}

TEST(TimeZoom, StopsAtOneFramePerPixelAndAtTheWholeSound)
{
    struct Case {
        const char* name;
        int frames, width;
        int rangeAfterIn;      // one step in from the fitted view
        int stepsIn;           // steps until one frame per pixel
        int rangeAfterOut;     // one step out from there
    };
    // One step in doubles the range up to the number of frames: 400, 800, 1600, 3200, 6400, 12800,
    // 25600, then 44100 instead of 51200, which makes seven steps. With 401 frames the first step
    // already ends at 401, and half of that, 200, is raised to the fitted 400.
    for (const Case c : {Case{"100 frames in 400 pixels", 100, 400, 100, 0, 100},
                         Case{"one second in 400 pixels", 44100, 400, 800, 7, 22050},
                         Case{"400 frames exactly", 400, 400, 400, 0, 400},
                         Case{"401 frames", 401, 400, 401, 1, 400}}) {
        CViewGeometry g = Fitted(c.frames, c.width, 200, 1);
        EXPECT_EQ(g.time.range, std::min(c.frames, c.width)) << c.name;
        // A copy takes the single step, so that the count of steps below still starts from the
        // fitted view.
        CViewGeometry once = g;
        once.ZoomTimeIn(0);
        EXPECT_EQ(once.time.range, c.rangeAfterIn) << c.name;
        EXPECT_EQ(UntilStill([&] { return g.ZoomTimeIn(0); }), c.stepsIn) << c.name;
        EXPECT_EQ(g.time.range, c.frames) << c.name << ": one frame per pixel";
        EXPECT_EQ(g.FramesPerPixel(), 1) << c.name;
        g.ZoomTimeOut(0, c.width);
        EXPECT_EQ(g.time.range, c.rangeAfterOut) << c.name;
        // Halving 44100 again and again passes 689 and would reach 344; the last step is held at
        // 400, the width of the area. For 100 frames the floor is 100.
        UntilStill([&] { return g.ZoomTimeOut(0, c.width); });
        // Out stops once the whole sound fits, and never spreads a short one over more pixels than frames.
        EXPECT_EQ(g.time.range, std::min(c.frames, c.width)) << c.name << ": whole sound";
    }
}

TEST(TimeZoom, PutsTheSelectionStartInTheMiddleOfThePage)
{
    // The page is one more than the width, and half of it in whole numbers is 200 columns.
    CViewGeometry g = Fitted(44100, 400, 200, 1); // page 401
    g.ZoomTimeIn(22050);
    // P' = 22050 × 800 ÷ 44100 − 401 ÷ 2 = 400 − 200.
    EXPECT_EQ(g.time.range, 800);
    EXPECT_EQ(g.time.pos, 200);
    // Frame 0 would need the position −200 to stand in the middle, so it is raised to 0.
    g.ZoomTimeIn(0);
    EXPECT_EQ(g.time.pos, 0) << "the position stays inside the range";
    g.ZoomTimeInFull(44100, 400);
    EXPECT_EQ(g.time.range, 44100);
    // At one frame per pixel the largest position is 44100 − 400 = 43700, which puts the end of
    // the sound on the right edge; the end cannot move further left.
    EXPECT_EQ(g.time.pos, g.time.MaxPos()) << "the end cannot be the middle";
    g.ZoomTimeInFull(10000, 400);
    // After the full zoom the frame stands 190 columns from the left, not 200 as after a single
    // step; the two operations place it differently.
    EXPECT_EQ(g.time.pos, 10000 - 190);
}

TEST(TimeZoom, ARangeFillsTheWaveArea)
{
    struct Case {
        int a, b;
        int range, leftFrame, rightFrame;
    };
    // The range is width × frames ÷ length: 400 × 44100 ÷ 1000 = 17640 for 1000…2000. The 100
    // frames from 44000 would need 176400, so the range stops at 44100; the left edge then falls
    // back to 43700 so that the end of the sound is on the right edge. The 50 frames from 100 meet
    // the same limit, and the page shows 100…500.
    for (const Case c : {Case{1000, 2000, 17640, 1000, 2000}, Case{0, 44100, 400, 0, 44100}, Case{44000, 44100, 44100, 43700, 44100},
                         Case{100, 150, 44100, 100, 500}}) {
        CViewGeometry g = Fitted(44100, 400, 200, 1);
        // The whole sound is already what the fitted view shows, so that case is excused from
        // reporting a change.
        EXPECT_TRUE(g.ZoomTimeToRange(c.a, c.b, 400) || c.range == 400) << c.a;
        EXPECT_EQ(g.time.range, c.range) << c.a << "…" << c.b;
        EXPECT_EQ(g.ClampedFrameOfColumn(0), c.leftFrame) << c.a << "…" << c.b;
        // Column 400 is the right edge, one past the last column drawn, so its frame is the end of
        // the visible range.
        EXPECT_EQ(g.ClampedFrameOfColumn(400), c.rightFrame) << c.a << "…" << c.b;
    }
    CViewGeometry g = Fitted(44100, 400, 200, 1);
    EXPECT_FALSE(g.ZoomTimeToRange(2000, 2000, 400)) << "an empty range changes nothing";
    // A range whose end comes before its start is refused like an empty one; the geometry does not
    // swap the ends.
    EXPECT_FALSE(g.ZoomTimeToRange(3000, 2000, 400));
}

TEST(LevelZoom, StopsAtTwentyTimesTheHeightAndAtTheLane)
{
    struct Case {
        const char* name;
        int channels, height;
        int fitted, afterIn, maxRange, floor;
    };
    // The fitted range is the height divided by the channels, rounded down: 201 ÷ 2 = 100. One
    // step multiplies by 1.5, and the upper limit is 20 times the whole height, not the lane's, so
    // mono and stereo both stop at 4000 for 200 rows.
    for (const Case c : {Case{"mono", 1, 200, 200, 300, 4000, 200}, Case{"stereo", 2, 200, 100, 150, 4000, 100},
                         Case{"stereo, odd height", 2, 201, 100, 150, 4020, 100}}) {
        CViewGeometry g = Fitted(44100, 400, c.height, c.channels);
        EXPECT_EQ(g.level.range, c.fitted) << c.name;
        // The fitted range is also the floor, so the first step out must report that nothing
        // changed.
        EXPECT_FALSE(g.ZoomLevelOut(c.height, c.channels)) << c.name << ": nothing to zoom out of";
        g.ZoomLevelIn(c.height);
        EXPECT_EQ(g.level.range, c.afterIn) << c.name;
        UntilStill([&] { return g.ZoomLevelIn(c.height); });
        EXPECT_EQ(g.level.range, c.maxRange) << c.name;
        UntilStill([&] { return g.ZoomLevelOut(c.height, c.channels); });
        EXPECT_EQ(g.level.range, c.floor) << c.name;
        // From the floor the full zoom must land on the same limit that the single steps reached.
        g.ZoomLevelInFull(c.height);
        EXPECT_EQ(g.level.range, c.maxRange) << c.name;
    }
}

TEST(LevelZoom, KeepsTheWaveformCentredOnItsLane)
{
    CViewGeometry g = Fitted(44100, 400, 200, 1);
    // The range grows by half each time: 200, 300, 450, 675, 1012. The value 0 must stay on the
    // middle row of the lane; one row of slack allows for rounding.
    for (int i = 0; i < 4; ++i) {
        g.ZoomLevelIn(200);
        EXPECT_NEAR(g.RowOfValue(0, 200), 100, 1) << "step " << i;
    }
    // Taller on the screen: half scale leaves the lane after the zoom.
    EXPECT_EQ(g.RowOfValue(16384, 200), -2);
}

TEST(Scrolling, ScrollToFrameAndPositionsStayInsideTheRange)
{
    CViewGeometry g = Fitted(44100, 400, 200, 1);
    g.ZoomTimeToRange(0, 4410, 400); // R = 4000, 11 frames per pixel
    EXPECT_TRUE(g.ScrollToFrame(22050));
    // The position is frame × range ÷ frames: 22050 × 4000 ÷ 44100 = 2000, which is below the
    // largest position of 3600.
    EXPECT_EQ(g.time.pos, 2000);
    EXPECT_EQ(g.ClampedFrameOfColumn(0), 22050);
    g.ScrollToFrame(44100);
    // The last frame asks for position 4000 and is held at 3600, where the page ends with the
    // sound.
    EXPECT_EQ(g.time.pos, g.time.MaxPos());
    g.SetTimePos(-5);
    EXPECT_EQ(g.time.pos, 0);
    // A strip wider than the sound does not scroll to frames.
    CViewGeometry wide;
    wide.SetSound(100, 65536);
    // Set by hand, because a refit would bring the range down to 100, the number of frames, and
    // this case would not arise.
    wide.time.range = 400;
    EXPECT_FALSE(wide.ScrollToFrame(50));
}

// --- the view --------------------------------------------------------------------------------------

class ViewZoomTest : public ::testing::Test {
protected:
    // The display items are switched off before a view exists, so the wave area takes the size
    // that Show works out and the pixel checks meet no extra marks.
    void SetUp() override { WriteDisplayItems(settings, false, false, false); }
    // A mono 16-bit sound of that many frames in a view whose wave area is 400 × 200.
    std::unique_ptr<StandaloneView> Show(int frames, int channels = 1)
    {
        // Frames and channels are both in the name, so two sounds of one test cannot overwrite
        // each other.
        const std::string path = files / ("sound" + std::to_string(frames) + "-" + std::to_string(channels) + ".wav");
        WriteWav(path, channels, 44100, frames, "(f * 37) % 20000 - 10000");
        // The bar and the marker strip are added to the height so that exactly 200 rows are left
        // for the wave.
        return std::make_unique<StandaloneView>(path, 400, 200 + CViewLayout::kBarHeight + CViewLayout::kMarkerStrip);
    }
    UiSettings settings;
    TempDir files;
};

TEST_F(ViewZoomTest, AHundredFrameSoundFillsAHundredColumnsAndZoomsNeitherWay)
{
    auto shown = Show(100);
    CSoundView& view = shown->View();
    ASSERT_EQ(view.WaveWidth(), 400);
    EXPECT_EQ(view.Geometry().time.range, 100);
    // The commands still count as handled although nothing moves: 100 frames already have one
    // pixel each, which is both the closest and the widest zoom for this sound.
    for (int id : {ID_ZOOM_TIME_IN, ID_ZOOM_TIME_OUT, ID_ZOOM_TIME_IN_FULL, ID_ZOOM_DEFAULT}) {
        EXPECT_TRUE(shown->Command(id));
        EXPECT_EQ(view.Geometry().time.range, 100) << id;
    }
    const QImage image = view.RenderWaveArea();
    // The sound fills columns 0 to 99, and the end line stands on the next one. To its right row
    // 100, the middle of the lane, must hold plain background with no line of silence.
    for (int y = 0; y < 200; y += 10) EXPECT_EQ(image.pixel(100, y), SlotRgb(CColorScheme::EndLine)) << y;
    for (int x = 101; x < 400; x += 11) EXPECT_EQ(image.pixel(x, 100), SlotRgb(CColorScheme::Background)) << x;
}

TEST_F(ViewZoomTest, CommandsZoomEachAxisAndDefaultRefitsBoth)
{
    auto shown = Show(44100, 2);
    CSoundView& view = shown->View();
    // A reference and not a copy: the loop below reads it after each command and needs the ranges
    // of that moment.
    const CViewGeometry& g = view.Geometry();
    ASSERT_EQ(g.level.range, 100);
    struct Step {
        int id;
        int timeRange, levelRange;
    };
    // Each command moves its own axis and leaves the other as it was. Time doubles and halves,
    // level goes 100, 150, 225 and back to 150, and the full zooms end at 4000 rows and 44100
    // columns. Default then returns both to the fitted 400 and 100.
    for (const Step s : {Step{ID_ZOOM_TIME_IN, 800, 100}, Step{ID_ZOOM_TIME_IN, 1600, 100}, Step{ID_ZOOM_TIME_OUT, 800, 100},
                         Step{ID_ZOOM_LEVEL_IN, 800, 150}, Step{ID_ZOOM_LEVEL_IN, 800, 225}, Step{ID_ZOOM_LEVEL_OUT, 800, 150},
                         Step{ID_ZOOM_LEVEL_IN_FULL, 800, 4000}, Step{ID_ZOOM_TIME_IN_FULL, 44100, 4000},
                         Step{ID_ZOOM_DEFAULT, 400, 100}}) {
        ASSERT_TRUE(shown->Command(s.id)) << s.id;
        EXPECT_EQ(g.time.range, s.timeRange) << s.id;
        EXPECT_EQ(g.level.range, s.levelRange) << s.id;
    }
    // The scroll bar holds what the geometry holds.
    view.ZoomTimeIn();
    // Otherwise the next move of the bar would start from a stale position.
    EXPECT_EQ(view.TimeScrollBar()->maximum(), g.time.MaxPos());
    EXPECT_EQ(view.TimeScrollBar()->value(), g.time.pos);
}

TEST_F(ViewZoomTest, ZoomInSelectionFitsTheSelectionAndIgnoresAnEmptyOne)
{
    auto shown = Show(44100);
    CSoundView& view = shown->View();
    shown->Command(ID_ZOOM_SELECTION);
    EXPECT_EQ(view.Geometry().time.range, 400) << "no selection, no zoom";
    // The ends are given in reverse on purpose: the view must put them in order, since the
    // geometry refuses a range that runs backwards. The zoom is then that of 1000…2000, with a
    // range of 400 × 44100 ÷ 1000 = 17640.
    view.SetSelection(2000, 1000);
    shown->Command(ID_ZOOM_SELECTION);
    EXPECT_EQ(view.Geometry().time.range, 17640);
    EXPECT_EQ(view.FrameOfColumn(0), 1000);
    EXPECT_EQ(view.FrameOfColumn(400), 2000);
}

TEST_F(ViewZoomTest, ScrollBarStepsAreOneAndTenPixels)
{
    auto shown = Show(44100);
    CSoundView& view = shown->View();
    // One tenth of the sound fills the page, so the range is 4000 and the largest position 3600.
    view.ZoomTimeToRange(0, 4410);
    QScrollBar* bar = view.TimeScrollBar();
    struct Step {
        QAbstractSlider::SliderAction action;
        int pos;
    };
    // Each step goes on from the last: 0, 1, 11, 21, 20, 10. At either end a further page step
    // must leave the position where it is.
    for (const Step s : {Step{QAbstractSlider::SliderSingleStepAdd, 1}, Step{QAbstractSlider::SliderPageStepAdd, 11},
                         Step{QAbstractSlider::SliderPageStepAdd, 21}, Step{QAbstractSlider::SliderSingleStepSub, 20},
                         Step{QAbstractSlider::SliderPageStepSub, 10}, Step{QAbstractSlider::SliderToMaximum, 3600},
                         Step{QAbstractSlider::SliderPageStepAdd, 3600}, Step{QAbstractSlider::SliderToMinimum, 0},
                         Step{QAbstractSlider::SliderPageStepSub, 0}}) {
        bar->triggerAction(s.action);
        EXPECT_EQ(view.Geometry().time.pos, s.pos) << s.action;
    }
}

TEST_F(ViewZoomTest, ResizingScalesTheStripAndKeepsAWholeSoundWhole)
{
    auto shown = Show(44100);
    CSoundView& view = shown->View();
    view.resize(800, view.height());
    EXPECT_EQ(view.WaveWidth(), 800);
    // The whole sound was visible before, so the strip grows with the area from 400 to 800 columns
    // and does not leave half of it empty.
    EXPECT_EQ(view.Geometry().time.range, 800) << "everything still visible";
    view.ZoomTimeIn();
    const int range = view.Geometry().time.range;
    view.resize(400, view.height());
    // Zoomed in, the strip keeps its proportion to the width: 1600 columns at a width of 800
    // become 800 at 400, so the page still shows half of the sound.
    EXPECT_EQ(view.Geometry().time.range, range / 2);
}

TEST_F(ViewZoomTest, ZoomButtonsZoomOnceOrTurnRoundInTheirCorner)
{
    auto shown = Show(44100, 2);
    CSoundView& view = shown->View();
    CZoomButton* time = view.TimeZoomButton();
    CZoomButton* level = view.LevelZoomButton();
    EXPECT_EQ(time->objectName(), "TimeZoom");
    EXPECT_EQ(level->objectName(), "LevelZoom");
    // Press and release go to the same point. The last argument holds the buttons still down after
    // the event, so it is empty for the release.
    auto click = [](QToolButton* b, QPoint at) {
        SendMouse(b, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(b, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    };
    click(time, {5, 5});
    EXPECT_EQ(view.Geometry().time.range, 800);
    // The key identifies the contents of the icon, so a different key later shows that the picture
    // was replaced.
    const qint64 inPicture = time->icon().cacheKey();
    // This point lies in the corner that turns the button round: the mode changes and the range
    // stays at 800.
    click(time, {18, 18});
    EXPECT_EQ(time->Mode(), 1);
    EXPECT_NE(time->icon().cacheKey(), inPicture) << "the picture shows the new direction";
    EXPECT_EQ(view.Geometry().time.range, 800) << "turning round does not zoom";
    // The same height as the corner but further left, so the click zooms, now outward. Both
    // coordinates decide what counts as the corner.
    click(time, {14, 20});
    EXPECT_EQ(view.Geometry().time.range, 400);
    click(level, {3, 10});
    EXPECT_EQ(view.Geometry().level.range, 150);
    // Turning the level button round must not zoom either; if it did, the next click would not
    // bring 150 back to the fitted 100.
    click(level, {15, 15});
    click(level, {3, 10});
    EXPECT_EQ(view.Geometry().level.range, 100);
}

TEST_F(ViewZoomTest, DraggingFromTheZoomerZoomsStepByStep)
{
    auto shown = Show(44100, 1);
    CSoundView& view = shown->View();
    QToolButton* zoomer = view.Zoomer();
    const QPoint start(10, 10);
    // Each drag begins with a new press at (10, 10), so distances count from there again and not
    // from where the last drag ended. The path must hold at least one point, since the release
    // happens at its last.
    auto drag = [&](std::vector<QPoint> path) {
        SendMouse(zoomer, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // A move event has no button of its own; the left button appears among those held down,
        // which is what marks it as a drag.
        for (const QPoint& p : path) SendMouse(zoomer, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        SendMouse(zoomer, QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
    };
    // Right by 5 pixels at a time: time zoom in, once per 5 pixels.
    drag({{13, 10}, {15, 10}, {20, 10}, {25, 10}});
    EXPECT_EQ(view.Geometry().time.range, 3200);
    // Left: out again.
    drag({{5, 10}, {0, 10}});
    EXPECT_EQ(view.Geometry().time.range, 800);
    // Down by 2 pixels at a time: level zoom in; up: out.
    drag({{10, 12}, {10, 14}, {10, 15}});
    EXPECT_EQ(view.Geometry().level.range, 450);
    // Two rows up from the new press make one step out: 450 ÷ 1.5 = 300.
    drag({{10, 8}});
    EXPECT_EQ(view.Geometry().level.range, 300);
}

// --- "User Defined Zoom" --------------------------------------------------------------------------

class UserZoomTest : public EditorTest {
protected:
    // Settings and file are in place before the editor starts, because the view is made while it
    // opens the file.
    CSoundView& Open(int frames)
    {
        WriteDisplayItems(settings, false, false, false);
        const std::string path = files / "zoom.wav";
        WriteWav(path, 1, 44100, frames, "(f * 37) % 20000 - 10000");
        Start({QString::fromStdString(path)});
        return *Child()->GetView();
    }
    // A missing control is reported with its name, which tells more than the failure that follows.
    // It is an EXPECT because gtest allows ASSERT only in functions that return void.
    template <typename T>
    static T* Find(QWidget* dialog, const char* name)
    {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Clicks the real button, so the dialog checks and applies its entries just as it does for the
    // user.
    static void Ok(QWidget* dialog) { Find<QDialogButtonBox>(dialog, "")->button(QDialogButtonBox::Ok)->click(); }
};

TEST_F(UserZoomTest, OpensWithTheSoundTheZoomAndTheVisibleEdges)
{
    CSoundView& view = Open(44100);
    view.ZoomTimeIn();
    // The facts are compared with the view itself, since the width of the editor's window is not
    // fixed here and neither are the edges.
    const UserZoomFacts facts = UserZoomFacts::Of(view);
    EXPECT_EQ(facts.frames, 44100);
    EXPECT_FLOAT_EQ(facts.timeZoom, 100.0f * view.Geometry().time.range / view.WaveWidth());
    EXPECT_EQ(facts.leftFrame, view.FrameOfColumn(0));
    EXPECT_EQ(facts.rightFrame, view.FrameOfColumn(view.WaveWidth()));
    // Set up before the command is sent: the dialog is modal, so Command does not return until
    // this function has closed it.
    modal.Expect([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "User Defined Zoom");
        EXPECT_EQ(Find<QLabel>(w, "SampleCount")->text(), "44100 Samples");
        EXPECT_EQ(Find<QLabel>(w, "Duration")->text(), "1.0000 Sec");
        QComboBox* time = Find<QComboBox>(w, "ZoomTime");
        QStringList items;
        for (int i = 0; i < time->count(); ++i) items << time->itemText(i);
        EXPECT_EQ(items, (QStringList{"100 %", "200 %", "250 %", "300 %", "400 %", "500 %", "600 %", "700 %", "800 %", "900 %",
                                      "1000 %", "2000 %", "3000 %", "4000 %", "5000 %"}));
        // The current zoom is shown with three decimals as free text, not as the list's entry "200
        // %", because a zoom need not match one of the presets.
        EXPECT_EQ(time->currentText(), "200.000 %");
        EXPECT_EQ(Find<QComboBox>(w, "ZoomLevel")->currentText(), "100.000 %");
        // Only the chosen group can be edited.
        EXPECT_TRUE(Find<QRadioButton>(w, "Percent")->isChecked());
        EXPECT_FALSE(Find<QLineEdit>(w, "StartSample")->isEnabled());
        // Choosing another group moves the right to edit with it; the percentages and the times
        // are both locked while samples are chosen.
        Find<QRadioButton>(w, "Sample")->click();
        EXPECT_FALSE(time->isEnabled());
        EXPECT_TRUE(Find<QLineEdit>(w, "StartSample")->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(w, "StartTime")->isEnabled());
        // Ends the modal loop without applying anything.
        static_cast<QDialog*>(w)->reject();
    });
    Command(ID_ZOOM_USER_DEFINE);
}

TEST_F(UserZoomTest, PresetPercentagesAppliedTwiceZoomFurtherBySameFactor)
{
    CSoundView& view = Open(441000);
    // The starting range is twice the width. The sound has ten times the usual frames, which
    // leaves room for the strip to grow to 16 widths before one frame per pixel stops it.
    view.ZoomTimeIn(); // 200 %
    const int w = view.WaveWidth();
    for (int round = 0; round < 2; ++round) {
        const int before = view.Geometry().time.range;
        const int levelBefore = view.Geometry().level.range;
        QString preset;
        modal.Expect([&preset](QWidget* d) {
            // Read inside the dialog and used after it has closed; the text left untouched is what
            // gets applied.
            preset = Find<QComboBox>(d, "ZoomTime")->currentText();
            Ok(d);
        });
        Command(ID_ZOOM_USER_DEFINE);
        double percent = 0;
        ASSERT_TRUE(CUserZoomDlg::ReadPercent(preset, percent)) << preset.toStdString();
        // The text has three decimals, so the percentage read back can differ slightly from the
        // exact one.
        EXPECT_NEAR(percent, 100.0 * before / w, 0.001);
        // The percentage multiplies the present range and does not set it: 2 widths at 200 %
        // become 4, and the second dialog opens with 400 %, which makes 16. The cast drops any
        // fraction of a column.
        EXPECT_EQ(view.Geometry().time.range, static_cast<int>(before * percent / 100)) << "round " << round;
        EXPECT_EQ(view.Geometry().level.range, levelBefore) << "100 % keeps the level";
    }
    EXPECT_EQ(view.Geometry().time.range, 16 * w);
}

TEST_F(UserZoomTest, PercentTextsAreReadUpToTheFirstBlankOrPercentSign)
{
    struct Case {
        const char* text;
        bool ok;
        double percent;
    };
    // A leading blank is skipped and the percent sign may be missing. Without any digits the text
    // is refused, and the value is then not looked at.
    for (const Case c : {Case{"250 %", true, 250}, Case{"333.5%", true, 333.5}, Case{" 75 % more", true, 75}, Case{"1000", true, 1000},
                         Case{"%", false, 0}, Case{"many", false, 0}}) {
        double p = 0;
        EXPECT_EQ(CUserZoomDlg::ReadPercent(c.text, p), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(p, c.percent) << c.text;
        }
    }
}

TEST_F(UserZoomTest, SampleAndTimeRangesZoomAndSpinInThousandsAndSeconds)
{
    CSoundView& view = Open(441000);
    modal.Expect([](QWidget* d) {
        Find<QRadioButton>(d, "Sample")->click();
        auto* spin = Find<CUpDownControl>(d, "StartSampleSpin");
        // Each step adds 1000 samples to the start, which opens at 0 because the whole sound is
        // visible.
        spin->Step(1);
        spin->Step(1);
        EXPECT_EQ(Find<QLineEdit>(d, "StartSample")->text(), "2000");
        Find<QLineEdit>(d, "EndSample")->setText("6000");
        Ok(d);
    });
    Command(ID_ZOOM_USER_DEFINE);
    // The edges land on the columns' frames: within a column of the range.
    const int column = view.Geometry().FramesPerPixel() + 1;
    EXPECT_NEAR(view.FrameOfColumn(0), 2000, column);
    EXPECT_NEAR(view.FrameOfColumn(view.WaveWidth()), 6000, column);

    modal.Expect([](QWidget* d) {
        Find<QRadioButton>(d, "Time")->click();
        // The dialog now opens at the edge left by the first zoom, near frame 2000, so the start
        // is set to 0 before the step of one second is tried.
        Find<CUpDownControl>(d, "StartTimeSpin")->SetPosition(0);
        Find<CUpDownControl>(d, "StartTimeSpin")->Step(1);
        EXPECT_EQ(Find<QLineEdit>(d, "StartTime")->text(), "1.000");
        Find<QLineEdit>(d, "EndTime")->setText("3.5");
        Ok(d);
    });
    Command(ID_ZOOM_USER_DEFINE);
    // Worked out again, because the new page spans 2.5 s where the old one held 4000 frames, and
    // its columns are much wider.
    const int wide = view.Geometry().FramesPerPixel() + 1;
    EXPECT_NEAR(view.FrameOfColumn(0), 44100, wide);
    // 3.5 s × 44100 = 154350 frames.
    EXPECT_NEAR(view.FrameOfColumn(view.WaveWidth()), 154350, wide);
}

TEST_F(UserZoomTest, AnEntryOutsideItsRangeIsRefusedAndTheDialogStaysOpen)
{
    CSoundView& view = Open(44100);
    QString message;
    QDialog* dialog = nullptr;
    // The three expectations are met in order: the dialog, the message box on top of it, and the
    // same dialog once more. Its address is kept so that the third can tell that no new dialog was
    // opened.
    modal.Expect([&dialog](QWidget* d) {
        dialog = static_cast<QDialog*>(d);
        Find<QRadioButton>(d, "Sample")->click();
        // Above the limit of 2000000000 and also too large for a signed 32-bit integer, so the
        // entry must be refused and not wrapped round to a small number.
        Find<QLineEdit>(d, "EndSample")->setText("3000000000");
        // Later, from the event loop: the refusal opens a message box of its own.
        QTimer::singleShot(0, d, [d] { Ok(d); });
    });
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &message));
    modal.Expect([&dialog](QWidget* d) {
        EXPECT_EQ(d, dialog) << "the dialog is still open";
        // A range past the end of the sound closes the dialog and changes nothing.
        Find<QLineEdit>(d, "EndSample")->setText("50000");
        Ok(d);
    });
    Command(ID_ZOOM_USER_DEFINE);
    EXPECT_EQ(message, DialogFields::IntRangeMessage(0, 2000000000));
    // The wording is also spelled out, since the comparison above would pass for whatever text the
    // function builds.
    EXPECT_EQ(message, "Please enter an integer between 0 and 2000000000.");
    // Neither the refused entry nor the range past the end has moved the view from the whole
    // sound.
    EXPECT_EQ(view.Geometry().time.range, view.WaveWidth());
}

} // namespace
} // namespace velar::test
