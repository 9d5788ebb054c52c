// The byte stream a deck hands to its device.
#include <functional>

#include "tests/audio/DeckFixture.h"

namespace velar::test {
namespace {

/// Appends bytes [from, to) of the sound.
void Append(std::vector<uint8_t>& out, const CWaveBuffer& s, int from, int to)
{
    out.insert(out.end(), s.GetData() + from, s.GetData() + to);
}

/// Pads to a whole number of buffers with the last sample value, as the last buffer is.
void Pad(std::vector<uint8_t>& out, int bufferBytes, int width)
{
    // Fixed before the vector grows, so the same original sample is repeated throughout. The width
    // is one sample, not one frame: a 16-bit stereo tail repeats its last right-channel value in
    // both channels. With 200 bytes and buffers of 4096, 3896 bytes are added. An empty stream
    // counts as whole and stays empty, so the index never reaches before its start.
    const size_t last = out.size();
    while (out.size() % static_cast<size_t>(bufferBytes)) {
        for (int i = 0; i < width; ++i) out.push_back(out[last - static_cast<size_t>(width) + static_cast<size_t>(i)]);
    }
}

// One playback call and the bytes it must produce. The frame counts set up the sound and the
// buffers, while the arguments inside start and the pairs in ranges are byte positions, each range
// ending before its second value. RangeInsideAFrame shows the rounding: with 4-byte frames, 6 goes
// down to 4 and 403 down to 400.
struct StreamCase {
    const char* name;
    int channels, bits, frames, bufferFrames;
    std::function<void(CWaveDeck&)> start;
    /// Expected stream: list of byte ranges of the sound, then padding.
    std::vector<std::pair<int, int>> ranges;
};

// The test framework builds a new fixture for each case, so the device's record of written and
// played bytes begins empty.
class StreamTest : public DeckTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamTest, DeviceGetsExactlyTheRangesThenThePaddedTail)
{
    const StreamCase& c = GetParam();
    MakeSound(c.channels, c.bits, c.frames, c.bufferFrames);
    // Runs the case's own call, so one test body covers playing from a position, playing a range
    // and skipping a part.
    c.start(deck);
    ASSERT_TRUE(deck.IsPlaying());
    RunToEnd();
    EXPECT_TRUE(deck.IsStopped());
    // A deck that reaches the end by itself must also give the device back, not just change its
    // state.
    EXPECT_FALSE(devices.OutputOpen());

