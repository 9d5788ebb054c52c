// The crash-recovery store: copies of modified documents kept off the documents' thread, a
// recording streamed as it comes, what a session that did not close left behind, and nothing
// left after a clean exit.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/DeviceEventLoop.h"
#include "audio/DeviceEvents.h"
#include "audio/VirtualDeviceSystem.h"
#include "document/EditScope.h"
#include "document/RecoveryFile.h"
#include "document/RecoveryStore.h"
#include "document/SoundDoc.h"
#include "tests/docmodel/DocFixtures.h"
#include "tests/support/SoundCompare.h"

namespace velar::test {
namespace {

namespace fs = std::filesystem;

// Drives the recovery store through whole sessions: documents are handed to Pump until the store
// is idle, the store is dropped as in a crash, and a new one on the same area looks for what was
// left and restores it. The store learns about documents only from the list each Pump receives, so
// leaving one out amounts to closing it. What tells a crash from a clean exit is whether
// CloseSession was called before the store went away. Two tests feed the store from a virtual
// input device instead of finished samples, and the last one works on the chunks of a copy
// directly.
class RecoveryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store = MakeStore(); }
    std::unique_ptr<CRecoveryStore> MakeStore()
    {
        auto s = std::make_unique<CRecoveryStore>(RecoveryArea());
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so do not compile in a function that returns one.
        EXPECT_TRUE(s->Open());
        // With no quiet time a changed document is due for copying at once, so tests need not wait
        // for a pause in editing.
        s->SetQuietTime(std::chrono::milliseconds(0));
        s->SetPieceBytes(1000); // many pieces, so edits can overtake a copy
        return s;
    }
    /// A modified stereo document with markers, as if edited.
    std::unique_ptr<CSoundDoc> EditedDocument(int frames)
    {
        auto doc = std::make_unique<CSoundDoc>();
        EXPECT_TRUE(doc->Sound().Create(2, 16, 22050, frames));
        // Values stay between -10000 and 9999 and the channels differ, -10000 and -9000 at frame
        // 0, so swapped channels would show up in a comparison.
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < 2; ++c) doc->Sound().SetSample(c, f, (f * 37 + c * 1000) % 20000 - 10000);
        doc->Sound().Peaks().Build();
        doc->SetPathName("/music/take 3.au");
        doc->Sound().SetAuOrigin(0x2E736E64, 1);
        doc->Sound().SetAnnotation("from the field");
        doc->Sound().AddMarker(100, "chorus", 20);
        // Covers two edges at once: a marker on the last frame and one without a name.
        doc->Sound().AddMarker(frames - 1, "", 0);
        // Chunks of an AIFF file it came from, which a WAV reader must not take for its own.
        doc->Sound().Kept().Begin("AIFF", frames + 7, 44100);
        doc->Sound().Kept().Keep({"NAME", {'t', 'a', 'k', 'e'}, ChunkPlace::BeforeFormat});
        doc->Sound().Kept().Keep({"APPL", {0, 1, 2}, ChunkPlace::AfterData});
        return doc;
    }
    /// Pumps until the store has nothing left to do.
    void Settle(const std::vector<CSoundDoc*>& docs)
    {
        // Pumping comes before the Busy check, so an idle store still gets to see the documents
        // once. The bound turns a store that never finishes into a failure instead of a hang.
        for (int i = 0; i < 100000; ++i) {
            store->Pump(docs);
            if (!store->Busy()) return;
            store->Flush();
        }
        ADD_FAILURE() << "the store never settled";
    }
    /// What the session holds, by file name.
    std::vector<std::string> SessionFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(store->SessionFolder()))
            if (e.path().extension() == ".wav") names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to give the same list
        // on each run.
        std::sort(names.begin(), names.end());
        return names;
    }
    /// Ends the store as a crash would: no clean exit, the lock let go.
    std::vector<RecoveredSound> CrashAndLook()
    {
        // The old store must be gone before the new one is made. Assigning directly would build
        // the new store while the old one still held its session, which would then count as
        // running and not be offered.
        store.reset();
        store = MakeStore();
        return store->FindLeftBehind();
    }

    SettingsHome home;
    std::unique_ptr<CRecoveryStore> store;
};

