// The transport of a sound window as the user works it: the Remocon commands, their check
// marks, the space bar and the keys, the previews around the cursor and the cut, and how one
// window's play stops another's. The sounds play on the virtual device, whose clock the test
// moves, so the byte streams handed to the device are compared exactly.
#include <QAction>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/AudioFixture.h"
#include "audio/DeviceSettings.h"
#include "document/DocumentSwitches.h"
#include "ui/transport/LevelMeter.h"
#include "ui/transport/PlayMeterBar.h"

namespace velar::test {
namespace {

class TransportTest : public VirtualAudioTest {
protected:
    void SetUp() override
    {
        VirtualAudioTest::SetUp();
        Start();
        // 16-bit mono at 8000 Hz: 2 bytes a frame, 8000 frames a second.
        doc = OpenPattern("pattern", 1, 16, 8000, 40000);
        ASSERT_NE(doc, nullptr);
        view = View(doc);
    }
    CWaveDeck& Sound() const { return doc->Sound(); }
    /// Plays the command's stream out and returns what reached the device.
    std::vector<uint8_t> StreamOf(int command)
    {
        devices.ClearRecord();
        Command(command);
        EXPECT_FALSE(Sound().IsStopped()) << "command " << command << " did not start";
        EXPECT_TRUE(PlayOut(Sound()));
        return devices.Written();
    }

