// Markers in the waveform view: dropping, dragging, deleting and the double click between
// markers; how they are drawn (dotted line, tag, label and its fit rule, markers beyond the
// end); the "Marker" dialog with its three units.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/MainFrame.h"
#include "ui/dialogs/MarkerDialog.h"
#include "ui/view/MarkerPainter.h"
#include "ui/view/SoundView.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/view/ViewMarkerCommands.h"

namespace velar::test {
namespace {

// 5000 frames at 8000 Hz in a wave area of 400 × 200: 12.5 frames per column, so frame
// 12.5 × x is the first of column x (400 is column 32, 1000 column 80, 1200 column 96).
class MarkerViewTest : public ::testing::Test {
protected:
    // Builds a fresh sound and view for each test. The display settings are written before the
    // view is created, so it starts with them. The sound is silent, which keeps the lower part of
    // the wave area free for the label checks.
    void SetUp() override
    {
        WriteDisplayItems(settings, false, false, false);
        const std::string path = files / "markers.wav";
        WriteWav(path, 1, 8000, 5000, "0");
        // The bar and the marker strip take their height from the view, so both are added to leave
        // 200 rows for the wave.
        shown = std::make_unique<StandaloneView>(path, 400, 200 + CViewLayout::kBarHeight + CViewLayout::kMarkerStrip);
        // Every column number in these tests rests on this width: 5000 frames / 400 columns =
        // 12.5.
        ASSERT_EQ(View().WaveWidth(), 400);
    }
    CSoundView& View() { return shown->View(); }
    CDocSound& Sound() { return shown->Doc().Sound(); }
    // Two pixels below the strip's upper edge, where a press lands on a tag and not in the wave
    // area.
    int StripY() { return View().Layout().markerStrip.top() + 2; }

    // Members are destroyed in reverse order, so the view goes first, while its settings and its
    // file's folder still exist.
    UiSettings settings;
    TempDir files;
    std::unique_ptr<StandaloneView> shown;
};

TEST_F(MarkerViewTest, DropMarkerPutsNumberedMarkersAtTheCursor)
{
    for (int frame : {100, 2500, 4000}) {
        View().SetCursor(frame);
        ASSERT_TRUE(shown->Command(ID_EDIT_DROP_MARKER));
    }
    const auto& records = Sound().Markers().Records();
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].number, i + 1);
        EXPECT_EQ(records[i].text, "Marker ");
        EXPECT_EQ(records[i].regionLength, 0u);
    }
    EXPECT_EQ(records[1].position, 2500u);
    // The M key drops one too.
    View().SetCursor(50);
    // Leaves markers 1 and 3. Filling the gap would give the next one number 2, and counting would
    // give it 3, so a 4 shows that the numbering simply goes on.
    View().GetDocument().Sound().RemoveMarker(2);
    shown->Command(ID_EDIT_DROP_MARKER);
    // The new marker stands at frame 50, before the others, and is still the last record: the list
    // keeps the order of adding, not of position.
    EXPECT_EQ(Sound().Markers().Records().back().number, 4u) << "numbers are never given twice";
}

TEST_F(MarkerViewTest, DraggingATagMovesTheMarkerAndEndsItsRegion)
{
    Sound().AddMarker(1000, "Region", 600);
    Sound().AddMarker(3000, "Other", 0);
    View().InvalidateView();
    // Column 80 is frame 1000 and column 160 is frame 2000. The last point lies 30 pixels below
    // the strip's test row, which must not matter: once a tag is held, only the column counts.
    Drag(&View(), {80, StripY()}, {{120, StripY()}, {160, StripY() + 30}});
    const MarkerRecord* moved = Sound().Markers().Find(1);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->position, 2000u);
    // The record holds its place twice, and the two values have to move together.
    EXPECT_EQ(moved->sampleOffset, 2000u);
    EXPECT_EQ(moved->regionLength, 0u) << "a dragged marker is a plain one";
    EXPECT_EQ(moved->text, "Region");
    EXPECT_EQ(Sound().Markers().Find(2)->position, 3000u);
    // Beyond the ends the marker stops at the sound's ends.
    Drag(&View(), {160, StripY()}, {{-40, StripY()}});
    // Column -40 would be frame -500, which is held at 0.
    EXPECT_EQ(Sound().Markers().Find(1)->position, 0u);
    // Column 240 is the tag at frame 3000, and column 900 would be frame 11250. The marker stops
    // at 5000, one past the last frame, so the very end of the sound is a valid place.
    Drag(&View(), {240, StripY()}, {{900, StripY()}});
    EXPECT_EQ(Sound().Markers().Find(2)->position, 5000u);
    EXPECT_EQ(View().GetSelStart(), 0) << "dragging tags selects nothing";
}

