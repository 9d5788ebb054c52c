// Whole-sound undo: records, the position among them, the depth, and the keep-steps switch.
#include <gtest/gtest.h>

#include <string>

#include "document/UndoManager.h"
#include "document/UndoRecord.h"
#include "wave/WaveBuffer.h"

using namespace velar;

namespace {

// A sound whose state is one number: every sample of state k holds k. An edit moves it on.
class UndoFixture : public ::testing::Test {
protected:
    // The sound is one channel of 16 bits and 600 frames, so a snapshot of it takes 1200 bytes.
    // The record limit must be set here: a new manager holds up to 1000 records, while the tests
    // below count on the oldest going at six.
    void SetUp() override
    {
        ASSERT_TRUE(sound.Create(1, 16, 8000, 600));
        SetState(0);
        undo.SetMaxRecords(CUndoManager::kDocumentDepth);
    }

    // Writes channel 0 alone, and State() reads back just its first frame, so a test that changes
    // the channel count has to look at the other channel itself.
    void SetState(int k)
    {
        for (int f = 0; f < sound.GetFrameCount(); ++f) sound.SetSample(0, f, k);
    }
    int State() const { return sound.GetSample(0, 0); }

    // What every editing command does: record, then change the samples.
    void Edit(int newState, const char* label = kCopySampleLabel)
    {
        // The order matters: the record copies the samples as they are before the change. From
        // state 0, Edit(1) and Edit(2) leave records 0 and 1, while 2 exists only in the live
        // sound.
        RecordUndoStep(undo, sound, keep, label);
        SetState(newState);
    }

    // The snapshot states of the records, oldest first.
    std::vector<int> RecordStates() const
    {
        std::vector<int> out;
        // Record numbers start at 1, and the count itself is the last valid number. The cast
        // relies on the fixture's records all being CUndoRecord, as the manager hands out a base
        // pointer.
        for (int i = 1; i <= undo.GetRecordCount(); ++i) out.push_back(static_cast<const CUndoRecord*>(undo.GetRecord(i))->GetSnapshot().GetSample(0, 0));
        return out;
    }

    // Undo is given the live sound because the first undo after an edit must record the present
    // state before restoring an older one. Redo has its states in the records already and needs no
    // sound.
    bool Undo() { return RunUndoCommand(undo, sound, keep) != nullptr; }
    bool Redo() { return RunRedoCommand(undo, keep) != nullptr; }

    CWaveBuffer sound;
    CUndoManager undo;
    bool keep = true;
};

using UndoSteps = UndoFixture;

} // namespace

TEST_F(UndoSteps, TheWorkedSequence)
{
    Edit(1);
    Edit(2);
    EXPECT_EQ(RecordStates(), (std::vector<int>{0, 1}));
    EXPECT_EQ(undo.GetPosition(), CUndoManager::kLive);
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());

    struct Step {
        const char* command;
        bool changes;
        int state, position;
        std::vector<int> records;
        bool canUndo, canRedo;
    };
    // The first undo appends the live state 2 as a third record and then shows record 2, which
    // holds state 1. From there the position is the number of the shown record, so the state is
    // the position less one. Redo back to the newest record leaves position 3 rather than kLive,
    // and so the last undo adds no second copy of state 2.
    for (const Step& s : {Step{"undo", true, 1, 2, {0, 1, 2}, true, true}, Step{"undo", true, 0, 1, {0, 1, 2}, false, true},
                          Step{"undo", false, 0, 1, {0, 1, 2}, false, true}, Step{"redo", true, 1, 2, {0, 1, 2}, true, true},
                          Step{"redo", true, 2, 3, {0, 1, 2}, true, false}, Step{"redo", false, 2, 3, {0, 1, 2}, true, false},
                          Step{"undo", true, 1, 2, {0, 1, 2}, true, true}}) {
        const bool changed = std::string(s.command) == "undo" ? Undo() : Redo();
        EXPECT_EQ(changed, s.changes) << s.command << " to " << s.state;
        EXPECT_EQ(State(), s.state) << s.command;
        EXPECT_EQ(undo.GetPosition(), s.position) << s.command << " to " << s.state;
        EXPECT_EQ(RecordStates(), s.records) << s.command << " to " << s.state;
        EXPECT_EQ(undo.CanUndo(), s.canUndo) << s.command << " to " << s.state;
        EXPECT_EQ(undo.CanRedo(), s.canRedo) << s.command << " to " << s.state;
    }
    // A third edit while S1 is shown: records 2 and 3 go, a copy of S1 is appended.
    Edit(3);
    // Record 2 was shown, so records 2 and 3 go and leave 0; the sound as it stood before the
    // edit, state 1, is then added. State 3 is in no record until the next undo appends it.
    EXPECT_EQ(RecordStates(), (std::vector<int>{0, 1}));
    EXPECT_EQ(undo.GetPosition(), CUndoManager::kLive);
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_FALSE(Redo());
    EXPECT_EQ(State(), 3);
    EXPECT_TRUE(Undo());
    EXPECT_EQ(State(), 1);
}

