// The editor's windows on a real sound server: a private PulseAudio daemon with a null sink
// "test" (started by the ctest fixture, see tests/audio). What the editor plays is recorded back
// from the sink's monitor, and what is played into the sink the editor records, as a user would
// hear and capture it; the tone's frequency and level are measured.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "audio/WaveDevice.h"
#include "document/SoundDoc.h"
#include "tests/ui/SoundServerFixture.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/transport/LevelMeter.h"
#include "ui/app/LogoWindow.h"
#include "ui/app/MainFrame.h"
#include "ui/transport/PlayMeterBar.h"
#include "ui/view/SoundView.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// The test parameter. The name goes to CreateDeviceSystem, into the printed tone measurements and
// into the names of the tests, so it may hold only letters, digits and underscores, as GoogleTest
// asks of such names.
struct Backend {
    const char* name;
};

class AudioWindowsTest : public EditorTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        // A non-empty string is the reason why no server can be used, and it becomes part of the
        // message. Both requirements stand before the device system is made.
        if (const std::string why = SoundServerMissing(); !why.empty()) VELAR_NEEDS(false, "PulseAudio (" + why + ")");
        VELAR_NEEDS_TOOL("parecord", "paplay");
        m_system = CreateDeviceSystem(GetParam().name);
        ASSERT_TRUE(m_system);
        // Only a raw pointer is handed over; m_system stays the owner. The tests call Start() or
        // InitInstance() themselves, so the program comes up with this device system already
        // installed.
        SetWaveDeviceSystem(m_system.get());
        // The meter keeps the plain peak, which the tests compare with the tone's.
        kPlayingMeterType.Write(kMeterAbsolute);
    }
    void TearDown() override
    {
        // The base class tears down first, while the device system is still installed. The pointer
        // is cleared next, before the fixture and m_system with it are destroyed, so it is not
        // left dangling.
        EditorTest::TearDown();
        SetWaveDeviceSystem(nullptr);
    }
    /// Lets the program run for a while (device buffers come back meanwhile).
    static void Run(int ms) { QTest::qWait(ms); }
    /// Runs until done() or the limit; false on the limit.
    static bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        // done() is asked before each wait, so a condition that already holds costs no time. Only
        // the 20 ms steps are counted, not the time spent in done(), so the limit is approximate:
        // with 10000 it gives up after 501 waits.
        for (int waited = 0; !done(); waited += 20) {
            if (waited > limitMs) return false;
            QTest::qWait(20);
        }
        return true;
    }
    /// Until a recording took in seconds more than now (the monitor always carries sound).
    static bool WaitUntilRecorded(const CWaveDeck& deck, double seconds)
    {
        // The goal counts from the frames already there: 0.05 s at 48000 Hz means 2400 frames
        // more. If the recording has stopped, the count stands still and the wait ends false at
        // its limit.
        const int until = deck.GetRecordedFrames() + static_cast<int>(seconds * deck.GetRate());
        return RunUntil([&] { return deck.GetRecordedFrames() >= until; }, 10000);
    }
    /// Answers the Record dialog: a new window of the format, no wait.
    void AnswerRecord(int rate, int channels)
    {
        // This only queues the answer, so it has to be called before the Record command, which
        // opens the modal dialog. The lambda copies rate and channels because it runs after this
        // method has returned.
        modal.Expect([=](QWidget* d) {
            // A click toggles the box, so it is clicked only when it is not yet in the wanted
            // state; the dialog may come up either way.
            if (auto* newWindow = d->findChild<QCheckBox*>("check1127"); !newWindow->isChecked()) newWindow->click();
            auto* combo = d->findChild<QComboBox*>("combo1125");
            combo->setCurrentIndex(combo->findText(QString::number(rate)));
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the signal is sent by hand for whatever listens to it.
            emit combo->activated(combo->currentIndex());
            d->findChild<QRadioButton*>(channels == 1 ? "radio1110" : "radio1111")->click();
            d->findChild<QRadioButton*>("radio1113")->click();
            if (auto* waiting = d->findChild<QCheckBox*>("check1128"); waiting->isChecked()) waiting->click();
            d->findChild<QAbstractButton*>("button1")->click();
        });
    }
    /// The largest level the left meter showed while run() ran.
    int WatchMeter(const std::function<bool()>& done, int limitMs, bool* finished)
    {
        // The model is read, not the painted meter. It is sampled before each done(), so the value
        // at the moment of finishing still counts. The outcome goes out through finished because
        // ASSERT macros work only in functions returning void; the caller asserts it.
        const CLevelMeterModel& meter = Frame().PlayMeterBar()->LeftMeter()->Model();
        int highest = 0;
        *finished = RunUntil(
            [&] {
                highest = std::max(highest, meter.GetValue());
                return done();
            },
            limitMs);
        return highest;
    }

    std::unique_ptr<IWaveDeviceSystem> m_system;
};

