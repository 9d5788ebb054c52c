// The transport states, what each event does to them, and how failures leave the deck.
#include <array>
#include <functional>
#include <memory>

#include "tests/audio/DeckFixture.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

enum class From { Stopped, Playing, Pausing, Recording };

// One row of the transition table: bring the deck to a state, apply one event, compare the state
// after it. The name becomes part of the test's name, so it must be unique and free of
// punctuation. The event also gets the fixture, because running to the end needs the device clock
// as well as the deck.
struct TransitionCase {
    const char* name;
    From from;
    std::function<void(DeckTest&, CWaveDeck&)> event;
    DeckState to;
};

class TransitionTest : public DeckTest, public ::testing::WithParamInterface<TransitionCase> {
public:
    // Brings a fresh deck to the wanted state through its public calls. The 300 frames are two
    // buffers of 128 and 44 frames of a third, so an event meets playback in the middle of a
    // buffer, with 3700 of the 4000 frames still to play.
    void Reach(From from)
    {
        MakeSound(2, 16, 4000, 128);
        switch (from) {
        case From::Stopped:
            break;
        case From::Playing:
            deck.Play(0);
            Advance(300);
            break;
        case From::Pausing:
            deck.Play(0);
            Advance(300);
            deck.TogglePause();
            break;
        case From::Recording:
            ASSERT_TRUE(deck.StartRecording());
            break;
        }
    }
};

// The state is read right after the event, with no dispatch in between, so calls such as Play and
// TogglePause must have changed it by the time they return. ToTheEnd is the one event that runs
// the loop itself.
TEST_P(TransitionTest, EventLeadsToState)
{
    const TransitionCase& c = GetParam();
    Reach(c.from);
    c.event(*this, deck);
    EXPECT_EQ(deck.GetState(), c.to);
    // The output device is open exactly while playing or pausing, the input while recording.
    EXPECT_EQ(devices.OutputOpen(), c.to == DeckState::Playing || c.to == DeckState::Pausing);
    EXPECT_EQ(devices.InputOpen(), c.to == DeckState::Recording);
}

auto Play = [](DeckTest&, CWaveDeck& d) { d.Play(0); };
auto Range = [](DeckTest&, CWaveDeck& d) { d.PlayRange(400, 8000); };
// Positions are in bytes: 4000 frames of 4 bytes make 16000, the whole sound, with bytes 400 to
// 800 left out.
auto Skip = [](DeckTest&, CWaveDeck& d) { d.PlaySkipping(0, 16000, 400, 800); };
auto Pause = [](DeckTest&, CWaveDeck& d) { d.TogglePause(); };
auto StopIt = [](DeckTest&, CWaveDeck& d) { d.Stop(true); };
auto Record = [](DeckTest&, CWaveDeck& d) { d.StartRecording(); };
auto EndRecord = [](DeckTest&, CWaveDeck& d) { d.StopRecording(); };
// After Reach, 3700 frames are left, about 29 rounds of 128. The limit of 1000 rounds keeps a deck
// that never stops from hanging the test.
auto ToTheEnd = [](DeckTest& t, CWaveDeck& d) {
    auto& devices = static_cast<TransitionTest&>(t);
    for (int i = 0; i < 1000 && d.IsPlaying(); ++i) devices.Advance(128);
};

