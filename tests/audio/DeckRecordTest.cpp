// Recording into a deck: blocks merged once at the cursor, levels, status, failures.
#include <algorithm>
#include <cstring>

#include "tests/audio/DeckFixture.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// Adds a recording view and a predictable input to the deck fixture. The input values run from 1
// to 251 and then repeat. As 251 shares no factor with buffer sizes such as 64 or 256, a lost,
// doubled or swapped buffer shifts the pattern and shows up in a byte comparison.
class DeckRecordTest : public DeckTest {
public:
    DeckRecordTest()
    {
        deck.SetOwnerView(&view);
        // The captured stream counts up byte by byte from 1, so every byte says where it came from.
        devices.SetInputSignal([](int64_t offset, uint8_t* data, int bytes) {
            for (int i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>((offset + i) % 251 + 1);
        });
    }
    // Must use the same formula as the input signal in the constructor, with from and to as byte
    // offsets in the captured stream; changing one without the other fails the comparisons.
    static std::vector<uint8_t> Captured(int64_t from, int64_t to)
    {
        std::vector<uint8_t> v;
        for (int64_t i = from; i < to; ++i) v.push_back(static_cast<uint8_t>(i % 251 + 1));
        return v;
    }
    /// Captures in small steps, letting the deck requeue its buffers as it would in time.
    void Capture(int frames)
    {
        while (frames > 0) {
            // Steps of at most 32 frames give the deck a chance to react between them.
            // Capture(2249) takes 70 full steps and one of 9. When the device accepts no frames
            // the loop ends, since it would otherwise never finish.
            const int n = devices.AdvanceInput(std::min(frames, 32));
            loop.DispatchPending();
            if (n == 0) break;
            frames -= n;
        }
    }
    /// The input captures these bytes over and over.
    void PlayIntoInput(std::vector<uint8_t> bytes)
    {
        // The lambda owns the bytes, so the signal stays valid after the caller's vector is gone.
        // The vector must not be empty, because its size is the divisor below.
        devices.SetInputSignal([bytes = std::move(bytes)](int64_t offset, uint8_t* data, int n) {
            for (int i = 0; i < n; ++i) data[i] = bytes[static_cast<size_t>(offset + i) % bytes.size()];
        });
    }
    RecordingView view;
};

// Counts here are frames, not bytes; the test multiplies them by the block alignment where it
// compares memory. MoreThanTheRing captures 2249 frames, well over the 640 that ten buffers of 64
// hold, so it passes only if buffers are queued again after use.
struct MergeCase {
    const char* name;
    int channels, bits;
    int frames;      ///< of the sound before recording
    int cursor;      ///< view cursor, a frame
    int captured;    ///< frames the device captures
    int bufferFrames;
};

class MergeTest : public DeckRecordTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTest, RecordingLandsAtTheCursorAndTheRestMovesBack)
{
    const MergeCase& c = GetParam();
    ASSERT_TRUE(deck.Create(c.channels, c.bits, 8000, c.frames));
    FillPattern(deck);
    deck.SetRecordBufferFrames(c.bufferFrames);
    // Copied before recording starts, because the merge changes the deck's own data and the old
    // bytes are needed to build the expected result.
    const std::vector<uint8_t> before(deck.GetData(), deck.GetData() + deck.GetDataSize());
    view.cursorFrame = c.cursor;
    // Markers before the cursor stay; those at or after it move on with the audio they mark.
    const int at = std::min(c.cursor, c.frames); // a cursor beyond the end means the end
    std::vector<int> markersAfter;
    // Covers both sides of the cursor and both ends of the sound. For IntoTheMiddle, markers at 0
    // and 399 stay, while 400 becomes 1424 and 1000 becomes 2024. With the cursor at 0, at - 1 is
    // negative and is left out; positions that occur twice are added twice.
    for (int f : {0, at - 1, at, c.frames}) {
        if (f < 0) continue;
        deck.AddMarker(f, "", 0);
        markersAfter.push_back(f >= at ? f + c.captured : f);
    }

    ASSERT_TRUE(deck.StartRecording());
    EXPECT_TRUE(deck.IsRecording());
    Capture(c.captured);
    EXPECT_TRUE(deck.StopRecording());
    EXPECT_TRUE(deck.IsStopped());
    EXPECT_FALSE(devices.InputOpen());