TEST_F(MarkerViewTest, ShiftClickOnATagMovesTheNearerSelectionEdgeToTheMarker)
{
    Sound().AddMarker(1000, "", 0);
    Sound().AddMarker(4000, "", 0);
    View().SetSelection(2000, 3000);
    // Column 81 is one pixel beside the tag of frame 1000. The marker is 1000 frames from the
    // selection's start and 2000 from its end, so the start moves. It takes the marker's own
    // frame, not the 1012 of the column clicked.
    SendMouse(&View(), QEvent::MouseButtonPress, {81, StripY()}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(&View(), QEvent::MouseButtonRelease, {81, StripY()}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(View().GetSelStart(), 1000);
    // Column 318 is frame 3975, on the tag at column 320. Frame 4000 is 1000 from the end at 3000
    // and 3000 from the start, which is now 1000, so this time the end moves.
    SendMouse(&View(), QEvent::MouseButtonPress, {318, StripY()}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(View().GetSelEnd(), 4000);
    EXPECT_EQ(Sound().Markers().Find(2)->position, 4000u) << "Shift does not drag";
}

TEST_F(MarkerViewTest, ADoubleClickSelectsBetweenTheMarkersAroundIt)
{
    struct Case {
        const char* name;
        std::vector<int> markers;
        int column;
        int start, end;
    };
    // Column 80 is frame 1000, between 400 and 1200. Column 32 is frame 400 itself: a marker under
    // the click is the left edge, and the selection runs on to the next one. Where a side has no
    // marker, the sound's own end takes its place, so column 300, frame 3750, selects 1200 to
    // 5000.
    for (const Case& c : {Case{"between two", {400, 1200}, 80, 400, 1200}, Case{"no markers: everything", {}, 80, 0, 5000},
                          Case{"on a marker", {400, 1200}, 32, 400, 1200}, Case{"left of all", {400, 1200}, 10, 0, 400},
                          Case{"right of all", {400, 1200}, 300, 1200, 5000}, Case{"a marker at 0 counts for nothing", {0, 2500}, 80, 0, 2500}}) {
        // The cases share one view, so markers and selection are cleared before each.
        Sound().ClearMarkers();
        for (int m : c.markers) Sound().AddMarker(m, "", 0);
        View().SetSelection(0, 0);
        // A user's double click: press, release, double click, release.
        QTest::mouseDClick(&View(), Qt::LeftButton, Qt::NoModifier, {c.column, 100});
        EXPECT_EQ(View().GetSelStart(), c.start) << c.name;
        EXPECT_EQ(View().GetSelEnd(), c.end) << c.name;
    }
}

TEST_F(MarkerViewTest, DeleteAndEditActOnTheTagUnderTheLastRightClick)
{
    Sound().AddMarker(1000, "One", 0);
    Sound().AddMarker(2000, "Two", 0);
    // Stands in for a right click on the tag of marker 2. The commands act on this remembered
    // number.
    View().MarkerCommands().SetPopupMarker(true, 2);
    shown->Command(ID_MARKER_DELETE);
    ASSERT_EQ(Sound().Markers().Count(), 1);
    EXPECT_EQ(Sound().Markers().Records()[0].text, "One");
    // The remembered number 2 no longer exists. The command must not turn to the marker that is
    // left.
    shown->Command(ID_MARKER_DELETE);
    EXPECT_EQ(Sound().Markers().Count(), 1) << "the tag is gone: nothing more to delete";
    // Now no tag is remembered, as after a right click beside the tags, and the edit command
    // leaves the marker alone.
    View().MarkerCommands().SetPopupMarker(false, 0);
    shown->Command(ID_MARKER_EDIT);
    EXPECT_EQ(Sound().Markers().Records()[0].text, "One");
}

// --- drawing ----------------------------------------------------------------------------------------

TEST_F(MarkerViewTest, AMarkerShowsADottedLineATagAndItsLabel)
{
    Sound().AddMarker(1000, "Cue", 0); // column 80
    View().InvalidateView();
    const QImage wave = View().RenderWaveArea();
    const QRgb grid = SlotRgb(CColorScheme::Grid);
    int on = 0, off = 0;
    // A solid line would leave off at 0 and a missing one would leave on at 0, so both have to be
    // well above it. The scan ends at row 150 to stay clear of the label.
    for (int y = 0; y < 150; ++y) (wave.pixel(80, y) == grid ? on : off)++;
    EXPECT_GT(on, 30) << "a dotted line";
    EXPECT_GT(off, 30) << "a dotted line";
    // The label stands right of the line near the bottom, where the silent sound leaves the background.
    const QRgb background = SlotRgb(CColorScheme::Background);
    int label = 0;
    for (int x = 85; x < 160; ++x)
        for (int y = 180; y < 200; ++y) label += wave.pixel(x, y) != background;
    EXPECT_GT(label, 20);
    // The tag lies in the strip, outside the wave area, so the whole view is needed here.
    const QImage whole = View().grab().toImage();
    const QRect strip = View().Layout().markerStrip;
    EXPECT_EQ(whole.pixel(80, strip.top()), grid) << "the tag";
    EXPECT_EQ(whole.pixel(76, strip.top()), grid) << "the tag is ten pixels wide";
    EXPECT_EQ(whole.pixel(60, strip.top()), SlotRgb(CColorScheme::MarkerStripBackground));
}

TEST_F(MarkerViewTest, TheLabelIsTheTextAndThePositionInTheStatusFormat)
{
    Sound().AddMarker(4000, "Hook", 0);
    // Made once, before the format changes. The labels below follow each command, so the painter
    // has to read the format when it is asked for a label and not when it is built.
    const CMarkerPainter painter(Sound(), View().Geometry(), View().Layout(), View().Settings());
    const MarkerRecord& m = Sound().Markers().Records()[0];
    struct Case {
        int id;
        const char* label;
    };
    // Frame 4000 at 8000 Hz is half a second, written in each of the three formats.
    for (const Case c : {Case{ID_STATUS_FORMAT_SAMPLE, "Hook 4000"}, Case{ID_STATUS_FORMAT_TIME, "Hook 00:00:00.500"},
                         Case{ID_STATUS_FORMAT_SECOND, "Hook 0.500"}}) {
        shown->Command(c.id);
        EXPECT_EQ(painter.Label(m).toStdString(), c.label);
    }
}

TEST_F(MarkerViewTest, ALabelIsLeftOutWhenLessThanHalfOfItFits)
{
    Sound().AddMarker(4940, "A rather long marker text", 0); // column 395
    Sound().AddMarker(2500, "Mid", 0);                       // column 200
    View().InvalidateView();
    const QImage wave = View().RenderWaveArea();
    const QRgb background = SlotRgb(CColorScheme::Background);
    int nearEdge = 0;
    // Starts one column right of the line at 395. Only four columns are left there, far less than
    // half of the long text.
    for (int x = 396; x < 400; ++x)
        for (int y = 180; y < 200; ++y) nearEdge += wave.pixel(x, y) != background;
    EXPECT_EQ(nearEdge, 0);
    int mid = 0;
    for (int x = 205; x < 240; ++x)
        for (int y = 180; y < 200; ++y) mid += wave.pixel(x, y) != background;
    // The marker in the middle shows that labels are drawn at all. Without it, the empty edge
    // above would also pass if no label were ever painted.
    EXPECT_GT(mid, 10);
}

TEST_F(MarkerViewTest, AMarkerBeyondTheEndIsSkippedAndTheOnesAfterItShow)
{
    MarkerRecord far;
    far.number = 9;
    far.position = far.sampleOffset = 90000;
    Sound().AddMarker(400, "", 0);
    // Goes straight into the list with its position of 90000 in a sound of 5000 frames. It stands
    // between the two ordinary markers, so a loop that stopped at it instead of passing over it
    // would lose the one at 1200.
    Sound().Markers().Append(far);
    Sound().AddMarker(1200, "", 0);
    View().InvalidateView();
    const std::vector<MarkerTag> tags = View().MarkerTags();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].frame, 400);
    EXPECT_EQ(tags[1].frame, 1200);
    EXPECT_EQ(tags[1].x, 96);
    const QImage wave = View().RenderWaveArea();
    int line = 0;
    // Column 96 is frame 1200. The line is dotted, so only some of the 150 rows have its colour.
    for (int y = 0; y < 150; ++y) line += wave.pixel(96, y) == SlotRgb(CColorScheme::Grid);
    EXPECT_GT(line, 20) << "the marker after the one beyond the end is drawn";
}

TEST_F(MarkerViewTest, OnlyMarkersInTheVisiblePartHaveTags)
{
    Sound().AddMarker(100, "", 0);
    Sound().AddMarker(4000, "", 0);
    View().ZoomTimeToRange(0, 1000);
    const std::vector<MarkerTag> tags = View().MarkerTags();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].frame, 100);
    MarkerTag hit;
    // The tag is ten pixels wide around its line: 4 to the side still hits it and 6 misses. The
    // column comes from the tag itself, so the test does not depend on how the zoom rounds.
    EXPECT_TRUE(View().MarkerTagAt(tags[0].x + 4, hit));
    EXPECT_FALSE(View().MarkerTagAt(tags[0].x + 6, hit));
}