TEST_P(AudioWindowsTest, PlaybackFromTheWindowSoundsInTheSinkAtItsPitchAndLevel)
{
    Start();
    const std::string tone = files / "a440.wav";
    WriteTone(tone, 2, 44100, 1.0, 440.0, 0.5);
    CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(tone));
    ASSERT_NE(doc, nullptr);
    const std::string heard = files / "heard.wav";
    // The recorder must be capturing before Play, or the start of the tone would be missing from
    // the file and the measured length too short.
    MonitorRecorder recorder(heard);
    ASSERT_TRUE(recorder.Running());
    ASSERT_TRUE(recorder.WaitUntilCapturing()) << "parecord records nothing";

    Command(ID_REMOCON_PLAY);
    ASSERT_TRUE(doc->Sound().IsPlaying()) << doc->Sound().GetError();
    Run(200);
    EXPECT_TRUE(Child()->MessageText().startsWith("(Playing) ")) << Child()->MessageText().toStdString();
    bool ended = false;
    const int highest = WatchMeter([&] { return doc->Sound().IsStopped(); }, 10000, &ended);
    ASSERT_TRUE(ended) << "playback did not end";
    EXPECT_TRUE(Child()->MessageText().startsWith("(Stopped) "));
    // The meter saw the tone's peak, half of full scale.
    EXPECT_NEAR(Dbfs(highest), -6.02, 0.2);
    // The end of the tone may still be on its way through the server when the deck reports that it
    // stopped, so 0.3 s more is recorded. The recorder is stopped before its file is loaded.
    ASSERT_TRUE(recorder.WaitForMore(0.3));
    recorder.Stop();

    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    const ToneStats t = MeasureTone(sound);
    PrintTone(GetParam().name, t);
    EXPECT_NEAR(t.frequency, 440.0, 1.0);
    EXPECT_NEAR(Dbfs(t.peak), -6.02, 0.3);
    EXPECT_NEAR(t.seconds, 0.996, 0.01);
}

TEST_P(AudioWindowsTest, ARecordingWindowCapturesWhatPaplayPlays)
{
    Start();
    const std::string tone = files / "k1.wav";
    WriteTone(tone, 1, 48000, 0.8, 1000.0, 0.25);
    AnswerRecord(48000, 1);
    Command(ID_REMOCON_RECORD);
    ASSERT_EQ(App().Documents().Count(), 1);
    CSoundDoc* doc = App().Documents().At(0);
    ASSERT_TRUE(doc->Sound().IsRecording()) << doc->Sound().GetError();
    // 2400 frames are taken in before paplay starts, so the whole tone falls inside the recording.
    ASSERT_TRUE(WaitUntilRecorded(doc->Sound(), 0.05));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QString::fromStdString(tone)});
    ASSERT_TRUE(player.waitForStarted(5000));
    bool ended = false;
    // The waits inside WatchMeter run the event loop, through which QProcess learns that paplay
    // has ended.
    const int highest = WatchMeter([&] { return player.state() == QProcess::NotRunning; }, 10000, &ended);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WaitUntilRecorded(doc->Sound(), 0.3));
    EXPECT_TRUE(Child()->MessageText().startsWith("(Recording) ")) << Child()->MessageText().toStdString();
    Command(ID_REMOCON_STOP);
    ASSERT_FALSE(doc->Sound().IsRecording());
    EXPECT_EQ(doc->GetTitle(), "Recorder_1");
    // A quarter of full scale: 20 * log10(0.25) = -12.04 dB.
    EXPECT_NEAR(Dbfs(highest), -12.04, 0.3);

    const ToneStats t = MeasureTone(doc->Sound());
    PrintTone(GetParam().name, t);
    EXPECT_NEAR(t.frequency, 1000.0, 2.0);
    EXPECT_NEAR(Dbfs(t.peak), -12.04, 0.3);
    EXPECT_NEAR(t.seconds, 0.792, 0.01);
}