    const int align = deck.GetBlockAlign();
    const int recorded = c.captured * align;
    // The expected sound is the old head, the recording and the old tail. IntoTheMiddle with
    // 4-byte frames gives 1600 + 4096 + 2400 = 8096 bytes, which is 2024 frames.
    std::vector<uint8_t> expected(before.begin(), before.begin() + at * align);
    const std::vector<uint8_t> captured = Captured(0, recorded);
    expected.insert(expected.end(), captured.begin(), captured.end());
    expected.insert(expected.end(), before.begin() + at * align, before.end());
    EXPECT_EQ(deck.GetFrameCount(), c.frames + c.captured);
    // Has to stop the test on a mismatch, since the memory comparison that follows reads
    // expected.size() bytes from the deck.
    ASSERT_EQ(deck.GetDataSize(), static_cast<int>(expected.size()));
    EXPECT_EQ(0, std::memcmp(deck.GetData(), expected.data(), expected.size()));
    EXPECT_TRUE(deck.IsModified());
    EXPECT_DOUBLE_EQ(deck.GetDuration(), (c.frames + c.captured) / 8000.0);
    // One repaint for the whole recording: the view is not redrawn for single blocks.
    EXPECT_EQ(view.repaints, 1);
    std::vector<int> markers;
    for (const MarkerRecord& r : deck.Markers().Records()) markers.push_back(static_cast<int>(r.position));
    EXPECT_EQ(markers, markersAfter);
    // The peak cache must cover the grown sound, including a block for the frames after the last
    // full one.
    EXPECT_EQ(deck.Peaks().GetBlockCount(), deck.GetFrameCount() / CWavePeakCache::kBlockFrames + 1);
}