// --- the "Marker" dialog ------------------------------------------------------------------------------

TEST(MarkerDialog, LocationsInEachUnitNameFramesWithinTheSound)
{
    // One second of sound: 8000 frames, a duration of 1.0 and a rate of 8000. A second and the
    // whole sound are therefore both 8000 frames.
    const MarkerDialogSound sound{8000, 1.0, 8000};
    struct Case {
        int unit;
        const char* text;
        bool ok;
        int frame;
    };
    // The end itself is allowed, so 8000 is accepted and 8001 is not. Samples have to be whole
    // numbers, which rules out 12.5. Seconds are multiplied by the rate: 0.25 × 8000 = 2000. A
    // time without colons is read as seconds, so "0.5" gives 4000.
    for (const Case c : {Case{CMarkerDlg::Samples, "2000", true, 2000}, Case{CMarkerDlg::Samples, "8000", true, 8000},
                         Case{CMarkerDlg::Samples, "8001", false, 0}, Case{CMarkerDlg::Samples, "-1", false, 0},
                         Case{CMarkerDlg::Samples, "12.5", false, 0}, Case{CMarkerDlg::Seconds, "0.25", true, 2000},
                         Case{CMarkerDlg::Seconds, "1.0", true, 8000}, Case{CMarkerDlg::Seconds, "1.5", false, 0},
                         Case{CMarkerDlg::Time, "00:00:00.250", true, 2000}, Case{CMarkerDlg::Time, "00:00:01.000", true, 8000},
                         Case{CMarkerDlg::Time, "00:00:02.000", false, 0}, Case{CMarkerDlg::Time, "0.5", true, 4000},
                         Case{CMarkerDlg::Time, "ab:cd", false, 0}}) {
        // Starts at a value no case expects, so a call that reports success without setting the
        // frame is noticed.
        int frame = -1;
        EXPECT_EQ(CMarkerDlg::LocationFrame(c.unit, c.text, sound, frame), c.ok) << c.unit << " " << c.text;
        // After a failure the frame is not compared: its value then means nothing to the test.
        if (c.ok) {
            EXPECT_EQ(frame, c.frame) << c.unit << " " << c.text;
        }
    }
    // 75.5 seconds are one minute and 15.5 seconds. The sound is 80 seconds long here, so that the
    // location lies within it.
    EXPECT_EQ(CMarkerDlg::LocationOf(CMarkerDlg::Time, 8000 * 75.5, {8000 * 80, 80, 8000}), "00:01:15.500");
}