// The less obvious rows: TogglePause does not start a stopped deck, and neither Stop nor
// TogglePause ends a recording, which takes StopRecording or a new Play. Play and StartRecording
// take over from whatever is running, so the device open before must be closed on the way.
INSTANTIATE_TEST_SUITE_P(
    Deck, TransitionTest,
    ::testing::Values(TransitionCase{"StoppedPlay", From::Stopped, Play, DeckState::Playing},
                      TransitionCase{"StoppedRange", From::Stopped, Range, DeckState::Playing},
                      TransitionCase{"StoppedSkip", From::Stopped, Skip, DeckState::Playing},
                      TransitionCase{"StoppedPause", From::Stopped, Pause, DeckState::Stopped},
                      TransitionCase{"StoppedStop", From::Stopped, StopIt, DeckState::Stopped},
                      TransitionCase{"StoppedRecord", From::Stopped, Record, DeckState::Recording},
                      TransitionCase{"PlayingPause", From::Playing, Pause, DeckState::Pausing},
                      TransitionCase{"PlayingPlay", From::Playing, Play, DeckState::Playing},
                      TransitionCase{"PlayingRange", From::Playing, Range, DeckState::Playing},
                      TransitionCase{"PlayingSkip", From::Playing, Skip, DeckState::Playing},
                      TransitionCase{"PlayingEnd", From::Playing, ToTheEnd, DeckState::Stopped},
                      TransitionCase{"PlayingStop", From::Playing, StopIt, DeckState::Stopped},
                      TransitionCase{"PlayingRecord", From::Playing, Record, DeckState::Recording},
                      TransitionCase{"PausingPause", From::Pausing, Pause, DeckState::Playing},
                      TransitionCase{"PausingPlay", From::Pausing, Play, DeckState::Playing},
                      TransitionCase{"PausingRange", From::Pausing, Range, DeckState::Playing},
                      TransitionCase{"PausingSkip", From::Pausing, Skip, DeckState::Playing},
                      TransitionCase{"PausingStop", From::Pausing, StopIt, DeckState::Stopped},
                      TransitionCase{"PausingStaysWithoutClock", From::Pausing, ToTheEnd, DeckState::Pausing},
                      TransitionCase{"PausingRecord", From::Pausing, Record, DeckState::Recording},
                      TransitionCase{"RecordingStopRecording", From::Recording, EndRecord, DeckState::Stopped},
                      TransitionCase{"RecordingStop", From::Recording, StopIt, DeckState::Recording},
                      TransitionCase{"RecordingPause", From::Recording, Pause, DeckState::Recording},
                      TransitionCase{"RecordingPlay", From::Recording, Play, DeckState::Playing},
                      TransitionCase{"RecordingRecordAgain", From::Recording, Record, DeckState::Recording}),
    [](const auto& info) { return std::string(info.param.name); });

// Tried on a stopped deck and on a playing one. The flag is set again in between because the first
// Stop has already cleared it.
TEST_F(DeckTest, StopClearsTheLoopFlagInEveryState)
{
    MakeSound(1, 8, 100, 64);
    deck.SetLoop(true);
    deck.Stop(false);
    EXPECT_FALSE(deck.IsLooping());
    deck.SetLoop(true);
    deck.Play(0);
    deck.Stop(false);
    EXPECT_FALSE(deck.IsLooping());
}

// Stop clears the loop flag, so starting a new range during playback must not lose it the same
// way.
TEST_F(DeckTest, PlayWhilePlayingKeepsTheLoopFlag)
{
    MakeSound(1, 8, 1000, 64);
    deck.SetLoop(true);
    deck.Play(0);
    deck.PlayRange(10, 20);
    EXPECT_TRUE(deck.IsLooping());
}

// --- failures -----------------------------------------------------------------------------------

struct FailureCase {
    // The device call to fail, by the name FailNext and CountCalls know it.
    const char* call;
    unsigned code;
};

class OpenFailureTest : public DeckTest, public ::testing::WithParamInterface<FailureCase> {};

// A failure at "pause" must be undone just like one at "open-out": the output ends up closed and
// no buffer was written. FailNext spoils a single call, which is why the second Play can succeed
// with no further setup.
TEST_P(OpenFailureTest, IsReportedAndLeavesTheDeckStoppedWithNothingOpen)
{
    MessageRecorder messages;
    MakeSound(2, 16, 1000, 128);
    devices.FailNext(GetParam().call, {GetParam().code, "The device refused (test)."});
    deck.Play(0);
    EXPECT_TRUE(deck.IsStopped());
    EXPECT_FALSE(devices.OutputOpen());
    EXPECT_EQ(devices.CountCalls("write"), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "The device refused (test).");
    // The next try works.
    deck.Play(0);
    EXPECT_TRUE(deck.IsPlaying());
}

// The index keeps the two "open-out" rows apart: the names become Open0, Open1 and Pause2. The
// call's own text would not do, since test names may not contain a hyphen.
INSTANTIATE_TEST_SUITE_P(Deck, OpenFailureTest,
                         ::testing::Values(FailureCase{"open-out", kMmBadFormat}, FailureCase{"open-out", kMmNotEnabled},
                                           FailureCase{"pause", kMmErrorGeneric}),
                         [](const auto& info) { return std::string(info.param.call == std::string("pause") ? "Pause" : "Open") +
                                                       std::to_string(info.index); });