TEST_F(RecoveryStoreTest, AModifiedDocumentComesBackAfterACrashAsItWas)
{
    auto doc = EditedDocument(5000);
    doc->SetTitle("take 3 (edited)");
    Settle({doc.get()});
    ASSERT_EQ(SessionFiles().size(), 1u);

    const auto left = CrashAndLook();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].facts.title, "take 3 (edited)");
    EXPECT_EQ(left[0].facts.path, "/music/take 3.au");
    EXPECT_FALSE(left[0].facts.recording);
    EXPECT_EQ(left[0].frames, 5000);

    CSoundDoc back;
    ASSERT_TRUE(store->Restore(left[0], back));
    EXPECT_EQ(SoundDifference(doc->Sound(), back.Sound()), "");
    EXPECT_EQ(back.Sound().Kept().Container(), "AIFF");
    EXPECT_EQ(back.Sound().Kept().Frames(), 5007);
    EXPECT_EQ(back.Sound().Kept().Rate(), 44100u);
    EXPECT_EQ(back.GetTitle(), "take 3 (edited)");
    EXPECT_EQ(back.GetPathName(), "/music/take 3.au");
    EXPECT_EQ(back.Sound().GetPathName(), "/music/take 3.au");
    // The restored state exists only as a recovery copy, so the document has to ask to be saved.
    EXPECT_TRUE(back.IsModified());
    // The restored sound is this session's copy now; the old session is gone with its last sound.
    EXPECT_EQ(SessionFiles().size(), 1u);
    EXPECT_TRUE(store->FindLeftBehind().empty());
}

TEST_F(RecoveryStoreTest, TheCopyIsAWavFileOtherProgramsRead)
{
    VELAR_NEEDS_TOOL("sox");
    auto doc = EditedDocument(3000);
    Settle({doc.get()});
    const std::string file = store->SessionFolder() + "/" + SessionFiles().at(0);
    // soxi -s counts samples per channel, so a stereo copy of 3000 frames prints 3000 and not
    // 6000.
    const ToolResult r = RunCommand("soxi -s " + Quote(file));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "3000\n");
}

TEST_F(RecoveryStoreTest, AnEditThatOvertakesACopyStartsItAgainAndTheLatestStateIsKept)
{
    auto doc = EditedDocument(20000);
    // 20000 stereo frames of 16 bits are 80,000 bytes, some 80 pieces of 1000 bytes, so the copy
    // is still under way after two pumps.
    store->Pump({doc.get()});
    store->Pump({doc.get()}); // a piece or two copied, the rest still to come
    ASSERT_TRUE(store->Busy());
    {
        CEditScope scope(*doc, CEditScope::kNoUndoStep, 0, 0);
        // Rewrites the whole left channel, including frames already copied; a copy that merely
        // carried on would mix old and new samples.
        for (int f = 0; f < 20000; ++f) scope.Sound().SetSample(0, f, 1234);
        scope.SamplesWritten(0);
    }
    Settle({doc.get()});
    const auto left = CrashAndLook();
    ASSERT_EQ(left.size(), 1u);
    CSoundDoc back;
    ASSERT_TRUE(store->Restore(left[0], back));
    EXPECT_EQ(SoundDifference(doc->Sound(), back.Sound()), "");
}

TEST_F(RecoveryStoreTest, SavingOrClosingADocumentTakesItsCopyAway)
{
    auto saved = EditedDocument(1000), closed = EditedDocument(1000), kept = EditedDocument(1000);
    Settle({saved.get(), closed.get(), kept.get()});
    ASSERT_EQ(SessionFiles().size(), 3u);
    saved->SetSoundModified(false);
    // The two documents lose their copies in different ways: saved is still listed but no longer
    // modified, while closed is still modified but missing from the list.
    Settle({saved.get(), kept.get()});
    EXPECT_EQ(SessionFiles().size(), 1u);
    EXPECT_EQ(CrashAndLook().size(), 1u);
}

TEST_F(RecoveryStoreTest, ARunningSessionIsLeftAloneAndACleanExitLeavesNothing)
{
    auto doc = EditedDocument(1000);
    Settle({doc.get()});
    // A second store on the same area while the first is alive, as when the program runs twice.
    CRecoveryStore other(RecoveryArea());
    ASSERT_TRUE(other.Open());
    EXPECT_TRUE(other.FindLeftBehind().empty()) << "the first session still runs";
    // The document is still modified here, yet a clean exit removes its copy along with the
    // session.
    store->CloseSession();
    other.CloseSession();
    EXPECT_TRUE(fs::is_empty(RecoveryArea()));
}

TEST_F(RecoveryStoreTest, DiscardingWhatWasLeftBehindRemovesItAndItsSession)
{
    auto doc = EditedDocument(1000);
    Settle({doc.get()});
    const auto left = CrashAndLook();
    ASSERT_EQ(left.size(), 1u);
    // The session's folder has to be worked out from the copy's path before Discard takes the copy
    // away.
    const fs::path session = fs::path(left[0].file).parent_path();
    store->Discard(left[0]);
    EXPECT_FALSE(fs::exists(session));
    EXPECT_TRUE(store->FindLeftBehind().empty());
    // A session that ended with nothing unsaved leaves nothing at the next start either.
    store.reset();
    store = MakeStore();
    // The single entry expected is the session the new store has just opened for itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(RecoveryArea()), fs::directory_iterator()), 1);
}