TEST(MarkerDialog, ArrowsStepAndAnotherUnitRewritesTheLocation)
{
    const MarkerDialogSound sound{8000, 1.0, 8000};
    CMarkerDlg dialog("Marker ", 2000, CMarkerDlg::Samples, sound);
    auto* location = dialog.findChild<QLineEdit*>("Location");
    auto* spin = dialog.findChild<CUpDownControl*>("LocationSpin");
    auto* type = dialog.findChild<QComboBox*>("Type");
    ASSERT_TRUE(location && spin && type);
    EXPECT_EQ(type->itemText(1), "Second ");
    EXPECT_EQ(location->text(), "2000");
    spin->Step(1);
    EXPECT_EQ(location->text(), "2001");
    spin->Step(-1);
    spin->Step(-1);
    EXPECT_EQ(location->text(), "1999");
    // 1999 / 8000 is 0.249875, which three decimals round to 0.250.
    type->setCurrentIndex(CMarkerDlg::Seconds);
    EXPECT_EQ(location->text(), "0.250");
    // In seconds a step is a hundredth, where in samples it was one frame.
    spin->Step(1);
    EXPECT_EQ(location->text(), "0.260");
    type->setCurrentIndex(CMarkerDlg::Time);
    EXPECT_EQ(location->text(), "00:00:00.260");
    location->setText("00:00:00.995");
    // 0.995 + 0.01 would be 1.005, past the one second of sound, so the first step stops at 1.000
    // and the second changes nothing.
    spin->Step(1);
    spin->Step(1);
    EXPECT_EQ(location->text(), "00:00:01.000") << "not beyond the duration";
    type->setCurrentIndex(CMarkerDlg::Samples);
    EXPECT_EQ(location->text(), "8000");
    location->setText("5");
    // Seven steps down from 5 would reach -2.
    for (int i = 0; i < 7; ++i) spin->Step(-1);
    EXPECT_EQ(location->text(), "0") << "not below 0";
}