    std::vector<uint8_t> expected;
    for (auto [from, to] : c.ranges) Append(expected, deck, from, to);
    const int bufferBytes = c.bufferFrames * deck.GetBlockAlign();
    // Padding comes after the ranges are joined, because a skip leaves no gap in the stream: only
    // the final buffer may be partly filled.
    Pad(expected, bufferBytes, deck.GetBytesPerSample());
    EXPECT_EQ(devices.Written(), expected);
    // Every buffer handed over was also played out before the deck stopped.
    EXPECT_EQ(devices.Played(), expected);
}

// Positions are bytes; 16-bit stereo frames are 4 bytes, 8-bit mono frames 1 byte.
INSTANTIATE_TEST_SUITE_P(
    Deck, StreamTest,
    ::testing::Values(
        StreamCase{"WholeSound16Stereo", 2, 16, 1000, 128, [](CWaveDeck& d) { d.Play(0); }, {{0, 4000}}},
        StreamCase{"WholeSoundExactBuffers", 2, 16, 512, 128, [](CWaveDeck& d) { d.Play(0); }, {{0, 2048}}},
        StreamCase{"FromAByte", 1, 16, 900, 100, [](CWaveDeck& d) { d.Play(600); }, {{600, 1800}}},
        StreamCase{"Range8Mono", 1, 8, 3000, 256, [](CWaveDeck& d) { d.PlayRange(100, 1234); }, {{100, 1234}}},
        StreamCase{"ShorterThanOneBuffer16", 2, 16, 50, 1024, [](CWaveDeck& d) { d.Play(0); }, {{0, 200}}},
        StreamCase{"ShorterThanOneBuffer8", 1, 8, 17, 64, [](CWaveDeck& d) { d.Play(0); }, {{0, 17}}},
        StreamCase{"SkipInsideOneBuffer", 2, 16, 1000, 256, [](CWaveDeck& d) { d.PlaySkipping(0, 4000, 400, 800); },
                   {{0, 400}, {800, 4000}}},
        StreamCase{"SkipAcrossBuffers", 1, 16, 2000, 100, [](CWaveDeck& d) { d.PlaySkipping(200, 3800, 310, 2170); },
                   {{200, 310}, {2170, 3800}}},
        StreamCase{"SkipToTheEnd", 1, 8, 500, 64, [](CWaveDeck& d) { d.PlaySkipping(0, 500, 130, 500); }, {{0, 130}}},
        StreamCase{"SkipNothing", 1, 8, 500, 64, [](CWaveDeck& d) { d.PlaySkipping(0, 500, 130, 130); }, {{0, 500}}},
        StreamCase{"SkipStereo8KeepsChannels", 2, 8, 700, 64, [](CWaveDeck& d) { d.PlaySkipping(0, 1400, 2, 1000); },
                   {{0, 2}, {1000, 1400}}},
        // Positions that do not start a frame, or lie outside the sound, are pulled in.
        StreamCase{"RangeOutsideTheSound", 2, 16, 300, 64, [](CWaveDeck& d) { d.PlayRange(-50, 99999); }, {{0, 1200}}},
        StreamCase{"RangeInsideAFrame", 2, 16, 300, 64, [](CWaveDeck& d) { d.PlayRange(6, 403); }, {{4, 400}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The range is 60 bytes and a buffer 256, so one buffer holds four whole repeats and 16 bytes of a
// fifth. The next buffer must go on at offset 16 of the range; starting over at each buffer would
// break the modulo check below.
TEST_F(DeckTest, LoopOfARangeShorterThanABufferRepeatsItInsideEachBuffer)
{
    MakeSound(1, 16, 1000, 128);
    deck.SetLoop(true);
    deck.PlayRange(100, 160); // 30 frames
    for (int i = 0; i < 25; ++i) Advance(128);
    EXPECT_TRUE(deck.IsPlaying());
    deck.Stop(false);

    const std::vector<uint8_t>& written = devices.Written();
    // Makes sure that enough was written for the check to cover many buffer borders; an empty
    // stream would pass the loop without testing anything.
    ASSERT_GE(written.size(), 256u * 30);
    const std::vector<uint8_t> range = Bytes(100, 160);
    for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], range[i % range.size()]) << "byte " << i;
}

// The start position counts for the first pass only. Play(200) gives 400 bytes up to the end at
// 600, and later passes begin at byte 0.
TEST_F(DeckTest, LoopOfTheWholeSoundStartsAgainAtZero)
{
    MakeSound(2, 8, 300, 64);
    deck.SetLoop(true);
    deck.Play(200);
    for (int i = 0; i < 30; ++i) Advance(64);
    deck.Stop(false);
    // First pass from byte 200, then the whole sound again and again.
    std::vector<uint8_t> expected = Bytes(200, 600);
    while (expected.size() < devices.Written().size()) Append(expected, deck, 0, 600);
    // The stream stops at a buffer border, usually in the middle of a pass, so the surplus of the
    // last appended pass is cut off.
    expected.resize(devices.Written().size());
    EXPECT_EQ(devices.Written(), expected);
}

TEST_F(DeckTest, PauseTwiceResumesWhereItPaused)
{
    MakeSound(2, 16, 3000, 128);
    deck.Play(0);
    // Stops 50 frames into the eighth buffer, so the pause falls inside a buffer and not on a
    // border.
    Advance(128 * 7 + 50);
    deck.TogglePause();
    EXPECT_TRUE(deck.IsPausing());
    EXPECT_TRUE(devices.OutputPaused());
    const size_t playedAtPause = devices.Played().size();
    const int positionAtPause = deck.GetPlayPosition();
    // Device time goes on while the deck is paused, and none of it may turn into played bytes.
    Advance(128 * 20);
    EXPECT_EQ(devices.Played().size(), playedAtPause);
    deck.TogglePause();
    EXPECT_TRUE(deck.IsPlaying());
    EXPECT_EQ(deck.GetPlayPosition(), positionAtPause);
    RunToEnd();

    std::vector<uint8_t> expected = Bytes(0, 12000);
    Pad(expected, 128 * 4, 2);
    // Comparing the whole stream finds bytes lost or repeated around the pause. The 12000 bytes
    // fill 23 buffers of 512 and part of another, which makes 12288 with padding.
    EXPECT_EQ(devices.Played(), expected);
}

TEST_F(DeckTest, PlaybackWhilePausingResumesInsteadOfRestarting)
{
    MakeSound(1, 8, 4000, 256);
    deck.Play(0);
    Advance(256 * 3);
    deck.TogglePause();
    const size_t written = devices.Written().size();
    deck.Play(3000);
    EXPECT_TRUE(deck.IsPlaying());
    // A single open shows that the paused device was continued; the position 3000 given to Play
    // has no effect on the stream.
    EXPECT_EQ(devices.CountCalls("open-out"), 1);
    RunToEnd();
    std::vector<uint8_t> expected = Bytes(0, 4000);
    Pad(expected, 256, 1);
    EXPECT_EQ(devices.Played(), expected);
    EXPECT_GT(devices.Written().size(), written);
}

// A paused deck takes PlayRange as a resume. The running pass keeps its old end at 2000, and the
// new range takes effect when the loop first wraps.
TEST_F(DeckTest, PlayRangeWhilePausingOnlyChangesWhatALoopRepeats)
{
    MakeSound(1, 8, 2000, 100);
    deck.SetLoop(true);
    deck.Play(0);
    Advance(100 * 2);
    deck.TogglePause();
    deck.PlayRange(1500, 1600);
    EXPECT_TRUE(deck.IsPlaying());
    for (int i = 0; i < 30; ++i) Advance(100);
    deck.Stop(false);
    // The first pass runs on to the end of the sound, then only 1500…1600 repeats.
    const std::vector<uint8_t>& w = devices.Written();
    // More than three repeats of the 100-byte range must follow the first pass, or the loop below
    // would prove little.
    ASSERT_GT(w.size(), 2000u + 300u);
    EXPECT_EQ(std::vector<uint8_t>(w.begin(), w.begin() + 2000), Bytes(0, 2000));
    const std::vector<uint8_t> range = Bytes(1500, 1600);
    for (size_t i = 2000; i < w.size(); ++i) ASSERT_EQ(w[i], range[(i - 2000) % 100]) << "byte " << i;
}

TEST_F(DeckTest, PlayWhilePlayingStartsAfreshFromTheNewStart)
{
    MakeSound(1, 16, 2000, 100);
    deck.Play(0);
    Advance(100 * 3);
    // Forgets the calls and bytes of the first run, so the counts and the stream below belong to
    // the second Play alone.
    devices.ClearRecord();
    deck.Play(2000);
    EXPECT_EQ(devices.CountCalls("close-out"), 1);
    EXPECT_EQ(devices.CountCalls("open-out"), 1);
    RunToEnd();
    std::vector<uint8_t> expected = Bytes(2000, 4000);
    // Bytes 2000 to 4000 fill exactly ten buffers of 200, so nothing is padded here.
    Pad(expected, 200, 2);
    EXPECT_EQ(devices.Written(), expected);
}

TEST_F(DeckTest, OpensTheDeviceWithTheSoundsFormatPausedAndTenBuffersAhead)
{
    // No buffer size is set, so the deck's default of 1024 frames applies. The 50000 frames are
    // more than ten such buffers hold, which keeps all ten full.
    ASSERT_TRUE(deck.Create(2, 8, 22050, 50000));
    FillPattern(deck);
    deck.SetPlayDevice(1);
    deck.Play(0);
    EXPECT_EQ(devices.LastDevice(), 1);
    EXPECT_EQ(devices.LastFormat().channels, 2);
    EXPECT_EQ(devices.LastFormat().samplesPerSec, 22050);
    EXPECT_EQ(devices.LastFormat().bitsPerSample, 8);
    // Paused before the first write, restarted once all ten were queued.
    const auto& calls = devices.Calls();
    // One open, one pause, ten writes and one restart make 13 calls, and the fixed indexes below
    // need them all to be there.
    ASSERT_GE(calls.size(), 13u);
    EXPECT_EQ(calls[0], "open-out");
    EXPECT_EQ(calls[1], "pause");
    for (int i = 2; i < 12; ++i) EXPECT_EQ(calls[static_cast<size_t>(i)], "write");
    EXPECT_EQ(calls[12], "restart");
    EXPECT_EQ(devices.QueuedOutputBuffers(), CWaveDeck::kBufferCount);
    EXPECT_EQ(devices.Written().size(), 10u * 1024 * 2);
}

} // namespace
} // namespace velar::test