TEST_F(RecoveryStoreTest, ARecordingStreamsAsItComesAndWhatCameBeforeACrashIsOffered)
{
    CVirtualDeviceSystem devices;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    // Each byte follows from its offset in the stream. The period 251 does not divide the 256-byte
    // steps used below, so a lost or repeated step shifts the pattern by 5 and is caught.
    devices.SetInputSignal([](int64_t offset, uint8_t* data, int bytes) {
        for (int i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>((offset + i) % 251);
    });
    CSoundDoc doc;
    doc.SetTitle("Recorder_1");
    doc.Sound().SetDeviceSystem(&devices);
    ASSERT_TRUE(doc.Sound().Create(1, 8, 8000, 0));
    ASSERT_TRUE(doc.StartRecording());
    for (int i = 0; i < 40; ++i) {
        devices.AdvanceInput(256);
        // Input events wait in the loop until they are dispatched, so this has to come before the
        // pump for the store to see the new bytes.
        loop.DispatchPending();
        store->Pump({&doc});
    }
    store->Flush();
    const int recorded = doc.Sound().GetRecordedBytes();
    ASSERT_GT(recorded, 0);

    // The recording is still running when the store is dropped, so what is offered comes from a
    // stream that was never finished.
    const auto left = CrashAndLook();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].facts.recording);
    EXPECT_EQ(left[0].facts.title, "Recorder_1");
    CSoundDoc back;
    ASSERT_TRUE(store->Restore(left[0], back));
    ASSERT_EQ(back.Sound().GetDataSize(), recorded);
    for (int i = 0; i < recorded; ++i) ASSERT_EQ(back.Sound().GetData()[i], i % 251) << i;
    doc.Sound().StopRecording();
}

TEST_F(RecoveryStoreTest, AFinishedRecordingStaysUntilTheDocumentsCopyHoldsIt)
{
    CVirtualDeviceSystem devices;
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    CSoundDoc doc;
    doc.Sound().SetDeviceSystem(&devices);
    ASSERT_TRUE(doc.Sound().Create(1, 16, 8000, 0));
    ASSERT_TRUE(doc.StartRecording());
    devices.AdvanceInput(4000);
    loop.DispatchPending();
    // An hour of quiet time holds back the document's own copy, which leaves the streamed
    // recording as the sole holder of the samples.
    store->SetQuietTime(std::chrono::hours(1)); // the copy waits
    store->Pump({&doc});
    ASSERT_TRUE(doc.Sound().StopRecording());
    store->Pump({&doc});
    store->Flush();
    ASSERT_EQ(SessionFiles().size(), 1u) << "the recording is all there is of it yet";
    // Searching backwards from position 0 can match only at the start of the name, so this tests
    // the prefix.
    EXPECT_EQ(SessionFiles()[0].rfind("recording-", 0), 0u);
    store->SetQuietTime(std::chrono::milliseconds(0));
    // Now the document's copy is written and takes over: there is still one file, but its prefix
    // changes from recording- to sound-.
    Settle({&doc});
    ASSERT_EQ(SessionFiles().size(), 1u);
    EXPECT_EQ(SessionFiles()[0].rfind("sound-", 0), 0u);
}

// A copy whose packed original chunks are cut short (a disk that filled, a bad sector) still
// gives back its samples, without the chunks and without its own chunks among the sound's.
TEST_F(RecoveryStoreTest, DamagedOriginalChunksAreLetGoAndTheSoundStillComesBack)
{
    auto doc = EditedDocument(2000);
    Settle({doc.get()});
    const std::string file = store->SessionFolder() + "/" + SessionFiles().at(0);
    // Loaded as an ordinary WAV file, the copy shows the recovery data as kept chunks, which is
    // how the test gets at the packed one.
    CDocSound raw;
    ASSERT_TRUE(raw.Load(file));
    const KeptChunk* packed = nullptr;
    for (const KeptChunk& c : raw.Kept().Chunks())
        if (c.id == "velk") packed = &c;
    ASSERT_NE(packed, nullptr);
    // An empty body, a few bytes, and all but the last byte, so even the smallest loss has to be
    // noticed. The chunks are taken by value below, which leaves raw whole for the next cut.
    for (size_t cut : {size_t{0}, size_t{3}, packed->body.size() - 1}) {
        KeptChunks kept;
        kept.Begin("WAV", 2000, 22050);
        for (KeptChunk c : raw.Kept().Chunks()) {
            if (c.id == "velk") c.body.resize(cut);
            kept.Keep(std::move(c));
        }
        EXPECT_FALSE(TakeRecoveryChunks(kept)) << "cut at " << cut;
        EXPECT_TRUE(kept.Empty()) << "cut at " << cut;
    }
    // The uncut chunks give back just the two originals from EditedDocument, in their order, with
    // the recovery chunks themselves removed.
    KeptChunks whole = raw.Kept();
    EXPECT_TRUE(TakeRecoveryChunks(whole));
    ASSERT_EQ(whole.Chunks().size(), 2u);
    EXPECT_EQ(whole.Chunks()[0].id, "NAME");
}

} // namespace
} // namespace velar::test