// Runs the Marker dialog inside the whole editor, where the menu commands open it modally. Each
// test opens one sound, queues an Answer and then gives the command.
class MarkerDialogEditorTest : public EditorTest {
protected:
    // Opens one second of sound, 8000 frames at 8000 Hz, so locations above 8000 samples or 1
    // second lie outside it. The view belongs to the child window, and the reference is good only
    // while that window is open.
    CSoundView& Open()
    {
        const std::string path = files / "dialog.wav";
        WriteWav(path, 1, 8000, 8000, "f % 50");
        Start({QString::fromStdString(path)});
        return *Child()->GetView();
    }
    // Makes a callback that fills in the dialog and presses OK or Cancel. A null name or location
    // leaves that field as the dialog set it. The callback keeps the pointers, not copies of the
    // texts, so these have to live until the dialog has run; string literals do.
    static ModalDriver::Answer Answer(const char* name, const char* location, int unit, bool ok = true)
    {
        return [=](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Marker");
            if (name) w->findChild<QLineEdit*>("Name")->setText(QString::fromUtf8(name));
            // The unit comes before the location, because changing it rewrites the location field:
            // a text entered earlier would be converted or replaced.
            w->findChild<QComboBox*>("Type")->setCurrentIndex(unit);
            if (location) w->findChild<QLineEdit*>("Location")->setText(QString::fromLatin1(location));
            auto* buttons = w->findChild<QDialogButtonBox*>();
            // Clicks the real button, so that whatever the dialog does on OK or Cancel runs as it
            // does for a user.
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        };
    }
};

