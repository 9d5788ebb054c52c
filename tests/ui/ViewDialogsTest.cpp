// The view's number dialogs: "Go to Cursor" and the selection dialog "선택" that the
// system-defined 3D dialog opens.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/dialogs/GotoCursorDialog.h"
#include "ui/dialogs/SelectionDialog.h"
#include "ui/view/SoundView.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/view/ViewCursorCommands.h"

namespace velar::test {
namespace {

// --- "Go to Cursor" ------------------------------------------------------------------------------

TEST(GotoCursorDialog, TheTypedPositionNamesAFrameWithinTheSound)
{
    // The frame is compared only when ok is true; refused texts carry 0 as a filler.
    struct Case {
        int type;
        const char* text;
        bool ok;
        int frame;
    };
    // Two seconds at 8000 Hz.
    for (const Case c : {Case{CGotoCursorDlg::Samples, "3000", true, 3000}, Case{CGotoCursorDlg::Samples, "16000", true, 16000},
                         Case{CGotoCursorDlg::Samples, "16001", false, 0}, Case{CGotoCursorDlg::Samples, "1e3", false, 0},
                         Case{CGotoCursorDlg::Seconds, "0.5", true, 4000}, Case{CGotoCursorDlg::Seconds, "1.99999", true, 15999},
                         Case{CGotoCursorDlg::Seconds, "2.5", false, 0}, Case{CGotoCursorDlg::Seconds, "-1", false, 0}}) {
        CGotoCursorDlg dialog(16000, 8000, 2.0, 0, c.type);
        dialog.findChild<QLineEdit*>("Position")->setText(c.text);
        int frame = -1;
        EXPECT_EQ(dialog.Frame(frame), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(frame, c.frame) << c.text;
        }
    }
}

TEST(GotoCursorDialog, OpensOnTheCursorAndSpinsByThousandsOrSeconds)
{
    CGotoCursorDlg dialog(16000, 8000, 2.0, 12345, CGotoCursorDlg::Samples);
    EXPECT_EQ(dialog.windowTitle(), "Go to Cursor");
    auto* position = dialog.findChild<QLineEdit*>("Position");
    auto* spin = dialog.findChild<CUpDownControl*>("PositionSpin");
    auto* type = dialog.findChild<QComboBox*>("PositionType");
    ASSERT_TRUE(position && spin && type);
    EXPECT_EQ(type->itemText(0), "Sample");
    EXPECT_EQ(type->itemText(1), "Time ( Second )");
    EXPECT_EQ(position->text(), "12345");
    // The spin counts in thousands of frames: 12345 gives 12, and its upper limit is 16000 ÷ 1000
    // + 1 = 17. A step therefore lands on a round thousand, 13000, and drops the odd 345.
    EXPECT_EQ(spin->Position(), 12);
    EXPECT_EQ(spin->High(), 17);
    spin->Step(1);
    EXPECT_EQ(position->text(), "13000");
    // Six more steps run past 16 thousands, and the text is held at the 16000 frames of the sound.
    for (int i = 0; i < 6; ++i) spin->Step(1);
    EXPECT_EQ(position->text(), "16000") << "not beyond the sound";
    // Changing the type converts the position already entered: 16000 ÷ 8000 = 2.000 seconds.
    type->setCurrentIndex(CGotoCursorDlg::Seconds);
    EXPECT_EQ(position->text(), "2.000");
    // In seconds one step is one whole second, counted from the spin's own position, so resetting
    // it to 0 makes the next step show 1.000.
    spin->SetPosition(0);
    spin->Step(1);
    EXPECT_EQ(position->text(), "1.000");
    spin->Step(1);
    spin->Step(1);
    EXPECT_EQ(position->text(), "2.000") << "not beyond the duration";
}

class GotoCursorTest : public EditorTest {
protected:
    // Writes two seconds of mono sound before starting the editor, which opens it as a
    // command-line file. The returned view belongs to the running editor and is gone after a
    // Restart.
    CSoundView& Open()
    {
        const std::string path = files / "goto.wav";
        WriteWav(path, 1, 8000, 16000, "f % 300");
        Start({QString::fromStdString(path)});
        return *Child()->GetView();
    }
    // Builds an answer that fills in the dialog and presses OK. The type is chosen before the
    // text, because changing the type rewrites the position field. The lambda keeps only the
    // pointer to the text and runs later, so pass a string literal.
    static ModalDriver::Answer Answer(int type, const char* text)
    {
        return [=](QWidget* w) {
            w->findChild<QComboBox*>("PositionType")->setCurrentIndex(type);
            w->findChild<QLineEdit*>("Position")->setText(QString::fromLatin1(text));
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
    }
};

TEST_F(GotoCursorTest, MovesTheCursorAndScrollsItToTheLeftEdge)
{
    CSoundView& view = Open();
    // At full zoom the sound is meant to be wider than the window, so there is something to
    // scroll.
    view.ZoomTimeInFull();
    view.SetSelection(100, 200);
    modal.Expect(Answer(CGotoCursorDlg::Samples, "9000"));
    Command(ID_GOTO_CURSOR);
    EXPECT_EQ(view.GetCursor(), 9000);
    // The cursor reaches the left edge only if enough sound follows it to fill the window;
    // otherwise scrolling stops at MaxPos.
    EXPECT_EQ(view.Geometry().time.pos, std::min(9000, view.Geometry().time.MaxPos()));
    EXPECT_EQ(view.GetSelStart(), 100) << "the selection stays";

    // 0.25 × 8000 = frame 2000, which also leaves Seconds as the remembered type for the third
    // dialog.
    modal.Expect(Answer(CGotoCursorDlg::Seconds, "0.25"));
    Command(ID_GOTO_CURSOR);
    EXPECT_EQ(view.GetCursor(), 2000);
    EXPECT_EQ(view.Geometry().time.pos, 2000);
    EXPECT_EQ(view.CursorCommands().GoToType(), CGotoCursorDlg::Seconds);

    // Out of range: nothing changes; the type used last opens the next dialog.
    modal.Expect([](QWidget* w) {
        EXPECT_EQ(w->findChild<QComboBox*>("PositionType")->currentIndex(), CGotoCursorDlg::Seconds);
        EXPECT_EQ(w->findChild<QLineEdit*>("Position")->text(), "0.250");
        // Builds the usual answer and runs it at once on this window. Seven seconds would be frame
        // 56000, beyond the 16000 of the sound.
        Answer(CGotoCursorDlg::Seconds, "7")(w);
    });
    Command(ID_GOTO_CURSOR);
    EXPECT_EQ(view.GetCursor(), 2000);
}

// --- the selection dialog ----------------------------------------------------------------------------

// 2.9875 seconds at 8000 Hz (23900 frames); channel 0 is silent at every 1000th frame.
class SelectionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The display items are written before the view is created, so it starts with both rulers
        // and the centre line switched off.
        WriteDisplayItems(settings, false, false, false);
        const std::string path = files / "select.wav";
        // Values between the zeros run from 1000 to 1006, so no other frame can pass for silence.
        // The length is not a whole number of seconds, which gives the snapping tests an end that
        // cannot be rounded up.
        WriteWav(path, 2, 8000, 23900, "0 if f % 1000 == 0 else 1000 + f % 7");
        shown = std::make_unique<StandaloneView>(path, 400, 240);
    }
    CSoundView& View() { return shown->View(); }
    // Fields are found by control number: 1187 is the start, 1021 the end and 1011 the length. A
    // wrong number gives a null pointer here, not a failed check.
    static QString FieldText(QWidget* d, int id) { return d->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id))->text(); }
    UiSettings settings;
    TempDir files;
    // Declared last and so destroyed first, while the settings and the sound's folder still exist.
    std::unique_ptr<StandaloneView> shown;
};