    CSoundDoc* doc = nullptr;
    CSoundView* view = nullptr;
};

TEST_F(TransportTest, PlaybackTakesTheSelectionElseTheCursorAndFromTheEndStartsOver)
{
    struct Case {
        int selStart, selEnd, cursor;
        int fromFrame, toFrame;
    };
    const Case cases[] = {
        {1000, 3000, 0, 1000, 3000},  // the selection
        {0, 0, 2500, 2500, 40000},    // from the cursor to the end
        {0, 0, 40000, 0, 40000},      // a cursor at the end plays from the start
    };
    for (const Case& c : cases) {
        view->SetSelStart(0);
        view->SetSelEnd(c.selEnd);
        view->SetSelStart(c.selStart);
        view->SetCursor(c.cursor);
        const std::vector<uint8_t> stream = StreamOf(ID_REMOCON_PLAY);
        const int bytes = 2 * (c.toFrame - c.fromFrame);
        ASSERT_GE(stream.size(), static_cast<size_t>(bytes)) << c.fromFrame;
        EXPECT_EQ(Head(stream, bytes), Bytes(Sound(), 2 * c.fromFrame, 2 * c.toFrame)) << c.fromFrame;
        // Whole buffers only: the last one is padded.
        EXPECT_EQ(stream.size() % (2 * Sound().GetPlayBufferFrames()), 0u);
        EXPECT_EQ(view->IsSelectionPlayingMarked(), c.selStart != c.selEnd);
    }
}

TEST_F(TransportTest, PlayToEndPlaysTheWholeSoundWhereverTheCursorIs)
{
    view->SetCursor(30000);
    const std::vector<uint8_t> stream = StreamOf(ID_REMOCON_PLAY_TO_END);
    EXPECT_EQ(Head(stream, 80000), Bytes(Sound(), 0, 80000));
}

TEST_F(TransportTest, LoopedPlaybackRepeatsTheSelectionUntilStopped)
{
    view->SetSelEnd(1500);
    view->SetSelStart(500);
    devices.ClearRecord();
    Command(ID_REMOCON_PLAY_LOOPED);
    for (int i = 0; i < 8; ++i) Advance(1024);
    ASSERT_TRUE(Sound().IsPlaying());
    const std::vector<uint8_t> range = Bytes(Sound(), 1000, 3000);
    const std::vector<uint8_t>& stream = devices.Written();
    ASSERT_GE(stream.size(), 3 * range.size());
    for (size_t pass = 0; pass < 3; ++pass)
        EXPECT_TRUE(std::equal(range.begin(), range.end(), stream.begin() + static_cast<ptrdiff_t>(pass * range.size())))
            << "pass " << pass;
    Command(ID_REMOCON_STOP);
    EXPECT_TRUE(Sound().IsStopped());
    EXPECT_FALSE(Sound().IsLooping());
}

TEST_F(TransportTest, CheckMarksFollowTheStateOfTheSound)
{
    using Marks = std::vector<bool>;
    // Playback, Looped, to End, Pause, Record.
    EXPECT_EQ(Checks(), (Marks{false, false, false, false, false}));
    Command(ID_REMOCON_PLAY);
    EXPECT_EQ(Checks(), (Marks{true, false, false, false, false}));
    Command(ID_REMOCON_PAUSE);
    EXPECT_EQ(Checks(), (Marks{true, false, false, true, false}));
    Command(ID_REMOCON_PAUSE);
    EXPECT_EQ(Checks(), (Marks{true, false, false, false, false}));
    Command(ID_REMOCON_PLAY_LOOPED);
    EXPECT_EQ(Checks(), (Marks{false, true, false, false, false}));
    Command(ID_REMOCON_PLAY_TO_END);
    EXPECT_EQ(Checks(), (Marks{false, false, true, false, false}));
    Command(ID_REMOCON_STOP);
    EXPECT_EQ(Checks(), (Marks{false, false, false, false, false}));
    // A play to the end that ends by itself stays checked until the user clears the mark.
    Command(ID_REMOCON_PLAY_TO_END);
    ASSERT_TRUE(PlayOut(Sound()));
    EXPECT_EQ(Checks(), (Marks{false, false, true, false, false}));
    Command(ID_REMOCON_PLAY);
    EXPECT_EQ(Checks(), (Marks{true, false, false, false, false}));
    Command(ID_REMOCON_PLAY_TO_END);
    ASSERT_TRUE(PlayOut(Sound()));
    Command(ID_REMOCON_STOP);
    EXPECT_EQ(Checks(), (Marks{false, false, false, false, false}));
    // None of them is ever disabled.
    for (int id : {ID_REMOCON_PLAY, ID_REMOCON_PLAY_LOOPED, ID_REMOCON_PLAY_TO_END, ID_REMOCON_STOP, ID_REMOCON_PAUSE,
                   ID_REMOCON_RECORD, ID_PREVIEW_CUT_CURSOR, ID_PREROLL_TO_CURSOR})
        EXPECT_TRUE(Frame().Commands().Action(id)->isEnabled()) << id;
}

TEST_F(TransportTest, PausingTwiceGoesOnWhereItStoppedAndPlaybackWhilePausingResumes)
{
    devices.ClearRecord();
    Command(ID_REMOCON_PLAY);
    Advance(3000);
    Command(ID_REMOCON_PAUSE);
    ASSERT_TRUE(Sound().IsPausing());
    EXPECT_EQ(Child()->MessageText().left(10), "(Pausing) ");
    const size_t played = devices.Played().size();
    Advance(5000);
    EXPECT_EQ(devices.Played().size(), played) << "a paused device plays nothing";
    Command(ID_REMOCON_PAUSE);
    ASSERT_TRUE(Sound().IsPlaying());
    Advance(2000);
    // "&Playback" while pausing resumes rather than starting again at the cursor.
    Command(ID_REMOCON_PAUSE);
    view->SetCursor(20000);
    Command(ID_REMOCON_PLAY);
    ASSERT_TRUE(Sound().IsPlaying());
    ASSERT_TRUE(PlayOut(Sound()));
    // One unbroken stream from frame 0 to the end.
    EXPECT_EQ(Head(devices.Played(), 80000), Bytes(Sound(), 0, 80000));
}

TEST_F(TransportTest, StopEndsAPausingSoundThroughTheStopOthersStep)
{
    Command(ID_REMOCON_PLAY);
    Command(ID_REMOCON_PAUSE);
    ASSERT_TRUE(Sound().IsPausing());
    Command(ID_REMOCON_STOP);
    EXPECT_TRUE(Sound().IsStopped());
    EXPECT_FALSE(devices.OutputOpen());
    EXPECT_EQ(Child()->MessageText().left(10), "(Stopped) ");
}

TEST_F(TransportTest, PlayingOneWindowStopsTheOtherAndPauseFindsTheOneThatPlays)
{
    CSoundDoc* second = OpenPattern("second", 1, 16, 8000, 40000);
    ASSERT_NE(second, nullptr);
    // The second window is active: it plays.
    Command(ID_REMOCON_PLAY);
    ASSERT_TRUE(second->Sound().IsPlaying());
    // From the first window: the second one stops, the first plays.
    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(doc));
    Settle();
    Command(ID_REMOCON_PLAY);
    EXPECT_TRUE(second->Sound().IsStopped());
    EXPECT_TRUE(Sound().IsPlaying());
    // Pause from the other window pauses the one that plays.
    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(second));
    Settle();
    Command(ID_REMOCON_PAUSE);
    EXPECT_TRUE(Sound().IsPausing());
    EXPECT_TRUE(second->Sound().IsStopped());
    Command(ID_REMOCON_PAUSE);
    EXPECT_TRUE(Sound().IsPlaying());
    // Stop from the other window stops it too.
    Command(ID_REMOCON_STOP);
    EXPECT_TRUE(Sound().IsStopped());
}