// Counts the paints of a widget: a window that is not asked to repaint goes on showing the
// markers as they were, though a fresh rendering of it would be right.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison is a bool and adds 1 for a paint event and 0 for any other.
        paints += event->type() == QEvent::Paint;
        // False passes the event on. True would swallow it and the widget would no longer paint.
        return false;
    }
};

TEST_F(MarkerDialogEditorTest, EveryWindowOfTheSoundShowsItsMarkers)
{
    CSoundView& first = Open();
    Command(ID_WINDOW_NEW);
    CSoundView& second = *Child()->GetView();
    ASSERT_NE(&second, &first);
    // Side by side, both windows are exposed. One hidden behind the other might get no paint event
    // however correctly it was told to update.
    Frame().Commands().Action(ID_WINDOW_TILE)->trigger();
    Settle();
    ASSERT_TRUE(first.isVisible() && second.isVisible());
    PaintCounter firstPaints(&first), secondPaints(&second);
    struct Step {
        const char* name;
        CSoundView* in;
        std::function<void()> act;
    };
    // Serves for the drag, which happens in the first view.
    const int y = first.Layout().markerStrip.top() + 2;
    // One change is made in each window, and both windows have to repaint after either. Columns
    // are worked out from frames, because the width of a tiled window is not fixed.
    for (const Step& s : {Step{"drop", &second,
                               [&] {
                                   second.SetCursor(4000);
                                   ASSERT_TRUE(second.Execute(ID_EDIT_DROP_MARKER));
                               }},
                          Step{"drag", &first, [&] { Drag(&first, {first.ColumnOfFrame(4000), y}, {{first.ColumnOfFrame(6000), y}}); }}}) {
        Settle();
        // Set to zero only after Settle, so that paints still waiting from the step before are not
        // counted for this one.
        firstPaints.paints = secondPaints.paints = 0;
        s.act();
        // A requested repaint arrives as a later event, so it has to be let through before the
        // counts are read.
        Settle();
        EXPECT_GT(firstPaints.paints, 0) << s.name;
        EXPECT_GT(secondPaints.paints, 0) << s.name;
    }
    ASSERT_EQ(first.GetDocument().Sound().Markers().Records().size(), 1u);
    // A column covers several frames, so the drag may not land exactly on 6000. Beyond 5000 is
    // enough to show that the marker left 4000.
    EXPECT_GT(first.GetDocument().Sound().Markers().Records()[0].position, 5000u) << "dragged";
}

TEST_F(MarkerDialogEditorTest, AddTakesTheLocationInEveryUnit)
{
    CSoundView& view = Open();
    CDocSound& sound = view.GetDocument().Sound();
    struct Case {
        const char* location;
        int unit;
        bool added;
        uint32_t position;
    };
    // The first three name frames 2000, 0.5 × 8000 = 4000 and 0.75 × 8000 = 6000. The fourth is
    // beyond the end and the fifth is no number: both are confirmed with OK and still add nothing.
    for (const Case c : {Case{"2000", CMarkerDlg::Samples, true, 2000}, Case{"0.5", CMarkerDlg::Seconds, true, 4000},
                         Case{"00:00:00.750", CMarkerDlg::Time, true, 6000}, Case{"9000", CMarkerDlg::Samples, false, 0},
                         Case{"later", CMarkerDlg::Seconds, false, 0}}) {
        // Markers pile up from case to case, so each one is measured against the count before it.
        const int before = sound.Markers().Count();
        modal.Expect(Answer("Cue", c.location, c.unit));
        Command(ID_MARKER_ADD);
        ASSERT_EQ(sound.Markers().Count(), before + (c.added ? 1 : 0)) << c.location;
        if (c.added) {
            EXPECT_EQ(sound.Markers().Records().back().position, c.position) << c.location;
            EXPECT_EQ(sound.Markers().Records().back().text, "Cue");
        }
        // Also checked after a refused location: the unit is remembered even if no marker was
        // added.
        EXPECT_EQ(view.MarkerCommands().Unit(), c.unit) << "the unit is kept";
    }
    // The next dialog opens in the unit used last, on the cursor, named "Marker ".
    view.SetCursor(800);
    modal.Expect([](QWidget* w) {
        EXPECT_EQ(w->findChild<QComboBox*>("Type")->currentIndex(), CMarkerDlg::Seconds);
        // The last case left the unit at seconds, and the cursor's frame 800 / 8000 is 0.100.
        EXPECT_EQ(w->findChild<QLineEdit*>("Location")->text(), "0.100");
        EXPECT_EQ(w->findChild<QLineEdit*>("Name")->text(), "Marker ");
        static_cast<QDialog*>(w)->reject();
    });
    Command(ID_MARKER_ADD);
}