// The edits record states 0 to 6, and the limit of six drops 0. This checks that the record an
// undo adds for the present state counts towards the limit too.
TEST_F(UndoSteps, SevenEditsKeepTheLastSixStates)
{
    for (int k = 1; k <= 7; ++k) Edit(k);
    EXPECT_EQ(RecordStates(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Undo from the newest state records it first, which drops the oldest once more.
    EXPECT_TRUE(Undo());
    EXPECT_EQ(RecordStates(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(State(), 6);
    int undos = 1;
    while (Undo()) ++undos;
    // The first undo showed 6, and the loop goes through 5, 4, 3 and 2, making five. It ends
    // because an undo on the oldest record returns null and leaves the sound alone.
    EXPECT_EQ(undos, 5);
    EXPECT_EQ(State(), 2);
    while (Redo()) {
    }
    EXPECT_EQ(State(), 7);
}

TEST_F(UndoSteps, AnEditAfterUndoDiscardsTheRedoSteps)
{
    for (int k = 1; k <= 4; ++k) Edit(k);
    Undo();
    Undo();
    EXPECT_EQ(State(), 2);
    EXPECT_TRUE(undo.CanRedo());
    Edit(9);
    EXPECT_FALSE(undo.CanRedo());
    // After two undos the records are 0 to 4 with number 3 shown. The edit removes numbers 3 to 5
    // and appends the present state 2, so state 2 appears once, not twice.
    EXPECT_EQ(RecordStates(), (std::vector<int>{0, 1, 2}));
    Undo();
    EXPECT_EQ(State(), 2);
}

TEST_F(UndoSteps, AnEditOnAFullStoreWhileAStepIsShown)
{
    for (int k = 1; k <= 6; ++k) Edit(k);
    Undo(); // records 1 … 6, the present 6 added: [1 … 6], showing 5
    Undo(); // showing 4
    EXPECT_EQ(State(), 4);
    ASSERT_EQ(undo.GetRecordCount(), 6);
    // The oldest goes first; then the shown record and those after it (numbered as before).
    Edit(10);
    // Before the edit the records are 1 to 6, with number 4 shown. Dropping state 1 shifts the
    // others down by one, so the cut has to allow for that: states 4, 5 and 6 go, and the present
    // 4 is appended. Cutting at number 4 of the shifted list would keep the old 4 and then add it
    // again.
    EXPECT_EQ(RecordStates(), (std::vector<int>{2, 3, 4}));
}

// The conversions and the second marker come after the one record and make none of their own, so a
// single undo takes them all back together with the samples.
TEST_F(UndoSteps, FormatAndMarkersAreRestoredWithTheSamples)
{
    sound.AddMarker(100, "kept", 0);
    Edit(5);
    sound.SetSampleRate(22050);
    sound.ConvertBits(8);
    sound.ConvertChannels(2, 2);
    sound.AddMarker(300, "added later", 0);
    ASSERT_EQ(sound.GetChannels(), 2);
    // Clearing the flag first makes the later IsModified() check show that the undo itself marks
    // the sound as changed.
    sound.SetModified(false);

    EXPECT_TRUE(Undo());
    EXPECT_EQ(sound.GetRate(), 8000);
    EXPECT_EQ(sound.GetChannels(), 1);
    EXPECT_EQ(sound.GetBitsPerSample(), 16);
    EXPECT_EQ(sound.GetBlockAlign(), 2);
    EXPECT_EQ(sound.GetFrameCount(), 600);
    EXPECT_DOUBLE_EQ(sound.GetDuration(), 600.0 / 8000);
    EXPECT_EQ(State(), 0);
    EXPECT_TRUE(sound.IsModified());
    ASSERT_EQ(sound.Markers().Count(), 1) << "the markers mark the audio they marked then";
    EXPECT_EQ(sound.Markers().Records()[0].text, "kept");

    EXPECT_TRUE(Redo());
    EXPECT_EQ(sound.Markers().Count(), 2);
    EXPECT_EQ(sound.AddMarker(0, "", 0), 3u) << "numbers handed out are not handed out again";
    EXPECT_EQ(sound.GetChannels(), 2);
    EXPECT_EQ(sound.GetBitsPerSample(), 8);
    EXPECT_EQ(sound.GetRate(), 22050);
    // Reads the last frame of the second channel, to show that redo brings back the whole
    // converted sound and not just the part State() looks at.
    EXPECT_EQ(sound.GetSample(1, 599), 0) << "5 >> 8 is 0 at 8 bits";
}

TEST_F(UndoSteps, ThePeakSummaryFollowsTheRestoredSamples)
{
    sound.Peaks().Build();
    Edit(1000);
    sound.Peaks().Build();
    sound.SetFrameCount(1200);
    for (int f = 600; f < 1200; ++f) sound.SetSample(0, f, 1000);
    sound.Peaks().UpdateFrom(0);
    // Shows that the summary really held the edited peak, so that the 0 expected after the undo
    // cannot come from a summary that had missed the edit.
    EXPECT_EQ(sound.Peaks().GetMax(0, 0), 1000);
    EXPECT_TRUE(Undo());
    EXPECT_EQ(sound.GetFrameCount(), 600);
    // 600 frames fill two blocks of 256 and part of a third, so 3 blocks are expected; the 1200
    // frames before the undo would give 5.
    EXPECT_EQ(sound.Peaks().GetBlockCount(), 600 / 256 + 1);
    EXPECT_EQ(sound.Peaks().GetMax(0, 0), 0);
}

TEST_F(UndoSteps, WithTheSwitchOffNothingIsRecordedOrChanged)
{
    keep = false;
    Edit(1);
    Edit(2);
    EXPECT_EQ(undo.GetRecordCount(), 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(Redo());
    EXPECT_EQ(State(), 2);

    // Records made while it was on stay, but the commands do nothing while it is off.
    keep = true;
    Edit(3);
    keep = false;
    // CanUndo() tells whether a record is there to go back to and takes no account of the switch.
    // The switch is passed to the command functions, which refuse while it is off.
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(Undo());
    EXPECT_EQ(State(), 3);
    // The count is still 1, so a refused undo does not append the present state either.
    EXPECT_EQ(undo.GetRecordCount(), 1);
}

TEST_F(UndoSteps, RecordsCarryTheirLabelKindAndCopy)
{
    Edit(1, kSourceSampleLabel);
    Edit(2);
    ASSERT_EQ(undo.GetRecordCount(), 2);
    const auto* first = static_cast<const CUndoRecord*>(undo.GetRecord(1));
    EXPECT_EQ(first->GetLabel(), "Source Sample");
    EXPECT_EQ(undo.GetRecord(2)->GetLabel(), "Copy Sample");
    EXPECT_EQ(first->GetKind(), CUndoRecord::kRestoreKind);
    EXPECT_TRUE(first->CanUndo());
    // The record points at the live sound it restores, while its snapshot is a separate buffer
    // with its own samples.
    EXPECT_EQ(first->GetSound(), &sound);
    EXPECT_EQ(first->GetBytes(), 1200u);
    EXPECT_NE(first->GetSnapshot().GetData(), sound.GetData()) << "a copy, not a view";
    EXPECT_EQ(first->GetSnapshot().Markers().Count(), 0);
    EXPECT_EQ(undo.GetRecord(0), nullptr);
    EXPECT_EQ(undo.GetRecord(3), nullptr);
}

TEST_F(UndoSteps, DoKeepsNothingWhenAskedNotToOrWhenTheStepFails)
{
    // Each call makes a new record with its own copy of the sound; the manager takes ownership
    // through the unique_ptr.
    auto record = [&](int kind) {
        return std::make_unique<CUndoRecord>(kCopySampleLabel, kind, sound, std::make_unique<CWaveBuffer>(sound));
    };
    // The result tells whether the step succeeded, not whether it was kept: here it is true, and
    // the record count stays 0.
    EXPECT_TRUE(undo.Do(record(CUndoRecord::kRestoreKind), false));
    EXPECT_EQ(undo.GetRecordCount(), 0);
    EXPECT_FALSE(undo.Do(record(7), true)) << "only the restoring kind is known";
    EXPECT_EQ(undo.GetRecordCount(), 0);
    EXPECT_FALSE(undo.Do(nullptr, true));
    EXPECT_TRUE(undo.Do(record(CUndoRecord::kRestoreKind), true));
    EXPECT_EQ(undo.GetRecordCount(), 1);
    undo.Clear();
    EXPECT_EQ(undo.GetRecordCount(), 0);
    EXPECT_EQ(undo.GetPosition(), CUndoManager::kLive);
    EXPECT_FALSE(undo.CanUndo());
}

// Calls the manager directly, so the keep switch plays no part. Redo() gets no sound, yet it
// brings back the 50 frames, because the record knows which sound it belongs to. A sound without
// frames still keeps its two channels.
TEST_F(UndoSteps, AnEmptySoundCanBeRecordedAndRestored)
{
    CWaveBuffer empty;
    ASSERT_TRUE(empty.Create(2, 8, 11025, 0));
    RecordUndoStep(undo, empty, true, kCopySampleLabel);
    ASSERT_TRUE(empty.Create(2, 8, 11025, 50));
    EXPECT_NE(undo.Undo(empty), nullptr);
    EXPECT_EQ(empty.GetFrameCount(), 0);
    EXPECT_EQ(empty.GetChannels(), 2);
    EXPECT_NE(undo.Redo(), nullptr);
    EXPECT_EQ(empty.GetFrameCount(), 50);
}

TEST(UndoManager, TheDefaultDepthIsOnlyTheDocumentsAfterItSetsIt)
{
    CUndoManager plain;
    EXPECT_EQ(plain.GetMaxRecords(), 1000);
    plain.SetMaxRecords(CUndoManager::kDocumentDepth);
    EXPECT_EQ(plain.GetMaxRecords(), 6);
    EXPECT_EQ(CUndoManager::kUndoCommandId, 57643);
    EXPECT_EQ(CUndoManager::kRedoCommandId, 57644);
}