TEST_F(TransportTest, PreviewsPlayAroundTheCursorAndTheCutWithoutTheSelection)
{
    // One and a half seconds are 12000 frames of this sound.
    struct Case {
        const char* name;
        int command;
        int selStart, selEnd, cursor;
        std::vector<std::pair<int, int>> pieces; // frames heard, in order
    };
    const Case cases[] = {
        {"cut", ID_PREVIEW_CUT_CURSOR, 20000, 24000, 0, {{8000, 20000}, {24000, 36000}}},
        {"cut at the start", ID_PREVIEW_CUT_CURSOR, 3000, 5000, 0, {{0, 3000}, {5000, 17000}}},
        {"around the cursor", ID_PREVIEW_CUT_CURSOR, 0, 0, 30000, {{18000, 40000}}},
        {"pre-roll", ID_PREROLL_TO_CURSOR, 0, 0, 20000, {{8000, 20000}}},
        {"pre-roll near the start", ID_PREROLL_TO_CURSOR, 0, 0, 5000, {{0, 5000}}},
    };
    for (const Case& c : cases) {
        view->SetSelStart(0);
        view->SetSelEnd(c.selEnd);
        view->SetSelStart(c.selStart);
        view->SetCursor(c.cursor);
        std::vector<uint8_t> expected;
        for (auto [from, to] : c.pieces) {
            const std::vector<uint8_t> piece = Bytes(Sound(), 2 * from, 2 * to);
            expected.insert(expected.end(), piece.begin(), piece.end());
        }
        const std::vector<uint8_t> stream = StreamOf(c.command);
        EXPECT_EQ(Head(stream, expected.size()), expected) << c.name;
        EXPECT_LT(stream.size(), expected.size() + 2 * 1024) << c.name << ": more than one padded buffer";
        EXPECT_FALSE(Sound().IsLooping()) << c.name;
    }
}

TEST_F(TransportTest, PreviewsLeaveOtherWindowsPlaying)
{
    // The virtual device plays one stream at a time: the other window gets a device of its own.
    CVirtualDeviceSystem otherDevice;
    CSoundDoc* second = OpenPattern("second", 1, 16, 8000, 40000);
    second->Sound().SetDeviceSystem(&otherDevice);
    Command(ID_REMOCON_PLAY);
    ASSERT_TRUE(second->Sound().IsPlaying());
    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(doc));
    Settle();
    view->SetCursor(20000);
    Command(ID_PREROLL_TO_CURSOR);
    EXPECT_TRUE(second->Sound().IsPlaying());
    EXPECT_TRUE(Sound().IsPlaying());
    second->Sound().Stop(false);
}

TEST_F(TransportTest, TheSpaceBarStartsAndStopsAndTheTableKeysReachTheCommands)
{
    Frame().activateWindow();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Space);
    Settle();
    EXPECT_TRUE(Sound().IsPlaying());
    QTest::keyClick(view, Qt::Key_Space);
    Settle();
    EXPECT_TRUE(Sound().IsStopped());

    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool looping;
    };
    // "P", Shift+Space (Play Looped), Ctrl+Space (Play to End), "L".
    for (const Key k : {Key{Qt::Key_P, Qt::NoModifier, false}, Key{Qt::Key_Space, Qt::ShiftModifier, true},
                        Key{Qt::Key_Space, Qt::ControlModifier, false}, Key{Qt::Key_L, Qt::NoModifier, true}}) {
        QTest::keyClick(view, k.key, k.modifiers);
        Settle();
        EXPECT_TRUE(Sound().IsPlaying()) << k.key;
        EXPECT_EQ(Sound().IsLooping(), k.looping) << k.key;
        QTest::keyClick(view, Qt::Key_O);
        Settle();
        EXPECT_TRUE(Sound().IsStopped()) << "O after " << k.key;
    }
    // "A" pauses, the space bar then resumes.
    QTest::keyClick(view, Qt::Key_P);
    QTest::keyClick(view, Qt::Key_A);
    Settle();
    EXPECT_TRUE(Sound().IsPausing());
    QTest::keyClick(view, Qt::Key_Space);
    Settle();
    EXPECT_TRUE(Sound().IsPlaying());
}