TEST_F(MarkerDialogEditorTest, EditRenamesAndMovesTheMarkerUnderTheTag)
{
    CSoundView& view = Open();
    CDocSound& sound = view.GetDocument().Sound();
    sound.AddMarker(1000, "Old", 300);
    sound.AddMarker(3000, "Other", 0);
    // Set once for all three edits below, which act on marker 1 each time.
    view.MarkerCommands().SetPopupMarker(true, 1);
    modal.Expect([](QWidget* w) {
        EXPECT_EQ(w->findChild<QLineEdit*>("Name")->text(), "Old");
        EXPECT_EQ(w->findChild<QLineEdit*>("Location")->text(), "1000");
        // Answer returns a callback, which is called here at once, after the fields have been
        // checked as the dialog filled them.
        Answer("New", "00:00:00.500", CMarkerDlg::Time)(w);
    });
    Command(ID_MARKER_EDIT);
    const MarkerRecord* m = sound.Markers().Find(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text, "New");
    EXPECT_EQ(m->position, 4000u) << "a time moves the marker like seconds do";
    EXPECT_EQ(m->regionLength, 300u) << "editing keeps the region";
    // A location outside the sound renames only.
    modal.Expect(Answer("Newer", "99", CMarkerDlg::Seconds));
    // 99 seconds lie far outside the one second of sound, so the position stays at 4000 while the
    // new name is taken.
    Command(ID_MARKER_EDIT);
    EXPECT_EQ(sound.Markers().Find(1)->text, "Newer");
    EXPECT_EQ(sound.Markers().Find(1)->position, 4000u);
    // Cancel changes nothing.
    modal.Expect(Answer("Ignored", "10", CMarkerDlg::Samples, false));
    Command(ID_MARKER_EDIT);
    EXPECT_EQ(sound.Markers().Find(1)->text, "Newer");
}

TEST_F(MarkerDialogEditorTest, TheStripMenuDeletesTheTagItWasOpenedOn)
{
    CSoundView& view = Open();
    CDocSound& sound = view.GetDocument().Sound();
    // The places are given as columns and turned into frames, so the tags stand at 60 and 200
    // whatever the width of the window.
    sound.AddMarker(view.FrameOfColumn(60), "First", 0);
    sound.AddMarker(view.FrameOfColumn(200), "Second", 0);
    view.InvalidateView();
    const QPoint at(200, view.Layout().markerStrip.top() + 3);
    SendMouse(&view, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Settle();
    QMenu* menu = nullptr;
    // The press has returned with the menu still open, so it can be found as the visible one among
    // the view's menus.
    for (QMenu* m : view.findChildren<QMenu*>())
        if (m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
        if (a->text() == "Delete") a->trigger();
    Settle();
    ASSERT_EQ(sound.Markers().Count(), 1);
    EXPECT_EQ(sound.Markers().Records()[0].text, "First");
    // Triggering an action from code does not close its menu as a click would, so it is closed by
    // hand.
    menu->close();
}

} // namespace
} // namespace velar::test