TEST_F(SelectionDialogTest, OpensOnTheSelectionOrTheWholeSound)
{
    {
        CSelectionDlg dialog(View());
        EXPECT_EQ(dialog.windowTitle(), "선택");
        EXPECT_EQ(dialog.Start(), 0);
        EXPECT_EQ(dialog.End(), 23900) << "an empty selection means the whole sound";
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
        for (const char* text : {"입력 포맷", "시작", "끝", "길이"}) EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
        for (const char* text : {"재생", "Snap Zero", "Snap Time", "도움말", "확인", "취소"}) {
            bool found = false;
            for (QPushButton* b : dialog.findChildren<QPushButton*>()) found |= b->text() == QString::fromUtf8(text);
            EXPECT_TRUE(found) << text;
        }
        auto* format = dialog.findChild<QComboBox*>("combo1028");
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->currentIndex(), 0);
        EXPECT_EQ(format->itemText(0), "Sample");
        EXPECT_EQ(format->itemText(1), "Second");
        EXPECT_EQ(format->itemText(2), "Time");
        // These spins hold no value of their own: they rest at 0 between -1 and 1 and report only
        // the direction of a step.
        for (const char* spin : {"spin1188", "spin1190"}) {
            auto* s = dialog.findChild<CUpDownControl*>(spin);
            ASSERT_NE(s, nullptr) << spin;
            EXPECT_EQ(s->Low(), -1);
            EXPECT_EQ(s->High(), 1);
            EXPECT_EQ(s->Position(), 0);
        }
    }
    // The dialog takes the selection when it is constructed, so a second one is needed to see this
    // change. The end is exclusive: 10000 - 4000 = 6000 frames.
    View().SetSelection(4000, 10000);
    CSelectionDlg dialog(View());
    EXPECT_EQ(dialog.Start(), 4000);
    EXPECT_EQ(dialog.End(), 10000);
    EXPECT_EQ(dialog.Length(), 6000);
}