// The fallback opens device −1, the default, and is told as a status note instead of a message
// that has to be answered. The notes come in the order of the calls, playback before recording.
TEST_F(DeckTest, AGoneDeviceFallsBackToTheDefaultAndTheStatusBarSaysSo)
{
    MessageRecorder messages;
    StatusProgressRecorder status;
    MakeSound(1, 16, 100, 64);
    deck.SetPlayDevice(7);
    deck.Play(0);
    EXPECT_TRUE(deck.IsPlaying());
    EXPECT_EQ(devices.LastDevice(), -1);
    deck.Stop(false);
    deck.SetRecordDevice(5);
    ASSERT_TRUE(deck.StartRecording());
    EXPECT_EQ(devices.LastDevice(), -1);
    deck.StopRecording();
    EXPECT_TRUE(messages.messages.empty()) << "nothing to answer: the sound plays";
    ASSERT_EQ(status.notes.size(), 2u);
    EXPECT_NE(status.notes[0].find("playback device 7"), std::string::npos) << status.notes[0];
    EXPECT_NE(status.notes[1].find("recording device 5"), std::string::npos) << status.notes[1];
    EXPECT_EQ(deck.GetPlayDevice(), 7) << "the choice stays, for when the device comes back";
}

// Device −2 means none, unlike −1, the default. The empty call list shows that the deck turns back
// before it touches the device system at all.
TEST_F(DeckTest, DeviceNoneMakesPlaybackAndRecordingDoNothingSilently)
{
    MessageRecorder messages;
    MakeSound(1, 16, 100, 64);
    deck.SetPlayDevice(-2);
    deck.SetRecordDevice(-2);
    deck.Play(0);
    deck.PlayRange(0, 100);
    deck.PlaySkipping(0, 100, 10, 20);
    EXPECT_FALSE(deck.StartRecording());
    EXPECT_TRUE(deck.IsStopped());
    EXPECT_TRUE(devices.Calls().empty());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DeckTest, EmptySoundAndBadSkipRangesDoNothing)
{
    ASSERT_TRUE(deck.Create(1, 16, 8000, 0));
    deck.Play(0);
    EXPECT_TRUE(deck.IsStopped());
    MakeSound(1, 16, 100, 64);
    // Each row is start, end, skip start, skip end: an empty range, a reversed one, a skip beyond
    // the end, a skip that begins before the start, and one that ends a single byte too late. The
    // sound has 200 bytes, so it is how the four values relate that rules each row out, not the
    // sound's length.
    for (auto [a, b, from, to] : std::vector<std::array<int, 4>>{{50, 50, 50, 50}, {60, 50, 55, 55}, {0, 100, 120, 130},
                                                                  {10, 100, 5, 20}, {0, 100, 20, 101}}) {
        deck.PlaySkipping(a, b, from, to);
        EXPECT_TRUE(deck.IsStopped()) << a << " " << b << " " << from << " " << to;
    }
    EXPECT_TRUE(devices.Calls().empty());
}

TEST_F(DeckTest, ADeviceThatGoesAwayStopsPlaybackWithOneMessageWhoeverNoticesFirst)
{
    // The deck learns it from buffers handed back failed, or, when every buffer had come back
    // before, from the device refusing the next one: which comes first is the machine's timing.
    for (const bool queueEmptyFirst : {false, true}) {
        SCOPED_TRACE(queueEmptyFirst ? "the next buffer refused" : "buffers handed back failed");
        MessageRecorder messages;
        RecordingView view;
        deck.SetOwnerView(&view);
        MakeSound(2, 16, 20000, 128);
        deck.Play(0);
        Advance(500);
        // Plays everything queued without dispatching, so the deck cannot refill and the device is
        // lost with an empty queue. The dispatch below then makes the deck offer its next buffer,
        // which is refused.
        if (queueEmptyFirst) devices.AdvanceOutput(CWaveDeck::kBufferCount * 128);
        devices.LoseOutputDevice();
        loop.DispatchPending();
        EXPECT_TRUE(deck.IsStopped());
        EXPECT_FALSE(devices.OutputOpen());
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], kPlaybackLostText);
        EXPECT_EQ(view.status.back().text, "(Stopped) ");
        // The view lives for one round of the loop while the deck outlives it, so the deck must
        // let go of it here.
        deck.SetOwnerView(nullptr);
    }
}

TEST_F(DeckTest, FailedRestartIsReportedAndPlaybackGoesOn)
{
    MessageRecorder messages;
    MakeSound(1, 8, 5000, 128);
    deck.Play(0);
    // Armed after Play, so that it is a restart during the Advance below that fails, with playback
    // already under way.
    devices.FailNext("restart", {kMmErrorGeneric, "restart failed (test)"});
    Advance(128);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"restart failed (test)"});
    EXPECT_TRUE(deck.IsPlaying());
}

