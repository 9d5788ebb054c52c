// The edit scope: undo step, summary from the first changed frame, modified mark and views,
// and nothing at all for an edit that changed nothing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "tests/docmodel/DocFixtures.h"

namespace velar::test {
namespace {

// Drives an edit scope through its whole life on a mono sound of 2000 frames that all hold 100,
// with one view attached. A test opens a scope in an inner block, changes the sound through it,
// reports the change and lets the closing brace end the edit. Only after that brace does it look
// at the undo store, the modified mark, the peaks and the repaint count, because the scope's
// destructor settles them. The uniform starting value makes any touched or restored frame easy to
// tell apart.
class EditScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before the document is created, so that the document starts with undo steps
        // switched on; the tests count records from there.
        ASSERT_TRUE(kKeepUndoSteps.Write(1));
        doc = std::make_unique<CSoundDoc>();
        ASSERT_TRUE(doc->Sound().Create(1, 16, 8000, 2000));
        for (int f = 0; f < 2000; ++f) doc->Sound().SetSample(0, f, 100);
        // The peaks must hold 100 before an edit, or a block left alone by the edit could not be
        // checked against its old value.
        doc->Sound().Peaks().Build();
        doc->SetSoundModified(false);
        doc->AddView(&view);
    }
    void TearDown() override { doc->RemoveView(&view); }

    // Members are destroyed in reverse order: the document goes first, while the view and the
    // settings it may use still exist.
    SettingsHome home;
    SelectionView view;
    std::unique_ptr<CSoundDoc> doc;
};

TEST_F(EditScopeTest, AnEditRecordsItsStepRefreshesTheSummaryFromItsFirstFrameMarksAndRepaints)
{
    {
        CEditScope scope(*doc, kSourceSampleLabel, 600, 900);
        for (int f = 600; f < 900; ++f) scope.Sound().SetSample(0, f, -5000);
        // Names the first changed frame. 600 / 256 is 2, so the summary has to be renewed from
        // block 2 on, and block 1 may stay as it was.
        scope.SamplesWritten(600);
        EXPECT_EQ(view.repaints, 0) << "views repaint once, when the edit ends";
    }
    EXPECT_EQ(doc->Undo().GetRecordCount(), 1);
    EXPECT_EQ(doc->Undo().GetRecord(1)->GetLabel(), kSourceSampleLabel);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view.repaints, 1);
    // Blocks of 256 frames: block 2 holds frames 512…767, the first one the edit touched.
    EXPECT_EQ(doc->Sound().Peaks().GetMin(0, 2), -5000);
    EXPECT_EQ(doc->Sound().Peaks().GetMin(0, 1), 100);
}

TEST_F(EditScopeTest, ACancelledOrEmptyEditLeavesNoStepNoMarkAndNoRepaint)
{
    {
        CEditScope scope(*doc, kCopySampleLabel, 0, 0);
        scope.Cancel();
    }
    { CEditScope nothingWritten(*doc, kCopySampleLabel, 0, 0); }
    {
        // The sound taken for a change that then did not happen: its step goes again.
        CEditScope scope(*doc, kCopySampleLabel, 0, 0);
        scope.Sound();
        scope.Cancel();
    }
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view.repaints, 0);
}

TEST_F(EditScopeTest, ACancelledEditAfterUndoKeepsWhatUndoAndRedoCanReach)
{
    // Two edits and one undo leave the sound at 1 with a redo to 2 still open. The cancelled scope
    // below must keep that redo, although taking a step in this position would normally cut it
    // off.
    for (int value : {1, 2}) {
        CEditScope scope(*doc, kCopySampleLabel, 0, 0);
        for (int f = 0; f < 2000; ++f) scope.Sound().SetSample(0, f, value);
        scope.SamplesWritten(0);
    }
    ASSERT_NE(RunUndoCommand(doc->Undo(), doc->Sound(), true), nullptr);
    const int records = doc->Undo().GetRecordCount(), position = doc->Undo().GetPosition();
    {
        CEditScope scope(*doc, kCopySampleLabel, 0, 0);
        scope.Sound(); // the step is taken, then the edit changes nothing
        scope.Cancel();
    }
    // Count and position alone could match over wrong contents, so the redo and the two undos
    // below also check the values: 2, then back through 1 to 100.
    EXPECT_EQ(doc->Undo().GetRecordCount(), records);
    EXPECT_EQ(doc->Undo().GetPosition(), position);
    ASSERT_NE(RunRedoCommand(doc->Undo(), true), nullptr);
    EXPECT_EQ(doc->Sound().GetSample(0, 0), 2);
    ASSERT_NE(RunUndoCommand(doc->Undo(), doc->Sound(), true), nullptr);
    ASSERT_NE(RunUndoCommand(doc->Undo(), doc->Sound(), true), nullptr);
    EXPECT_EQ(doc->Sound().GetSample(0, 0), 100);
}