TEST_P(AudioWindowsTest, WhatOneWindowPlaysAnotherRecordsBack)
{
    Start();
    const std::string tone = files / "a330.wav";
    WriteTone(tone, 2, 44100, 1.2, 330.0, 0.7);
    CSoundDoc* player = App().OpenDocumentFile(QString::fromStdString(tone));
    ASSERT_NE(player, nullptr);
    AnswerRecord(44100, 2);
    Command(ID_REMOCON_RECORD);
    ASSERT_EQ(App().Documents().Count(), 2);
    CSoundDoc* recorder = App().Documents().At(1);
    ASSERT_TRUE(recorder->Sound().IsRecording());

    // Commands go to the active window. The recording was started last, so the player's window is
    // activated for Play, and the recorder's again below before Stop.
    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(player));
    ASSERT_TRUE(WaitUntilRecorded(recorder->Sound(), 0.05));
    Command(ID_REMOCON_PLAY);
    // Playing elsewhere does not end the recording.
    EXPECT_TRUE(recorder->Sound().IsRecording());
    ASSERT_TRUE(RunUntil([&] { return player->Sound().IsStopped(); }, 10000));
    ASSERT_TRUE(WaitUntilRecorded(recorder->Sound(), 0.3));
    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(recorder));
    Settle();
    Command(ID_REMOCON_STOP);
    ASSERT_FALSE(recorder->Sound().IsRecording());
    // The channels are measured one by one, so a silent or weaker side cannot hide behind the
    // other. The level expected is 20 * log10(0.7), about -3.1 dB.
    for (int c = 0; c < 2; ++c) {
        const ToneStats t = MeasureTone(recorder->Sound(), c);
        PrintTone(c ? "recorded back, right" : "recorded back, left", t);
        EXPECT_NEAR(t.frequency, 330.0, 1.0);
        EXPECT_NEAR(Dbfs(t.peak), 20 * std::log10(0.7), 0.3);
        EXPECT_NEAR(t.seconds, 1.196, 0.01);
    }
}

TEST_P(AudioWindowsTest, TheLogoSoundPlaysAtStartUp)
{
    const std::string heard = files / "logo.wav";
    MonitorRecorder recorder(heard);
    ASSERT_TRUE(recorder.Running());
    ASSERT_TRUE(recorder.WaitUntilCapturing()) << "parecord records nothing";
    // The program is made here instead of by Start() so that the logo can be switched on. The
    // recorder is already capturing, because the sound belongs to the start itself.
    m_app = std::make_unique<CSoundApp>();
    StartOptions options;
    options.showLogo = true;
    ASSERT_TRUE(m_app->InitInstance({}, options));
    ASSERT_NE(Frame().LogoWindow(), nullptr);
    Run(2000);
    recorder.Stop();
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    const ToneStats t = MeasureTone(sound);
    PrintTone("logo", t);
    // logo.wav peaks at 15111 of 32768 (-6.7 dBFS).
    EXPECT_NEAR(Dbfs(t.peak), -6.7, 0.5);
    EXPECT_GT(t.seconds, 0.3);
}

// The last argument names the runs after the backend, as in
// SoundServer/AudioWindowsTest.TheLogoSoundPlaysAtStartUp/pulse, instead of by index.
INSTANTIATE_TEST_SUITE_P(SoundServer, AudioWindowsTest, ::testing::Values(Backend{"pulse"}, Backend{"portaudio"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velar::test