TEST_F(SelectionDialogTest, EachFormatShowsItsOwnDisplay)
{
    View().SetSelection(4000, 20500);
    CSelectionDlg dialog(View());
    struct Case {
        int format;
        const char *start, *end, *length;
    };
    // 20500 ÷ 8000 = 2.5625 and 16500 ÷ 8000 = 2.0625 both lie halfway between two thousandths,
    // and the lower one is shown.
    for (const Case c : {Case{CSelectionDlg::Samples, "4000", "20500", "16500"},
                         Case{CSelectionDlg::Seconds, "0.500", "2.562", "2.062"},
                         Case{CSelectionDlg::Time, "00:00:00.500", "00:00:02.562", "00:00:02.062"}}) {
        dialog.SetFormat(c.format);
        EXPECT_EQ(FieldText(&dialog, 1187), c.start) << c.format;
        EXPECT_EQ(FieldText(&dialog, 1021), c.end) << c.format;
        EXPECT_EQ(FieldText(&dialog, 1011), c.length) << c.format;
    }
    // 604000 ÷ 8000 = 75.5 seconds, which carries into the minutes field.
    EXPECT_EQ(CSelectionDlg::Text(CSelectionDlg::Time, 604000, 8000), "00:01:15.500");
}

TEST_F(SelectionDialogTest, SpinStepsMoveStartAndEndWithinTheirLimits)
{
    View().SetSelection(4000, 10000);
    CSelectionDlg dialog(View());
    struct Step {
        int format;
        bool start;
        int delta;
        int wantStart, wantEnd;
    };
    // Sample: 1 frame; the time formats: start by 8000 ÷ 100 = 80, end by 8000 ÷ 1000 = 8 frames.
    for (const Step s : {Step{CSelectionDlg::Samples, true, 1, 4001, 10000}, Step{CSelectionDlg::Samples, false, -1, 4001, 9999},
                         Step{CSelectionDlg::Seconds, true, -1, 3921, 9999}, Step{CSelectionDlg::Time, false, 1, 3921, 10007},
                         Step{CSelectionDlg::Seconds, false, -1, 3921, 9999}}) {
        dialog.SetFormat(s.format);
        s.start ? dialog.StepStart(s.delta) : dialog.StepEnd(s.delta);
        EXPECT_EQ(dialog.Start(), s.wantStart);
        EXPECT_EQ(dialog.End(), s.wantEnd);
    }
    // The controls themselves: up is +1, and they always come back to the middle.
    dialog.SetFormat(CSelectionDlg::Samples);
    auto* startSpin = dialog.findChild<CUpDownControl*>("spin1188");
    // Two steps up in a row work only because the control returns to 0 after each; left at 1, its
    // upper limit, it would have no room for the second. The start goes from 3921 to 3923.
    startSpin->Step(1);
    startSpin->Step(1);
    EXPECT_EQ(dialog.Start(), 3923);
    EXPECT_EQ(startSpin->Position(), 0);
    EXPECT_EQ(FieldText(&dialog, 1187), "3923");
}

TEST_F(SelectionDialogTest, StepsThatWouldCrossOrLeaveTheSoundAreRefused)
{
    View().SetSelection(0, 23900);
    CSelectionDlg dialog(View());
    dialog.StepStart(-1);
    EXPECT_EQ(dialog.Start(), 0);
    dialog.StepEnd(1);
    EXPECT_EQ(dialog.End(), 23900);
    // A selection of a single frame: moving either edge inward would make it empty, so both steps
    // are refused and the old values stay.
    View().SetSelection(500, 501);
    CSelectionDlg narrow(View());
    narrow.StepStart(1);
    EXPECT_EQ(narrow.Start(), 500) << "the start stays before the end";
    narrow.StepEnd(-1);
    EXPECT_EQ(narrow.End(), 501);
}