TEST_F(DeckTest, FailedCloseIsReportedAndTheDeckStillStops)
{
    MessageRecorder messages;
    MakeSound(1, 8, 5000, 128);
    deck.Play(0);
    // Armed once the output is open, so it hits the close made by Stop. An error there is reported
    // but must not keep the deck from reaching Stopped.
    devices.FailNext("close-out", {kMmInvalidHandle, "close failed (test)"});
    deck.Stop(false);
    EXPECT_TRUE(deck.IsStopped());
    EXPECT_EQ(messages.messages, std::vector<std::string>{"close failed (test)"});
}

TEST_F(DeckTest, PlaybackNeedsAnEventLoop)
{
    MessageRecorder messages;
    MakeSound(1, 8, 500, 64);
    SetDeviceEventTarget(nullptr);
    deck.Play(0);
    // Restored before the checks, because a failing ASSERT leaves the test at once.
    SetDeviceEventTarget(&loop);
    EXPECT_TRUE(deck.IsStopped());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("event loop"), std::string::npos);
}

TEST_F(DeckTest, AHugeBufferSettingIsRefusedNotAllocated)
{
    MessageRecorder messages;
    MakeSound(2, 16, 500, 64);
    // 2^30 frames of 4 bytes are 2^32 bytes, a size that would wrap to 0 in 32 bits, so the limit
    // has to be checked before any such product is relied on.
    deck.SetPlayBufferFrames(1 << 30);
    deck.Play(0);
    EXPECT_TRUE(deck.IsStopped());
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_FALSE(devices.OutputOpen());
}

// --- routing --------------------------------------------------------------------------------------

TEST_F(DeckTest, BuffersOfAStoppedSessionAreIgnored)
{
    MakeSound(1, 16, 3000, 128);
    deck.Play(0);
    Advance(128 * 2);
    deck.Stop(false);
    // The reset handed back every queued buffer; none of them may revive the deck.
    EXPECT_GT(loop.Pending(), 0u);
    loop.DispatchPending();
    EXPECT_TRUE(deck.IsStopped());
    deck.Play(0);
    // Counted after Play has queued its own buffers, so growth from here on could come only from
    // the stale event.
    const size_t written = devices.Written().size();
    WaveHeader stale;
    stale.user = &deck;
    // The header names the right deck and is marked done; the session number alone tells it from a
    // buffer of the running playback.
    stale.session = deck.GetSession() - 1;
    stale.done = true;
    RouteDeviceEvent({kMmWomDone, &deck, &stale, stale.session});
    EXPECT_EQ(devices.Written().size(), written);
}

TEST_F(DeckTest, EventsOfADeckThatIsGoneAreDropped)
{
    auto other = std::make_unique<CWaveDeck>();
    other->SetDeviceSystem(&devices);
    ASSERT_TRUE(other->Create(1, 8, 8000, 5000));
    other->Play(0);
    // Finishes two buffers of 1024 frames. Nothing is dispatched yet, so their events are still
    // queued when the deck is destroyed.
    devices.AdvanceOutput(2048);
    ASSERT_GT(loop.Pending(), 0u);
    // Its close handed back the rest; every queued event names a deck that no longer exists
    // (the address sanitizer build would catch any use of it).
    other.reset();
    // Two finished buffers and three handed back by the close make the five. Dropped events count
    // as dispatched, so the loop is emptied.
    EXPECT_EQ(loop.DispatchPending(), 5); // 5000 frames fill five buffers of 1024
    EXPECT_FALSE(devices.OutputOpen());
}

TEST_F(DeckTest, OutputEventsWaitForTheRoutingFlag)
{
    MakeSound(1, 16, 3000, 128);
    deck.Play(0);
    SetRoutingFlag(false);
    devices.AdvanceOutput(128 * 3);
    // The loop takes the three events, but with the flag off the deck does not react, and the
    // queue stays three buffers short.
    loop.DispatchPending();
    EXPECT_EQ(devices.QueuedOutputBuffers(), CWaveDeck::kBufferCount - 3);
    // Turning the flag on brings no event back, as the dispatch above has used them up; hence the
    // direct call to OnBufferDone.
    SetRoutingFlag(true);
    deck.OnBufferDone(); // the next refill reclaims and refills all three
    EXPECT_EQ(devices.QueuedOutputBuffers(), CWaveDeck::kBufferCount);
    EXPECT_TRUE(RoutingFlag());
}

} // namespace
} // namespace velar::test