TEST_F(TransportTest, PlaybackMovesTheMeterAndStopEmptiesIt)
{
    // A full-scale square wave.
    for (int f = 0; f < Sound().GetFrameCount(); ++f) Sound().SetSample(0, f, (f / 20) % 2 ? 32767 : -32768);
    Command(ID_METER_ABSOLUTE);
    Command(ID_REMOCON_PLAY);
    Advance(2048);
    CPlayMeterBar* bar = Frame().PlayMeterBar();
    EXPECT_GE(bar->LeftMeter()->Model().GetValue(), 32767);
    EXPECT_GE(bar->RightMeter()->Model().GetValue(), 32767);
    EXPECT_EQ(bar->LeftMeter()->Model().GetReference(), 32768);
    Command(ID_REMOCON_STOP);
    EXPECT_EQ(bar->LeftMeter()->Model().GetValue(), 0);
    EXPECT_EQ(bar->RightMeter()->Model().GetValue(), 0);
}

TEST_F(TransportTest, AWindowThatClosesLeavesTheOtherPlaying)
{
    CSoundDoc* second = OpenPattern("second", 1, 16, 8000, 40000);
    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(doc));
    Settle();
    Command(ID_REMOCON_PLAY);
    ASSERT_TRUE(Sound().IsPlaying());
    App().FrameOf(second)->close();
    Settle();
    ASSERT_EQ(App().Documents().Count(), 1);
    // Its buffers still come back and are refilled, so it plays to its end.
    EXPECT_TRUE(PlayOut(Sound()));
}

// --- what the document brings from Options.ini -------------------------------------------------------

class DeviceOptionsTest : public VirtualAudioTest {};

TEST_F(DeviceOptionsTest, TheSoundTakesTheWaveOptionsInTheirRanges)
{
    struct Case {
        int device, bufferFrames;
        int takenDevice, takenFrames;
    };
    // Values outside -2 … 256 and 128 … 32767 leave the engine's defaults.
    for (const Case c : {Case{1, 256, 1, 256}, Case{300, 100, -1, 1024}, Case{-3, 40000, -1, 1024}}) {
        kPlaybackDeviceId.Write(c.device);
        kPlaybackBufferSize.Write(c.bufferFrames);
        Restart();
        CSoundDoc* doc = OpenPattern("options", 1, 16, 8000, 40000);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->Sound().GetPlayDevice(), c.takenDevice) << c.device;
        EXPECT_EQ(doc->Sound().GetPlayBufferFrames(), c.takenFrames) << c.bufferFrames;
        devices.ClearRecord();
        Command(ID_REMOCON_PLAY);
        EXPECT_EQ(devices.LastDevice(), c.takenDevice);
        Advance(1);
        // The first buffers are queued at once, each of the set length.
        EXPECT_EQ(devices.Written().size(), static_cast<size_t>(10 * 2 * c.takenFrames)) << c.bufferFrames;
        Command(ID_REMOCON_STOP);
    }
}

TEST_F(DeviceOptionsTest, NoPlaybackDeviceMeansPlayingDoesNothingSilently)
{
    kPlaybackDeviceId.Write(-2);
    Start();
    CSoundDoc* doc = OpenPattern("silent", 1, 16, 8000, 8000);
    Command(ID_REMOCON_PLAY);
    EXPECT_TRUE(doc->Sound().IsStopped());
    EXPECT_EQ(devices.CountCalls("open-out"), 0);
}

TEST_F(DeviceOptionsTest, OpenAndPlayStopsTheActiveWindowAndPlaysTheNewSoundOnce)
{
    kOpenAndPlay.Write(1);
    Start();
    CSoundDoc* first = OpenPattern("first", 1, 16, 8000, 40000);
    Command(ID_REMOCON_PLAY);
    ASSERT_TRUE(first->Sound().IsPlaying());
    const std::string path = files / "opened.wav";
    WriteWav(path, 1, 8000, 3000, "(f * 11) % 20000 - 10000");
    CSoundDoc* opened = App().OpenDocumentFile(QString::fromStdString(path));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(first->Sound().IsStopped());
    ASSERT_TRUE(opened->Sound().IsPlaying());
    EXPECT_FALSE(opened->Sound().IsLooping());
    devices.ClearRecord();
    ASSERT_TRUE(PlayOut(opened->Sound()));
    EXPECT_EQ(Head(devices.Played(), 6000), Bytes(opened->Sound(), 0, 6000));
    // Its window shows what it did.
    EXPECT_TRUE(App().FrameOf(opened)->MessageText().startsWith("(Stopped) "));
}

} // namespace
} // namespace velar::test
