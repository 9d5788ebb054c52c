// End to end through a real sound server: a private PulseAudio daemon with a null sink named
// "test", started by scripts/with-pulseaudio.sh for these tests. What is played into the sink
// is recorded back from its monitor and checked for the tone that went in.
#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "audio/DeviceEventLoop.h"
#include "audio/DeviceEvents.h"
#include "audio/PortAudioDeviceSystem.h"
#include "audio/PulseDeviceSystem.h"
#include "audio/WaveDeck.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/OwnerView.h"

// Measures what a sound path does to a known tone: its pitch, its peak in dB and how long it stays
// loud. Where a test captures sound that it plays itself, the capturing side starts first and is
// waited on until it takes in sound, then the playing side runs to its end, and the capture goes
// on a little longer before it stops. Decks living in the test process need the fixture's event
// loop turned during each wait, while parecord, paplay and the velar tool run as processes of
// their own. The last tests drive that tool and read its output or the file it wrote.
extern char** environ;

namespace velar::test {
namespace {

// SoundServerMissing() gives an empty string when there is a server, otherwise the reason, which
// ends up in the text of the unmet need. The do/while makes the macro one statement that takes a
// semicolon.
#define REQUIRE_SOUND_SERVER()                                                                   \
    do {                                                                                         \
        if (const std::string why = SoundServerMissing(); !why.empty()) VELAR_NEEDS(false, "PulseAudio (" + why + ")"); \
    } while (0)



/// Runs the loop until done() or the time limit; false on the limit.
bool RunLoop(CDeviceEventLoop& loop, const std::function<bool()>& done, int limitMs)
{
    // done() is asked before each wait, so a condition that already holds costs no turn. The limit
    // is a sum of 20 ms steps, not a clock reading: with 300 the loop dispatches 16 times, at 0 to
    // 300, and gives up at 320.
    for (int waited = 0; !done(); waited += 20) {
        if (waited > limitMs) return false;
        loop.WaitAndDispatch(20);
    }
    return true;
}

// The monitor always carries the keep-alive stream's silence, so a recorder on it takes in
// sound at the rate of the clock once it is attached. Waiting on what it took in, rather than
// for a fixed time, holds however late a loaded machine starts it or hands it its buffers.
int64_t FileBytes(const std::string& file)
{
    // The error_code form does not throw, so a file parecord has not created yet counts as 0 bytes
    // and the callers simply go on polling.
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<int64_t>(size);
}

// Waits of the fixture turn the loop as they poll. The helpers that assert return void because a
// fatal gtest assertion is a plain return from the function it stands in.
class SoundServerTest : public ::testing::Test {
protected:
    /// Until parecord's file holds sound: it is attached. bytesPerSecond of its format.
    void WaitUntilCapturing(const std::string& file, int bytesPerSecond)
    {
        // 44 bytes is a plain PCM WAV header, which can be there before any sound; the rest is 50
        // ms of data. For 16-bit stereo at 44100 Hz that means more than 44 + 8820 bytes.
        ASSERT_TRUE(RunLoop(loop, [&] { return FileBytes(file) > 44 + bytesPerSecond / 20; }, 10000)) << "parecord never attached";
    }
    /// Until parecord's file holds seconds more than now: whatever was played before is in it.
    void WaitForMore(const std::string& file, int bytesPerSecond, double seconds)
    {
        // The goal is set from the size at the moment of the call, so call this only once the
        // playing has ended. Seconds become bytes here, so bytesPerSecond must match the format
        // parecord was given.
        const int64_t until = FileBytes(file) + static_cast<int64_t>(seconds * bytesPerSecond);
        ASSERT_TRUE(RunLoop(loop, [&] { return FileBytes(file) >= until; }, 10000)) << "parecord stopped taking in sound";
    }
    /// The same for a deck that records.
    void WaitUntilRecorded(const CWaveDeck& deck, double seconds)
    {
        // Counted in frames, not bytes, so neither channels nor sample width matter: 0.05 s at
        // 48000 Hz is 2400 frames more than the deck has now.
        const int until = deck.GetRecordedFrames() + static_cast<int>(seconds * deck.GetRate());
        ASSERT_TRUE(RunLoop(loop, [&] { return deck.GetRecordedFrames() >= until; }, 10000)) << "the recording stopped taking in sound";
    }