TEST_F(SelectionDialogTest, SnapZeroMovesOutwardToSilenceOfChannelZero)
{
    struct Case {
        int start, end;
        int wantStart, wantEnd;
    };
    // The start searches back and the end forward, and an edge already on silence moves on to the
    // next: 4000 goes to 3000 and 7000 to 8000. In the third case both stay: the next zero after
    // 23500 would be 24000, past the 23900 frames, and the start is expected to keep 700 although
    // frame 0 is silent too.
    for (const Case c : {Case{4500, 6200, 4000, 7000}, Case{4000, 7000, 3000, 8000}, Case{700, 23500, 700, 23500},
                         Case{1500, 22999, 1000, 23000}}) {
        View().SetSelection(c.start, c.end);
        CSelectionDlg dialog(View());
        dialog.SnapZero();
        EXPECT_EQ(dialog.Start(), c.wantStart) << c.start << "…" << c.end;
        EXPECT_EQ(dialog.End(), c.wantEnd) << c.start << "…" << c.end;
    }
}

TEST_F(SelectionDialogTest, SnapTimeRoundsToWholeSecondsWithinTheSound)
{
    struct Case {
        int start, end;
        int wantStart, wantEnd;
    };
    // Each edge goes to the nearest second, halves upward: 3000 is 0.375 s and becomes 0, 4000 is
    // 0.5 s and becomes 8000, 11999 falls just short of 1.5 s and also becomes 8000. An end of
    // 20000 would round to 24000, past the sound, so it stays.
    for (const Case c : {Case{3000, 13000, 0, 16000}, Case{4000, 12000, 8000, 16000},
                         // An end that would pass the sound stays, and the start may not pass it.
                         Case{11999, 20000, 8000, 20000}, Case{23000, 23800, 23000, 23800}}) {
        View().SetSelection(c.start, c.end);
        CSelectionDlg dialog(View());
        dialog.SnapTime();
        EXPECT_EQ(dialog.Start(), c.wantStart) << c.start << "…" << c.end;
        EXPECT_EQ(dialog.End(), c.wantEnd) << c.start << "…" << c.end;
        EXPECT_LE(dialog.Start(), dialog.End());
    }
}

TEST_F(SelectionDialogTest, OkGivesTheViewTheSelectionAndCancelDoesNot)
{
    View().SetSelection(4000, 10000);
    {
        CSelectionDlg dialog(View());
        dialog.StepStart(1);
        // "button2" is Cancel and "button1" is OK. Steps change only the dialog's own start and
        // end, so the view still has 4000 after this.
        dialog.findChild<QPushButton*>("button2")->click();
    }
    EXPECT_EQ(View().GetSelStart(), 4000);
    {
        CSelectionDlg dialog(View());
        dialog.SetFormat(CSelectionDlg::Seconds);
        auto* start = dialog.findChild<QLineEdit*>("edit1187");
        start->setText("0.25");
        // setText does not emit editingFinished, so the signal is sent by hand to make the dialog
        // read the field: 0.25 × 8000 = 2000.
        emit start->editingFinished();
        EXPECT_EQ(dialog.Start(), 2000);
        // Five seconds is frame 40000, after the end at 10000. The refused text is replaced by the
        // start still in force.
        start->setText("5"); // beyond the end: refused
        emit start->editingFinished();
        EXPECT_EQ(dialog.Start(), 2000);
        EXPECT_EQ(start->text(), "0.250");
        // The format is still Seconds, so one step of the end is 8 frames: 10000 becomes 10008.
        dialog.StepEnd(1);
        dialog.findChild<QPushButton*>("button1")->click();
    }
    EXPECT_EQ(View().GetSelStart(), 2000);
    EXPECT_EQ(View().GetSelEnd(), 10008);
}

TEST(SelectionDialogTexts, TypedTextsInEachFormatNameFrames)
{
    struct Case {
        int format;
        const char* text;
        bool ok;
        long long frames;
    };
    // Parsing knows the rate but not the length of a sound, so no upper limit applies here. At
    // 44100 Hz 1.5 s is 66150 frames and 75.5 s is 3329550. The hours may be left out, as in
    // "1:15" = 75 s, and a sample count with a fraction is refused.
    for (const Case c : {Case{CSelectionDlg::Samples, "1234", true, 1234}, Case{CSelectionDlg::Samples, "12.5", false, 0},
                         Case{CSelectionDlg::Seconds, "1.5", true, 66150}, Case{CSelectionDlg::Time, "00:01:15.500", true, 3329550},
                         Case{CSelectionDlg::Time, "1:15", true, 3307500}, Case{CSelectionDlg::Time, "x", false, 0}}) {
        long long frames = -1;
        EXPECT_EQ(CSelectionDlg::ParseFrames(c.format, c.text, 44100, frames), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(frames, c.frames) << c.text;
        }
    }
}

} // namespace
} // namespace velar::test
