// What a playing deck tells its view and its notification window.
#include "tests/audio/DeckFixture.h"

namespace velar::test {
namespace {

// Plays known samples through a simulated output device and checks the byte positions, status
// texts and meter levels that the deck sends out. The constructor attaches two recorders, MakeRamp
// fills the deck with samples whose value gives away their frame, and Advance or RunToEnd moves
// device time forward so that returned buffers lead to new reports. Positions are in bytes, at 4
// bytes per ramp frame. The parameterised test at the end asks the deck for a level directly
// instead of reading it from the view.
class DeckReportTest : public DeckTest {
public:
    DeckReportTest()
    {
        deck.SetOwnerView(&view);
        deck.SetNotifyWindow(&notify);
    }
    /// Stereo 16-bit at 8000 Hz: left of frame f is 10 f, right is −5 f.
    void MakeRamp(int frames)
    {
        // A failed assertion leaves only this helper, and the calling test goes on. 10 f fits 16
        // bits up to frame 3276, so the level checks stay on earlier frames.
        ASSERT_TRUE(deck.Create(2, 16, 8000, frames));
        for (int f = 0; f < frames; ++f) {
            deck.SetSample(0, f, 10 * f);
            deck.SetSample(1, f, -5 * f);
        }
    }
    RecordingView view;
    RecordingNotify notify;
};

TEST_F(DeckReportTest, FirstRefillReportsTheStartWithLevelsOverTheMeterWindow)
{
    MakeRamp(3000); // default 1024 frames per buffer: the meter spans 1024 bytes = 256 frames
    // The first refill happens inside Play, so one report exists before any device time has
    // passed.
    deck.Play(0);
    ASSERT_EQ(view.cursor.size(), 1u);
    EXPECT_EQ(view.cursor[0].bytePos, 0);
    EXPECT_EQ(view.cursor[0].dataBytes, 12000);
    EXPECT_FALSE(view.cursor[0].final);
    // The ramp peaks at the window's last frame, 255: 10 · 255 = 2550 on the left, while −5 · 255
    // counts by magnitude as 1275 on the right.
    EXPECT_EQ(view.left, std::vector<int>{2550});
    EXPECT_EQ(view.right, std::vector<int>{1275});
    ASSERT_EQ(view.status.size(), 1u);
    EXPECT_EQ(view.status[0].text, "(Playing) ");
    EXPECT_EQ(view.status[0].bytePos, 0);
    EXPECT_EQ(view.status[0].frames, 3000);
    EXPECT_EQ(view.status[0].perSecond, 8000);
    EXPECT_EQ(notify.reports, (std::vector<std::pair<int, int>>{{0, 12000}}));
}

TEST_F(DeckReportTest, EachReturnedBufferMovesTheReportToTheOldestQueued)
{
    MakeRamp(40000);
    deck.SetPlayBufferFrames(256);
    deck.Play(0);
    // One buffer is 256 frames of 4 bytes, so its return moves the position to byte 1024.
    Advance(256);
    EXPECT_EQ(view.cursor.back().bytePos, 1024);
    EXPECT_EQ(view.status.back().bytePos, 1024);
    EXPECT_EQ(notify.reports.back(), std::make_pair(1024, 160000));
    // The meter window is the buffer setting counted in bytes: 256 bytes, 64 frames.
    EXPECT_EQ(view.left.back(), 10 * (256 + 63));
    EXPECT_EQ(view.right.back(), 5 * (256 + 63));
    Advance(256 * 3);
    EXPECT_EQ(view.cursor.back().bytePos, 4 * 1024);
}

TEST_F(DeckReportTest, MonoSendsItsOneLevelToBothMeters)
{
    ASSERT_TRUE(deck.Create(1, 8, 8000, 2000));
    for (int f = 0; f < 2000; ++f) deck.SetSample(0, f, f % 2 ? 100 : -3);
    deck.Play(0);
    EXPECT_EQ(view.left, std::vector<int>{100});
    EXPECT_EQ(view.right, std::vector<int>{100});
}

TEST_F(DeckReportTest, WithoutPlayScrollingTheCursorStaysButLevelsGoOn)
{
    // Must be set before Play, which already sends the first report.
    view.scrolling = 0;
    MakeRamp(3000);
    deck.Play(0);
    Advance(1024);
    EXPECT_TRUE(view.cursor.empty());
    // One level comes from Play, the other from the returned buffer of 1024 frames.
    EXPECT_EQ(view.left.size(), 2u);
}

TEST_F(DeckReportTest, StopWithReportSendsTheFinalPositionAndEmptiesTheMeters)
{
    MakeRamp(30000);
    deck.Play(0);
    Advance(1024);
    deck.Stop(true);
    EXPECT_TRUE(view.cursor.back().final);
    EXPECT_EQ(view.status.back().text, "(Stopped) ");
    EXPECT_EQ(view.left.back(), 0);
    EXPECT_EQ(view.right.back(), 0);
    EXPECT_EQ(view.resets, 1);
    // The notification window is told the end of the data, 30000 · 4 bytes, although playback had
    // only reached byte 4096.
    EXPECT_EQ(notify.reports.back(), std::make_pair(120000, 120000));
}

TEST_F(DeckReportTest, StopWithoutReportTellsNothingButForgetsThePlayCursor)
{
    MakeRamp(30000);
    deck.Play(0);
    const size_t statuses = view.status.size();
    deck.Stop(false);
    EXPECT_EQ(view.status.size(), statuses);
    EXPECT_EQ(view.resets, 1);
}

TEST_F(DeckReportTest, PlayingToTheEndShowsStoppedAtTheEnd)
{
    MakeRamp(1500);
    // 1500 frames make five full buffers and one of 220 frames; the end is reported at 1500 · 4 =
    // 6000 bytes, not at a buffer boundary.
    deck.SetPlayBufferFrames(256);
    deck.Play(0);
    RunToEnd();
    ASSERT_GE(view.status.size(), 2u);
    EXPECT_EQ(view.status.back().text, "(Stopped) ");
    EXPECT_EQ(view.status.back().bytePos, 6000);
    EXPECT_EQ(notify.reports.back(), std::make_pair(6000, 6000));
    EXPECT_EQ(view.resets, 1);
}

TEST_F(DeckReportTest, PauseAndResumeShowTheirStatus)
{
    MakeRamp(30000);
    deck.Play(0);
    Advance(1024);
    deck.TogglePause();
    EXPECT_EQ(view.status.back().text, "(Pausing) ");
    EXPECT_EQ(view.status.back().bytePos, 4096);
    deck.TogglePause();
    EXPECT_EQ(view.status.back().text, "(Playing) ");
    EXPECT_EQ(view.status.back().bytePos, 4096);
}

TEST_F(DeckReportTest, AnotherPlayWhilePlayingReportsTheStopFirst)
{
    MakeRamp(30000);
    deck.Play(0);
    Advance(1024);
    // Emptied so that entry 0 is the first status the second Play causes: the stop at byte 4096,
    // then the new start at byte 8000.
    view.status.clear();
    deck.Play(8000);
    ASSERT_GE(view.status.size(), 2u);
    EXPECT_EQ(view.status[0].text, "(Stopped) ");
    EXPECT_EQ(view.status[0].bytePos, 4096);
    EXPECT_EQ(view.status[1].text, "(Playing) ");
    EXPECT_EQ(view.status[1].bytePos, 8000);
}

TEST_F(DeckReportTest, APrivateSoundWithoutViewOrNotifyPlaysAndStops)
{
    deck.SetOwnerView(nullptr);
    deck.SetNotifyWindow(nullptr);
    MakeRamp(700);
    deck.Play(0);
    RunToEnd();
    EXPECT_TRUE(deck.IsStopped());
    EXPECT_TRUE(view.status.empty());
}

struct LevelCase {
    int position; ///< bytes
    int end;      ///< where playback ends (bytes)
    int left;     ///< expected level of channel 0
};

class LevelWindowTest : public DeckReportTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelWindowTest, LevelIsThePeakOfTheWindowLimitedByTheEnd)
{
    const LevelCase& c = GetParam();
    MakeRamp(1000); // 4000 bytes; buffer setting 1024 → window of 1024 bytes
    // PlayRange sets the end that limits the window; LevelAt then measures from the byte it is
    // given, not from the play position.
    deck.PlayRange(0, c.end);
    EXPECT_EQ(deck.LevelAt(0, c.position), c.left);
}

// Byte 3600 is frame 900, so only frames 900 to 999 remain and the peak is 9990. An end at byte
// 400 leaves frames 0 to 99, hence 990. A position at the end leaves an empty window, whose
// −999999 cannot be confused with the 0 of silence.
INSTANTIATE_TEST_SUITE_P(Deck, LevelWindowTest,
                         ::testing::Values(LevelCase{0, 4000, 2550},      // frames 0…255
                                           LevelCase{3600, 4000, 9990},   // limited by the data size
                                           LevelCase{0, 400, 990},        // limited by the end of play
                                           LevelCase{4000, 4000, -999999} // nothing left to measure
                                           ));

} // namespace
} // namespace velar::test