    void SetUp() override
    {
        REQUIRE_SOUND_SERVER();
        VELAR_NEEDS_TOOL("parecord", "paplay");
        SetRoutingFlag(true);
    }
    /// The recording device number of the null sink's monitor.
    static int MonitorNumber(IWaveDeviceSystem& system, const std::string& id)
    {
        for (const DeviceInfo& d : system.InputDevices())
            if (d.id == id) return d.number;
        // −1 already means the default device and −2 is listed as none, so a missing id needs a
        // value apart from both; it also fails the callers' checks for a number of at least 0.
        return -3;
    }
    void PlayToEnd(CWaveDeck& deck)
    {
        deck.Play(0);
        // Checked before the loop turns: a deck that never started could otherwise pass the wait
        // for IsStopped() below as if it had played to its end.
        ASSERT_TRUE(deck.IsPlaying()) << deck.GetError();
        ASSERT_TRUE(RunLoop(loop, [&] { return deck.IsStopped(); }, 10000)) << "playback did not end";
    }

    CDeviceEventLoop loop;
    // Declared after the loop it refers to, and so destroyed before it.
    ScopedDeviceEventTarget target{loop};
    TempDir dir;
};

// The name both selects the backend in CreateDeviceSystem and becomes the suffix of the test's
// name, so it must keep to letters, digits and underscores.
struct Backend {
    const char* name;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class PlaybackTest : public SoundServerTest, public ::testing::WithParamInterface<Backend> {};

TEST_P(PlaybackTest, TheMonitorHearsTheToneWePlay)
{
    // Declared before the deck, which is handed a bare pointer to it, so that the deck is
    // destroyed first.
    std::unique_ptr<IWaveDeviceSystem> system = CreateDeviceSystem(GetParam().name);
    ASSERT_TRUE(system);
    CWaveDeck deck;
    deck.SetDeviceSystem(system.get());
    MakeTone(deck, 2, 16, 44100, 1.0, 440.0, 0.5);

    const std::string out = dir / "monitor.wav";
    Child recorder({"parecord", "--device=test.monitor", "--file-format=wav", "--rate=44100", "--channels=2", "--format=s16le", out});
    ASSERT_TRUE(recorder.Started());
    // Four bytes a frame: two channels of 16 bits, as asked of parecord above. Playing before this
    // wait is over could lose the start of the tone and shorten the measured length.
    WaitUntilCapturing(out, 44100 * 4);
    PlayToEnd(deck);
    // The deck may stop before the last of its sound has reached parecord's file; 0.3 s more of
    // capture takes in the tail.
    WaitForMore(out, 44100 * 4, 0.3);
    recorder.Stop();

    CWaveBuffer heard;
    ASSERT_TRUE(heard.Load(out)) << heard.GetError();
    const ToneStats st = MeasureTone(heard);
    PrintTone(GetParam().name, st);
    EXPECT_NEAR(st.frequency, 440.0, 1.0);
    // Half of full scale is 20·log10(0.5) = −6.02 dB.
    EXPECT_NEAR(Db(st.peak, 32768), -6.02, 0.3);
    // Above a tenth of full scale the 10 ms fades leave 0.996 s of the 1 s tone.
    EXPECT_GT(st.seconds, 0.99);
    EXPECT_LT(st.seconds, 1.0);
}

INSTANTIATE_TEST_SUITE_P(SoundServer, PlaybackTest, ::testing::Values(Backend{"pulse"}, Backend{"portaudio"}),
                         [](const auto& info) { return std::string(info.param.name); });

class RecordingTest : public SoundServerTest, public ::testing::WithParamInterface<Backend> {};

TEST_P(RecordingTest, OurRecorderCapturesWhatPaplayPlays)
{
    std::unique_ptr<IWaveDeviceSystem> system = CreateDeviceSystem(GetParam().name);
    ASSERT_TRUE(system);
    CWaveBuffer tone;
    MakeTone(tone, 1, 16, 48000, 0.8, 1000.0, 0.25);
    const std::string file = dir / "tone.wav";
    ASSERT_TRUE(tone.Save(file));

    CWaveDeck deck;
    deck.SetDeviceSystem(system.get());
    ASSERT_TRUE(deck.Create(1, 16, 48000, 0));
    // −1 is the server's default source, which the daemon's script set to the monitor.
    deck.SetRecordDevice(-1);
    ASSERT_TRUE(deck.StartRecording()) << deck.GetError();
    WaitUntilRecorded(deck, 0.05);
    Child player({"paplay", file});
    ASSERT_TRUE(player.Started());
    // The loop is turned while paplay runs, instead of blocking in a wait for the child, so that
    // the recording deck's events are still dispatched.
    ASSERT_TRUE(RunLoop(loop, [&] { return !player.Running(); }, 10000));
    WaitUntilRecorded(deck, 0.3);
    ASSERT_TRUE(deck.StopRecording());

    const ToneStats st = MeasureTone(deck);
    PrintTone(GetParam().name, st);
    EXPECT_NEAR(st.frequency, 1000.0, 2.0);
    EXPECT_NEAR(Db(st.peak, 32768), -12.04, 0.3);
    // A peak of 0.25 reaches 0.1 only 40% of the way through a 10 ms fade, so 4 ms drop out at
    // each end: 0.8 − 0.008 = 0.792.
    EXPECT_GT(st.seconds, 0.785); // 0.792 s of the 0.8 s tone lie above a tenth of full scale
    EXPECT_LT(st.seconds, 0.8);
}

INSTANTIATE_TEST_SUITE_P(SoundServer, RecordingTest, ::testing::Values(Backend{"pulse"}, Backend{"portaudio"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundServerTest, WhatTheEditorPlaysItRecordsBack)
{
    CPulseDeviceSystem system;
    CWaveDeck player, recorder;
    player.SetDeviceSystem(&system);
    recorder.SetDeviceSystem(&system);
    MakeTone(player, 2, 16, 44100, 1.2, 330.0, 0.7);
    ASSERT_TRUE(recorder.Create(2, 16, 44100, 0));
    recorder.SetRecordDevice(MonitorNumber(system, "test.monitor"));
    // Stops the test when the monitor was not found, before a recording is started on some other
    // device.
    ASSERT_GE(recorder.GetRecordDevice(), 0);
    ASSERT_TRUE(recorder.StartRecording());
    WaitUntilRecorded(recorder, 0.05);
    PlayToEnd(player);
    WaitUntilRecorded(recorder, 0.3);
    ASSERT_TRUE(recorder.StopRecording());
    for (int c = 0; c < 2; ++c) {
        const ToneStats st = MeasureTone(recorder, c);
        PrintTone(c ? "right" : "left", st);
        EXPECT_NEAR(st.frequency, 330.0, 1.0) << "channel " << c;
        EXPECT_NEAR(Db(st.peak, 32768), 20 * std::log10(0.7), 0.3) << "channel " << c;
        // With a peak of 0.7 each fade hides about 1.4 ms, which leaves some 1.197 s of the 1.2 s.
        EXPECT_GT(st.seconds, 1.19) << "channel " << c;
        EXPECT_LT(st.seconds, 1.2) << "channel " << c;
    }
}

TEST_F(SoundServerTest, EightBitSoundsPlayAtTheirLevel)
{
    CPulseDeviceSystem system;
    CWaveDeck player, recorder;
    player.SetDeviceSystem(&system);
    recorder.SetDeviceSystem(&system);
    MakeTone(player, 1, 8, 22050, 0.8, 500.0, 0.5);
    // Recorded at 16 bits although the source has 8, so the peak is measured against 32768 as in
    // the other tests.
    ASSERT_TRUE(recorder.Create(1, 16, 22050, 0));
    recorder.SetRecordDevice(-1);
    ASSERT_TRUE(recorder.StartRecording());
    WaitUntilRecorded(recorder, 0.05);
    PlayToEnd(player);
    WaitUntilRecorded(recorder, 0.3);
    ASSERT_TRUE(recorder.StopRecording());
    const ToneStats st = MeasureTone(recorder);
    PrintTone("8-bit", st);
    EXPECT_NEAR(st.frequency, 500.0, 1.5);
    EXPECT_NEAR(Db(st.peak, 32768), -6.02, 0.3);
}

TEST_F(SoundServerTest, ListsTheNullSinkAndItsMonitorByDescription)
{
    CPulseDeviceSystem system;
    const auto outputs = system.OutputDevices();
    const auto inputs = system.InputDevices();
    ASSERT_FALSE(outputs.empty());
    EXPECT_EQ(outputs[0].number, 0);
    EXPECT_EQ(outputs[0].id, "test");
    EXPECT_EQ(outputs[0].name, "Test-Output");
    EXPECT_GE(MonitorNumber(system, "test.monitor"), 0);
    EXPECT_EQ(system.DefaultOutputName(), "Default output (Test-Output)");
    const ToolResult r = test::Run(Quote(VelarTool()) + " devices");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Sound system: pulse"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("   0  Test-Output"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("  -2  None"), std::string::npos) << r.output;
}

TEST_F(SoundServerTest, ADeviceTheServerNoLongerListsFallsBackToItsDefault)
{
    MessageRecorder messages;
    StatusProgressRecorder status;
    CPulseDeviceSystem system;
    CWaveDeck deck;
    deck.SetDeviceSystem(&system);
    MakeTone(deck, 1, 16, 8000, 0.2, 440, 0.1);
    // A number far beyond the daemon's short list of sinks stands for a device that has vanished.
    deck.SetPlayDevice(40);
    deck.Play(0);
    EXPECT_TRUE(deck.IsPlaying());
    deck.Stop(false);
    // Falling back is no failure: playback goes on, and the user gets a single status note instead
    // of a message.
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(status.notes.size(), 1u);
    EXPECT_NE(status.notes[0].find("playback device 40 is no longer there"), std::string::npos) << status.notes[0];
}

TEST_F(SoundServerTest, ADeviceThatGoesAwayWhilePlayingStopsTheDeckWithAMessage)
{
    const ToolResult load = test::Run("pactl load-module module-null-sink sink_name=gone sink_properties=device.description=Gone");
    ASSERT_EQ(load.exitCode, 0) << load.output;
    // pactl prints the index of the loaded module and a line end; the index alone goes into the
    // unload command below.
    const std::string module = load.output.substr(0, load.output.find_first_of("\r\n"));
    CPulseDeviceSystem system;
    int number = -1;
    for (const DeviceInfo& d : system.OutputDevices())
        if (d.id == "gone") number = d.number;
    ASSERT_GE(number, 0);

    MessageRecorder messages;
    CWaveDeck deck;
    deck.SetDeviceSystem(&system);
    MakeTone(deck, 2, 16, 44100, 5.0, 440, 0.1);
    deck.SetPlayDevice(number);
    deck.Play(0);
    ASSERT_TRUE(deck.IsPlaying());
    // The condition never holds, so this just lets about 300 ms of the 5 s tone play, and the
    // false it returns is expected.
    RunLoop(loop, [] { return false; }, 300);
    ASSERT_EQ(test::Run("pactl unload-module " + module).exitCode, 0);
    EXPECT_TRUE(RunLoop(loop, [&] { return deck.IsStopped(); }, 5000));
    // The tone could also end by itself within the wait above; the one message is what shows that
    // the deck stopped because its device was lost.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("went away"), std::string::npos) << messages.messages[0];
}

TEST(SoundServerAbsent, ConnectingSaysNoServerAnsweredAndWhatToDo)
{
    // A socket where no server listens: the client must give up at once with a clear text.
    const char* saved = std::getenv("PULSE_SERVER");
    // Copied because setenv may invalidate the text getenv pointed to. After that, saved only
    // tells a variable that was unset from one that was empty.
    const std::string keep = saved ? saved : "";
    TempDir dir;
    setenv("PULSE_SERVER", ("unix:" + dir.Path() + "/none").c_str(), 1);
    CPulseDeviceSystem system;
    const DeviceStatus status = system.Connect();
    if (saved) setenv("PULSE_SERVER", keep.c_str(), 1);
    else unsetenv("PULSE_SERVER");
    EXPECT_EQ(status.code, kMmNotEnabled);
    EXPECT_NE(status.text.find("No sound server answered"), std::string::npos) << status.text;
    EXPECT_NE(status.text.find("PortAudio"), std::string::npos) << status.text;
}

// --- the command-line tool ---------------------------------------------------------------------

TEST_F(SoundServerTest, VelarPlayShowsPositionAndLevelsAndTakesOptionsAfterTheFile)
{
    CWaveBuffer tone;
    MakeTone(tone, 2, 16, 44100, 0.6, 440.0, 0.5);
    const std::string file = dir / "tone.wav";
    ASSERT_TRUE(tone.Save(file));
    const ToolResult r = test::Run(Quote(VelarTool()) + " play " + Quote(file) + " --start 4410 --end 22050 --device -1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Frame 4410 at 44100 Hz is 0.1 s, and the total is that of the whole file, 0.6 s or 26460
    // frames, not of the chosen range.
    EXPECT_NE(r.output.find("(Playing) 00:00:00.100  frame 4410 of 26460"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("L   -6.0 dB  R   -6.0 dB"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("(Stopped) "), std::string::npos) << r.output;
}

TEST_F(SoundServerTest, VelarPlayLoopsTheRangeTheGivenNumberOfTimes)
{
    CWaveBuffer tone;
    MakeTone(tone, 1, 16, 44100, 0.2, 440.0, 0.5);
    const std::string file = dir / "short.wav";
    ASSERT_TRUE(tone.Save(file));
    const std::string out = dir / "loops.wav";
    Child recorder({"parecord", "--device=test.monitor", "--file-format=wav", "--rate=44100", "--channels=1", out});
    WaitUntilCapturing(out, 44100 * 2);
    // Blocks without turning the loop, which is fine here: player and recorder are both separate
    // processes.
    const ToolResult r = test::Run(Quote(VelarTool()) + " play --loop 3 " + Quote(file));
    WaitForMore(out, 44100 * 2, 0.3);
    recorder.Stop();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    CWaveBuffer heard;
    ASSERT_TRUE(heard.Load(out));
    // Three passes of 0.2 s, give or take a buffer of 1024 frames.
    EXPECT_NEAR(MeasureTone(heard).seconds, 0.6, 0.03);
}

TEST_F(SoundServerTest, VelarRecordWritesTheAskedLength)
{
    CWaveBuffer tone;
    MakeTone(tone, 2, 16, 44100, 1.0, 660.0, 0.5);
    const std::string file = dir / "tone.wav";
    ASSERT_TRUE(tone.Save(file));
    Child player({"paplay", file});
    const std::string out = dir / "rec.wav";
    const ToolResult r = test::Run(Quote(VelarTool()) + " record " + Quote(out) + " --seconds 0.5 --rate 22050 --channels 1 --bits 8");
    player.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("(Recording) "), std::string::npos) << r.output;
    CWaveBuffer rec;
    ASSERT_TRUE(rec.Load(out)) << rec.GetError();
    // 0.5 s at the asked 22050 Hz. The tone played meanwhile is 16-bit stereo at 44100 Hz, so the
    // file has to follow the options, not the source.
    EXPECT_EQ(rec.GetFrameCount(), 11025);
    EXPECT_EQ(rec.GetChannels(), 1);
    EXPECT_EQ(rec.GetBitsPerSample(), 8);
    EXPECT_EQ(rec.GetRate(), 22050);
}

} // namespace
} // namespace velar::test
