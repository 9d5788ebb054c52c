// Undo and Redo from the menu of the editor: the sequence of states, the enable states of
// the two items, the summary rebuilt and the view repainted after each, and the switch
// that turns undo off.
#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include "document/DocumentSwitches.h"
#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "document/UndoManager.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/MainFrame.h"
#include "ui/view/SoundView.h"

namespace velar::test {
namespace {

// Each test calls Open first, since it starts the editor that Frame and Child then reach. Edit
// changes the document directly and records its own undo step, while Pick goes through the Edit
// menu's actions, so the tests can compare samples, item states and pixels after each move between
// states.
class ViewUndoTest : public EditorTest {
protected:
    CSoundView& Open(bool keepUndoSteps)
    {
        // Written before Start, so the editor comes up with the setting already stored; Edit later
        // reads it through the document's switches.
        kKeepUndoSteps.Write(keepUndoSteps ? 1 : 0);
        const std::string path = files / "undo.wav";
        // One channel of 4000 silent frames. The tests rely on both numbers: 0 is the value undo
        // returns to, 4000 the length it brings back.
        WriteWav(path, 1, 8000, 4000, "0");
        Start({QString::fromStdString(path)});
        return *Child()->GetView();
    }
    // An edit as every editing operation makes it: a step first, then every sample set to
    // the value (the length may change too), the summary brought up to date, a repaint.
    void Edit(CSoundView& view, int value, int frames = 0)
    {
        CSoundDoc& doc = view.GetDocument();
        // Recorded before any sample or the length changes, because the step has to hold the old
        // state. With the switch off the last argument is false and the record count stays 0.
        RecordUndoStep(doc.Undo(), doc.Sound(), doc.Switches().keepUndoSteps != 0);
        CDocSound& sound = doc.Sound();
        if (frames > 0) {
            // A failed ASSERT returns from this helper only; the calling test runs on.
            ASSERT_TRUE(sound.SetFrameCount(frames));
        }
        // The count is read after the length change, so frames just added get the value too:
        // Edit(view, 500, 12000) writes 12000 samples.
        for (int f = 0; f < sound.GetFrameCount(); ++f) sound.SetSample(0, f, value);
        sound.Peaks().UpdateFrom(0);
        if (frames > 0)
            view.RefitTimeAxis();
        else
            view.InvalidateView();
    }
    // Undo or Redo through the Edit menu, as the user picks it.
    void Pick(int id)
    {
        QMenu* edit = Frame().Commands().Menu(true, "&Edit");
        ASSERT_NE(edit, nullptr);
        // The menu never pops up here, so the signal QMenu sends before showing is emitted by
        // hand, and whatever is connected to it runs as it would for a user.
        emit edit->aboutToShow();
        QAction* item = Frame().Commands().Action(id);
        // Proves that the command's action really sits in the Edit menu, not just in the command
        // set.
        ASSERT_TRUE(edit->actions().contains(item));
        item->trigger();
        Settle();
    }
    bool Enabled(int id)
    {
        // Refreshed by hand first, so the answer reflects the document now and not at some earlier
        // refresh.
        Frame().Commands().UpdateStates();
        return Frame().Commands().Action(id)->isEnabled();
    }
    // One frame stands for all, since Edit gives every sample the same value; frame 100 exists at
    // either length.
    static int Value(CSoundView& view) { return view.GetDocument().Sound().GetSample(0, 100); }
};

TEST_F(ViewUndoTest, TheMenuStepsBackAndForthThroughTheStates)
{
    CSoundView& view = Open(true);
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    Edit(view, 1000); // S0 (silence) → S1
    Edit(view, 2000); // S1 → S2
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    struct Step {
        int id;
        int value;
        bool undo, redo;
    };
    // From S2 (2000) two undos give 1000 and 0, where nothing is left to undo. Two redos climb
    // back to 2000, where redo goes off. The last undo stops at S1, so the next edit has a redo
    // state to discard.
    for (const Step s : {Step{ID_EDIT_UNDO, 1000, true, true}, Step{ID_EDIT_UNDO, 0, false, true}, Step{ID_EDIT_REDO, 1000, true, true},
                         Step{ID_EDIT_REDO, 2000, true, false}, Step{ID_EDIT_UNDO, 1000, true, true}}) {
        Pick(s.id);
        EXPECT_EQ(Value(view), s.value) << s.id;
        EXPECT_EQ(Enabled(ID_EDIT_UNDO), s.undo) << s.id << " → " << s.value;
        EXPECT_EQ(Enabled(ID_EDIT_REDO), s.redo) << s.id << " → " << s.value;
        // The summary follows the samples at once.
        EXPECT_EQ(view.GetDocument().Sound().Peaks().GetMax(0, 3), s.value);
    }
    // A new edit while S1 shows discards what could be redone.
    Edit(view, 3000);
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    Pick(ID_EDIT_UNDO);
    // The undo of 3000 leads to 1000, the state that edit started from; the discarded 2000 does
    // not return.
    EXPECT_EQ(Value(view), 1000);
    EXPECT_TRUE(view.GetDocument().IsModified());
}

TEST_F(ViewUndoTest, TheViewIsRepaintedFromTheRestoredSound)
{
    CSoundView& view = Open(true);
    Edit(view, 30000);
    const QRgb wave = SlotRgb(CColorScheme::WaveOutside);
    const int x = view.WaveWidth() / 2;
    // RowOfValue counts from the top of a lane, so the lane's own top is added. A wave at 30000
    // colours this row and silence does not reach it.
    const int topRow = view.Layout().lanes[0].top() + view.Geometry().RowOfValue(30000, view.Layout().lanes[0].height());
    EXPECT_EQ(view.RenderWaveArea().pixel(x, topRow), wave);
    Pick(ID_EDIT_UNDO);
    EXPECT_NE(view.RenderWaveArea().pixel(x, topRow), wave) << "silence again";
    Pick(ID_EDIT_REDO);
    EXPECT_EQ(view.RenderWaveArea().pixel(x, topRow), wave);
}

TEST_F(ViewUndoTest, EveryWindowOfTheSoundShowsTheRestoredSound)
{
    CSoundView& first = Open(true);
    Command(ID_WINDOW_NEW);
    // After the command Child() is the new window, so later menu picks act on the second view
    // while the first only follows.
    CSoundView& second = *Child()->GetView();
    ASSERT_NE(&second, &first);
    CSoundDoc& doc = first.GetDocument();
    {
        // The braces end the edit scope before Settle and the checks.
        CEditScope edit(doc, "Copy Sample", 0, 0);
        ASSERT_TRUE(edit.Sound().SetFrameCount(12000));
        for (int f = 0; f < 12000; ++f) edit.Sound().SetSample(0, f, 30000);
        edit.SamplesWritten(0);
    }
    Settle();
    const QRgb wave = SlotRgb(CColorScheme::WaveOutside);
    const auto loud = [&](const CSoundView& view) {
        const int row = view.Layout().lanes[0].top() + view.Geometry().RowOfValue(30000, view.Layout().lanes[0].height());
        return view.RenderWaveArea().pixel(view.WaveWidth() / 4, row) == wave;
    };
    ASSERT_TRUE(loud(first));
    // The step is taken in the second window; the first must follow it as well.
    struct Step {
        int id;
        bool loud;
        int frames;
    };
    for (const Step s : {Step{ID_EDIT_UNDO, false, 4000}, Step{ID_EDIT_REDO, true, 12000}}) {
        Pick(s.id);
        for (const CSoundView* view : {&second, &first}) {
            EXPECT_EQ(loud(*view), s.loud) << s.id << (view == &first ? " first" : " second");
            EXPECT_EQ(view->Geometry().Frames(), s.frames) << s.id << (view == &first ? " first" : " second");
        }
    }
}

// The selection 6000 to 11000 and the cursor at 11500 all lie beyond the restored 4000 frames, so
// each is pulled to 4000 and the selection ends up empty.
TEST_F(ViewUndoTest, ALengthBroughtBackKeepsTheSelectionAndCursorInsideTheSound)
{
    CSoundView& view = Open(true);
    Edit(view, 500, 12000);
    view.SetSelection(6000, 11000);
    view.SetCursor(11500);
    Pick(ID_EDIT_UNDO);
    EXPECT_EQ(view.GetDocument().Sound().GetFrameCount(), 4000);
    EXPECT_EQ(view.GetSelEnd(), 4000);
    EXPECT_EQ(view.GetSelStart(), 4000);
    EXPECT_EQ(view.GetCursor(), 4000);
    EXPECT_EQ(view.Geometry().time.range, std::min(4000, view.WaveWidth())) << "the strip fits the old length again";
    Pick(ID_EDIT_REDO);
    EXPECT_EQ(view.GetDocument().Sound().GetFrameCount(), 12000);
    EXPECT_EQ(view.Geometry().Frames(), 12000);
}

TEST_F(ViewUndoTest, WithoutTheSwitchNothingIsRecordedAndNothingMoves)
{
    CSoundView& view = Open(false);
    Edit(view, 1000);
    EXPECT_EQ(view.GetDocument().Undo().GetRecordCount(), 0);
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    // Executed on the view itself, past the disabled menu item: the command must change nothing
    // even when it is reached another way.
    view.Execute(ID_EDIT_UNDO);
    EXPECT_EQ(Value(view), 1000);
}

TEST_F(ViewUndoTest, TheKeysOfUndoAreCtrlZAndAltBackspaceAndOfRedoCtrlY)
{
    Open(true);
    // The lists compare in order, so Ctrl+Z must come first.
    EXPECT_EQ(Frame().Commands().Keys(ID_EDIT_UNDO), (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
    EXPECT_EQ(Frame().Commands().Keys(ID_EDIT_REDO), QList<QKeySequence>{QKeySequence("Ctrl+Y")});
}

} // namespace
} // namespace velar::test