TEST_F(EditScopeTest, WithTheSwitchOffOrWithoutALabelNoStepIsRecorded)
{
    // Takes the sound and reports a change without writing a sample, so the modified mark has to
    // come from Edited() and not from an undo step.
    const auto edit = [&](const char* label) {
        CEditScope scope(*doc, label, 0, 0);
        scope.Sound();
        scope.Edited();
    };
    edit(CEditScope::kNoUndoStep);
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    doc->Switches().keepUndoSteps = 0;
    edit(kCopySampleLabel);
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditScopeTest, WriteBackInsideAnEditFillsTheRangeTheEditReadNotTheViewsLaterSelection)
{
    view.start = 100;
    view.end = 110;
    {
        CEditScope scope(*doc, kCopySampleLabel, view.start, view.end);
        view.start = 1500; // the user selects elsewhere while the work runs
        view.end = 1510;
        const std::vector<float> values(10, 7.0f);
        doc->WriteFloatPairs(values, false, 10, false);
        EXPECT_EQ(view.repaints, 0) << "the write-back joins the open edit";
    }
    EXPECT_EQ(doc->Sound().GetSample(0, 100), 7);
    EXPECT_EQ(doc->Sound().GetSample(0, 109), 7);
    EXPECT_EQ(doc->Sound().GetSample(0, 1500), 100);
    EXPECT_EQ(doc->Undo().GetRecordCount(), 1);
    EXPECT_EQ(view.repaints, 1);
    // Block 0 spans frames 0 to 255, so it mixes the ten new values of 7 with untouched ones of
    // 100: the minimum drops and the maximum stays.
    EXPECT_EQ(doc->Sound().Peaks().GetMax(0, 0), 100);
    EXPECT_EQ(doc->Sound().Peaks().GetMin(0, 0), 7);
}

// A full store lets its oldest step go for an edit that goes ahead; an edit that changes
// nothing, however it ends, must not cost that step.
TEST_F(EditScopeTest, AnEditThatChangesNothingKeepsEveryStepOfAFullStore)
{
    const auto fill = [&](int value) {
        CEditScope scope(*doc, kCopySampleLabel, 0, 0);
        for (int f = 0; f < 2000; ++f) scope.Sound().SetSample(0, f, value);
        scope.SamplesWritten(0);
    };
    // A range of 0, 0 stands for the whole sound of 2000 frames, so 1999 values are one short; for
    // the range 500 to 700 it takes 201 values to be one over.
    const std::vector<float> tooShort(1999, 7.0f), tooLong(2001, 7.0f);
    const struct {
        const char* name;
        std::function<void()> edit;
    } refusals[] = {
        {"a write-back one frame short", [&] {
             CEditScope scope(*doc, kCopySampleLabel, 0, 0);
             doc->WriteFloatPairs(tooShort, false, 1999, false);
         }},
        {"a write-back one frame long", [&] {
             CEditScope scope(*doc, kCopySampleLabel, 500, 700);
             doc->WriteFloatPairs(tooLong, false, 201, false);
         }},
        {"a cancelled edit", [&] { CEditScope(*doc, kCopySampleLabel, 0, 0).Cancel(); }},
        {"an edit that wrote nothing", [&] { CEditScope scope(*doc, kSourceSampleLabel, 10, 20); }},
    };
    // Fills the store exactly to its depth. Each pass leaves its own number in every frame, so a
    // sample value tells which step the sound stands at.
    for (int value = 1; value <= CUndoManager::kDocumentDepth; ++value) fill(value);
    ASSERT_EQ(doc->Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        r.edit();
        EXPECT_EQ(doc->Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
        EXPECT_EQ(doc->Sound().GetSample(0, 0), CUndoManager::kDocumentDepth) << "the sound as it was";
        // Frame 600 lies inside the 500 to 700 range of the long write-back, where a partly done
        // write would show.
        EXPECT_EQ(doc->Sound().GetSample(0, 600), CUndoManager::kDocumentDepth);
    }
    // Every step is still there: undo walks back to the sound before the first edit.
    for (int value = CUndoManager::kDocumentDepth - 1; value >= 1; --value) {
        ASSERT_NE(RunUndoCommand(doc->Undo(), doc->Sound(), true), nullptr) << value;
        EXPECT_EQ(doc->Sound().GetSample(0, 0), value);
    }
}

TEST_F(EditScopeTest, UndoAfterAnEditBringsTheSamplesBack)
{
    {
        CEditScope scope(*doc, kCopySampleLabel, 0, 0);
        for (int f = 0; f < 2000; ++f) scope.Sound().SetSample(0, f, f);
        scope.SamplesWritten(0);
    }
    ASSERT_NE(RunUndoCommand(doc->Undo(), doc->Sound(), true), nullptr);
    // Spot checks at multiples of 97. None of them equals 100, so each checked frame really had
    // another value before the undo.
    for (int f = 0; f < 2000; f += 97) ASSERT_EQ(doc->Sound().GetSample(0, f), 100) << f;
}

} // namespace
} // namespace velar::test