// The partial buffer at the stop is kept too, so the counts need not be whole buffers.
INSTANTIATE_TEST_SUITE_P(Deck, MergeTest,
                         ::testing::Values(MergeCase{"IntoAnEmptySound", 1, 8, 0, 0, 3000, 256},
                                           MergeCase{"IntoTheMiddle", 2, 16, 1000, 400, 1024, 128},
                                           MergeCase{"AtTheEnd", 2, 8, 500, 500, 700, 64},
                                           MergeCase{"AtTheStart", 1, 16, 300, 0, 64, 64},
                                           MergeCase{"LessThanOneBuffer", 1, 16, 300, 100, 10, 1024},
                                           MergeCase{"MoreThanTheRing", 1, 8, 10, 5, 64 * 35 + 9, 64},
                                           MergeCase{"CursorBeyondTheEnd", 1, 8, 100, 5000, 64, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without captured data there is nothing to merge, so StopRecording returns false and the sound is
// neither marked as modified nor repainted. The input must still be closed.
TEST_F(DeckRecordTest, StopBeforeAnyBlockLeavesTheSoundUnchanged)
{
    MakeSound(2, 16, 400, 128);
    const std::vector<uint8_t> before = Bytes(0, deck.GetDataSize());
    ASSERT_TRUE(deck.StartRecording());
    EXPECT_FALSE(deck.StopRecording());
    EXPECT_EQ(Bytes(0, deck.GetDataSize()), before);
    EXPECT_FALSE(deck.IsModified());
    EXPECT_EQ(view.repaints, 0);
    EXPECT_FALSE(devices.InputOpen());
}

TEST_F(DeckRecordTest, StartSetsThePcmFormatOfTheSound)
{
    // A sound of zero frames is a valid start for a recording. Its format gives 2 channels × 1
    // byte = 2 bytes per frame, and 11025 × 2 = 22050 bytes per second.
    ASSERT_TRUE(deck.Create(2, 8, 11025, 0));
    ASSERT_TRUE(deck.StartRecording());
    EXPECT_EQ(deck.GetWaveFormat().blockAlign, 2);
    EXPECT_EQ(deck.GetWaveFormat().avgBytesPerSec, 22050u);
    EXPECT_EQ(devices.LastFormat().samplesPerSec, 11025);
    EXPECT_EQ(devices.LastFormat().channels, 2);
    EXPECT_EQ(devices.LastFormat().bitsPerSample, 8);
    EXPECT_EQ(devices.QueuedInputBuffers(), CWaveDeck::kBufferCount);
    deck.StopRecording();
}

TEST_F(DeckRecordTest, StatusLineCountsTimeFramesAndBytes)
{
    MakeSound(2, 16, 0, 1000);
    ASSERT_TRUE(deck.StartRecording());
    Capture(3000);
    // A text comes with each finished block, not with each 32-frame step: 3000 frames in buffers
    // of 1000 make three. At 8000 frames per second the first stands for 0.125 s and the last for
    // 0.375 s.
    ASSERT_EQ(view.texts.size(), 3u);
    EXPECT_EQ(view.texts[0], "(Recording) 00:00:00.125 / 1000 Samples / 4000 Bytes");
    EXPECT_EQ(view.texts[2], "(Recording) 00:00:00.375 / 3000 Samples / 12000 Bytes");
    EXPECT_EQ(deck.GetRecordedFrames(), 3000);
    EXPECT_EQ(deck.GetRecordedBytes(), 12000);
    deck.StopRecording();
}

TEST_F(DeckRecordTest, EightBitLevelsTakeBothChannelsTogether)
{
    MakeSound(2, 8, 0, 64);
    // In unsigned 8-bit audio 0x80 is the zero line, so this block is silent until one byte is
    // changed.
    std::vector<uint8_t> block(128, 0x80);
    block[5] = 0x00; // −128 on the right channel of frame 2
    PlayIntoInput(block);
    ASSERT_TRUE(deck.StartRecording());
    Capture(64);
    // The peak lies on the right channel alone, yet both meters show 128, because 8-bit stereo is
    // searched as one run of samples.
    EXPECT_EQ(view.left, std::vector<int>{128});
    EXPECT_EQ(view.right, std::vector<int>{128});
}

TEST_F(DeckRecordTest, SixteenBitStereoMetersEachChannelOverTheFirstHalfOfTheBlock)
{
    MakeSound(2, 16, 0, 100);
    std::vector<uint8_t> block(400, 0);
    // Stores a sample with its low byte first. put(49, 1, 2000) writes 0xD0 to byte 198 and 0x07
    // to byte 199.
    auto put = [&](int frame, int channel, int16_t v) {
        block[4 * frame + 2 * channel] = static_cast<uint8_t>(v & 0xFF);
        block[4 * frame + 2 * channel + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    put(10, 0, -3000);
    // Frame 49 is the last one metered in a block of 100 and frame 50 the first one ignored, so
    // the two values pin the border exactly.
    put(49, 1, 2000);
    put(50, 0, 30000); // second half: not metered
    PlayIntoInput(block);
    ASSERT_TRUE(deck.StartRecording());
    Capture(100);
    // The level is a magnitude: -3000 is shown as 3000.
    EXPECT_EQ(view.left, std::vector<int>{3000});
    EXPECT_EQ(view.right, std::vector<int>{2000});
}

TEST_F(DeckRecordTest, MonoSendsItsLevelToBoth)
{
    MakeSound(1, 16, 0, 100);
    std::vector<uint8_t> block(200, 0);
    block[20] = 0x10; // frame 10: 16
    PlayIntoInput(block);
    ASSERT_TRUE(deck.StartRecording());
    Capture(100);
    EXPECT_EQ(view.left, std::vector<int>{16});
    EXPECT_EQ(view.right, std::vector<int>{16});
}

TEST_F(DeckRecordTest, MergeShowsRecordedDataReadyProgressAndRebuildsPeaks)
{
    StatusProgressRecorder progress;
    MakeSound(1, 16, 2000, 256);
    // Builds the peaks for the old 2000 frames first, so the checks below can tell a rebuilt cache
    // from one left as it was.
    deck.Peaks().Build();
    view.cursorFrame = 1000;
    ASSERT_TRUE(deck.StartRecording());
    // Four full buffers make 1024 frames, which land at frames 1000 to 2023 and bring the sound to
    // 3024.
    Capture(256 * 4);
    ASSERT_TRUE(deck.StopRecording());
    EXPECT_EQ(progress.texts, std::vector<std::string>{"Recorded data ready"});
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(progress.removed, 1);
    EXPECT_EQ(deck.Peaks().GetBlockCount(), 3024 / 256 + 1);
    // The number of stored blocks must match too, as a right block count alone would not show that
    // the peaks were computed.
    EXPECT_EQ(deck.Peaks().GetStoredCount(), deck.Peaks().GetBlockCount());
    // The block at the cursor now holds the recording's first values.
    int lo = 0, hi = 0;
    // Peak block 4 spans frames 1024 to 1279 and so lies wholly inside the recording. Its extremes
    // are worked out from the samples here and compared with the cached ones.
    for (int f = 1024; f < 1280; ++f) {
        lo = std::min(lo, deck.GetSample(0, f));
        hi = std::max(hi, deck.GetSample(0, f));
    }
    EXPECT_EQ(deck.Peaks().GetMax(0, 4), hi);
    EXPECT_EQ(deck.Peaks().GetMin(0, 4), lo);
    EXPECT_EQ(view.waits, (std::vector<bool>{true, false}));
    // The last level sent is 0, so the meter does not stay at the final block's value after the
    // stop.
    EXPECT_EQ(view.left.back(), 0);
}

TEST_F(DeckRecordTest, BlocksStillOnTheirWayAtTheStopAreKept)
{
    MakeSound(1, 8, 0, 64);
    ASSERT_TRUE(deck.StartRecording());
    // Calls the device directly instead of Capture, which would dispatch the events. The filled
    // buffers are therefore still unknown to the deck when it stops, and it has to collect all 202
    // bytes itself.
    devices.AdvanceInput(64 * 3 + 10); // three full buffers and a partial one, none delivered yet
    EXPECT_TRUE(deck.StopRecording());
    EXPECT_EQ(Bytes(0, deck.GetDataSize()), Captured(0, 64 * 3 + 10));
    // The messages that arrive afterwards change nothing.
    loop.DispatchPending();
    // An unchanged size shows that late events do not merge the same blocks a second time.
    EXPECT_EQ(deck.GetDataSize(), 64 * 3 + 10);
}

TEST_F(DeckRecordTest, RecordingOnAPlayingDeckStopsThePlaybackFirst)
{
    MakeSound(1, 16, 5000, 128);
    deck.Play(0);
    ASSERT_TRUE(devices.OutputOpen());
    ASSERT_TRUE(deck.StartRecording());
    EXPECT_FALSE(devices.OutputOpen());
    EXPECT_TRUE(devices.InputOpen());
    // The stale output buffers handed back by the stop must not reach the recorder.
    loop.DispatchPending();
    EXPECT_TRUE(deck.IsRecording());
    // Nothing has been captured yet, so a count above 0 would mean that played buffers were taken
    // for recorded ones.
    EXPECT_EQ(deck.GetRecordedBytes(), 0);
}

TEST_F(DeckRecordTest, PlayingADeckThatRecordsStopsTheRecordingFirst)
{
    MakeSound(1, 16, 100, 64);
    ASSERT_TRUE(deck.StartRecording());
    Capture(64);
    deck.Play(0);
    EXPECT_FALSE(devices.InputOpen());
    EXPECT_TRUE(devices.OutputOpen());
    // The recording is merged before playback begins, not thrown away: 100 old frames and 64 new
    // ones make 164.
    EXPECT_EQ(deck.GetFrameCount(), 164);
    EXPECT_TRUE(deck.IsPlaying());
}

struct StartFailure {
    const char* call;
};

class StartFailureTest : public DeckRecordTest, public ::testing::WithParamInterface<StartFailure> {};

// Breaks one step of the start at a time: opening the input, adding a buffer or starting the
// capture. Whichever fails, the deck must end up stopped, with the input closed and no session
// left.
TEST_P(StartFailureTest, ClosesTheInputAndFreesItsBuffers)
{
    MessageRecorder messages;
    MakeSound(1, 16, 100, 64);
    devices.FailNext(GetParam().call, {kMmBadFormat, "The recording device refused the format (test)."});
    EXPECT_FALSE(deck.StartRecording());
    EXPECT_TRUE(deck.IsStopped());
    EXPECT_FALSE(devices.InputOpen());
    // Exactly one message is expected, with the device's own text unchanged.
    EXPECT_EQ(messages.messages, std::vector<std::string>{"The recording device refused the format (test)."});
    EXPECT_EQ(deck.GetSession(), 0u);
    // Whatever the failed device still returns is ignored, and the next start works.
    loop.DispatchPending();
    EXPECT_TRUE(deck.StartRecording());
    // The second start must queue a full set of buffers again, with none missing or left over from
    // the failed attempt.
    EXPECT_EQ(devices.QueuedInputBuffers(), CWaveDeck::kBufferCount);
}

// Test names may not contain a hyphen, so "open-in" is shown as "Open"; the other two call names
// can be used as they are. The std::string makes this a comparison of text, not of pointers.
INSTANTIATE_TEST_SUITE_P(Deck, StartFailureTest, ::testing::Values(StartFailure{"open-in"}, StartFailure{"add"}, StartFailure{"start"}),
                         [](const auto& info) { return std::string(info.param.call == std::string("open-in") ? "Open" : info.param.call); });

TEST_F(DeckRecordTest, StopRecordingOnADeckThatDoesNotRecordReportsNothingMerged)
{
    MakeSound(1, 8, 10, 64);
    // Stopping an idle deck is allowed; false tells the caller that the sound did not change.
    EXPECT_FALSE(deck.StopRecording());
    EXPECT_EQ(deck.GetFrameCount(), 10);
}

} // namespace
} // namespace velar::test
