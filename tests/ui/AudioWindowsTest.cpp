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
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>

#include "audio/WaveDevice.h"
#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/transport/LevelMeter.h"
#include "ui/app/LogoWindow.h"
#include "ui/app/MainFrame.h"
#include "ui/files/SoundOpenDialog.h"
#include "ui/files/SoundPreview.h"
#include "ui/transport/PlayMeterBar.h"
#include "ui/view/SoundView.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

/// Frequency and level of the steady middle of a tone.
struct Tone {
    double frequency = 0; ///< Hz, from the rising zero crossings
    int peak = 0;         ///< largest |sample|
    double seconds = 0;   ///< from the first to the last sample above a tenth of full scale
};

Tone Measure(const CWaveBuffer& s, int channel = 0)
{
    Tone t;
    const int frames = s.GetFrameCount(), rate = s.GetRate();
    const int tenth = s.GetBitsPerSample() == 8 ? 13 : 3277;
    int first = -1, last = -1;
    for (int f = 0; f < frames; ++f)
        if (std::abs(s.GetSample(channel, f)) > tenth) {
            if (first < 0) first = f;
            last = f;
        }
    if (first < 0) return t;
    t.seconds = double(last - first) / rate;
    // Leave out the first and last 50 ms, where a stream may start or end mid-buffer.
    const int from = first + rate / 20, to = last - rate / 20;
    double firstRise = -1, lastRise = -1;
    int rises = 0;
    for (int f = from; f < to; ++f) {
        const int a = s.GetSample(channel, f), b = s.GetSample(channel, f + 1);
        t.peak = std::max(t.peak, std::abs(a));
        if (a < 0 && b >= 0) {
            const double at = f + double(-a) / (b - a);
            if (firstRise < 0) firstRise = at;
            lastRise = at;
            ++rises;
        }
    }
    if (rises > 1) t.frequency = (rises - 1) * rate / (lastRise - firstRise);
    return t;
}

double Dbfs(int peak) { return 20.0 * std::log10(std::max(peak, 1) / 32768.0); }

void Say(const char* what, const Tone& t)
{
    std::printf("[ measured ] %s: %.2f Hz, peak %.2f dBFS, %.3f s\n", what, t.frequency, Dbfs(t.peak), t.seconds);
}

/// A sine tone as a 16-bit WAV file, with 10 ms fades.
void WriteTone(const std::string& path, int channels, int rate, double seconds, double frequency, double level)
{
    CWaveBuffer s;
    const int frames = static_cast<int>(seconds * rate);
    ASSERT_TRUE(s.Create(channels, 16, rate, frames));
    for (int f = 0; f < frames; ++f) {
        const double time = double(f) / rate;
        const double fade = std::min({1.0, time / 0.01, (seconds - time) / 0.01});
        const int v = static_cast<int>(std::lround(level * 32768.0 * fade * std::sin(2 * std::numbers::pi * frequency * time)));
        for (int c = 0; c < channels; ++c) s.SetSample(c, f, v);
    }
    ASSERT_TRUE(s.Save(path)) << s.GetError();
}

/// parecord on the null sink's monitor, from construction until Stop.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const std::string& file)
    {
        m_process.start(QStringLiteral("parecord"), {QStringLiteral("--device=test.monitor"), QStringLiteral("--file-format=wav"),
                                                    QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                                                    QStringLiteral("--format=s16le"), QString::fromStdString(file)});
        m_process.waitForStarted(5000);
    }
    ~MonitorRecorder() { Stop(); }
    bool Running() const { return m_process.state() == QProcess::Running; }
    /// Interrupts it, so it finishes its file.
    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

struct Backend {
    const char* name;
};

class AudioWindowsTest : public EditorTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        if (const std::string why = SoundServerMissing(); !why.empty()) GTEST_SKIP() << "PulseAudio cannot run here: " << why;
        ASSERT_TRUE(HaveTool("parecord") && HaveTool("paplay")) << "pulseaudio-utils is missing (scripts/packages/audio.txt)";
        m_system = CreateDeviceSystem(GetParam().name);
        ASSERT_TRUE(m_system);
        SetWaveDeviceSystem(m_system.get());
        // The meter keeps the plain peak, which the tests compare with the tone's.
        kPlayingMeterType.Write(kMeterAbsolute);
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        SetWaveDeviceSystem(nullptr);
    }
    /// Lets the program run for a while (device buffers come back meanwhile).
    static void Run(int ms) { QTest::qWait(ms); }
    /// Runs until done() or the limit; false on the limit.
    static bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int waited = 0; !done(); waited += 20) {
            if (waited > limitMs) return false;
            QTest::qWait(20);
        }
        return true;
    }
    /// Answers the Record dialog: a new window of the format, no wait.
    void AnswerRecord(int rate, int channels)
    {
        modal.Expect([=](QWidget* d) {
            if (auto* newWindow = d->findChild<QCheckBox*>("check1127"); !newWindow->isChecked()) newWindow->click();
            auto* combo = d->findChild<QComboBox*>("combo1125");
            combo->setCurrentIndex(combo->findText(QString::number(rate)));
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
    MonitorRecorder recorder(heard);
    ASSERT_TRUE(recorder.Running());
    Run(300);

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
    Run(300);
    recorder.Stop();

    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    const Tone t = Measure(sound);
    Say(GetParam().name, t);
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
    Run(200);
    QProcess player;
    player.start(QStringLiteral("paplay"), {QString::fromStdString(tone)});
    ASSERT_TRUE(player.waitForStarted(5000));
    bool ended = false;
    const int highest = WatchMeter([&] { return player.state() == QProcess::NotRunning; }, 10000, &ended);
    ASSERT_TRUE(ended);
    Run(300);
    EXPECT_TRUE(Child()->MessageText().startsWith("(Recording) ")) << Child()->MessageText().toStdString();
    Command(ID_REMOCON_STOP);
    ASSERT_FALSE(doc->Sound().IsRecording());
    EXPECT_EQ(doc->GetTitle(), "Recorder_1");
    EXPECT_NEAR(Dbfs(highest), -12.04, 0.3);

    const Tone t = Measure(doc->Sound());
    Say(GetParam().name, t);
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

    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(player));
    Run(200);
    Command(ID_REMOCON_PLAY);
    // Playing elsewhere does not end the recording.
    EXPECT_TRUE(recorder->Sound().IsRecording());
    ASSERT_TRUE(RunUntil([&] { return player->Sound().IsStopped(); }, 10000));
    Run(300);
    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(recorder));
    Settle();
    Command(ID_REMOCON_STOP);
    ASSERT_FALSE(recorder->Sound().IsRecording());
    for (int c = 0; c < 2; ++c) {
        const Tone t = Measure(recorder->Sound(), c);
        Say(c ? "recorded back, right" : "recorded back, left", t);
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
    Run(300);
    m_app = std::make_unique<CSoundApp>();
    StartOptions options;
    options.showLogo = true;
    ASSERT_TRUE(m_app->InitInstance({}, options));
    ASSERT_NE(Frame().LogoWindow(), nullptr);
    Run(2000);
    recorder.Stop();
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    const Tone t = Measure(sound);
    Say("logo", t);
    // logo.wav peaks at 15111 of 32768 (-6.7 dBFS).
    EXPECT_NEAR(Dbfs(t.peak), -6.7, 0.5);
    EXPECT_GT(t.seconds, 0.3);
}

TEST_P(AudioWindowsTest, TheOpenDialogsPreviewSoundsInTheSinkAndStopsWhenTheCursorMovesOn)
{
    Start();
    const std::string tone = files / "a440.wav";
    WriteTone(tone, 2, 44100, 3.0, 440.0, 0.5);
    WriteBytes(files / "notes.txt", {'x'});
    const std::string heard = files / "heard.wav";
    MonitorRecorder recorder(heard);
    ASSERT_TRUE(recorder.Running());
    Run(300);
    CSoundOpenDialog dialog(&Frame());
    dialog.show();
    dialog.AutoPlayBox()->click();
    dialog.SetCurrentFile(QString::fromStdString(tone));
    ASSERT_TRUE(dialog.Preview().IsPlaying());
    Run(800);
    dialog.SetCurrentFile(QString::fromStdString(files / "notes.txt"));
    EXPECT_FALSE(dialog.Preview().IsPlaying());
    Run(800);
    recorder.Stop();
    dialog.reject();

    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    const Tone t = Measure(sound);
    Say("preview", t);
    // Measured over less than a second, one late buffer of a loaded machine moves the count.
    EXPECT_NEAR(t.frequency, 440.0, 3.0);
    EXPECT_NEAR(Dbfs(t.peak), -6.02, 0.3);
    // About the 0.8 s it ran of its 3 s: moving on stopped the sound, not just the button.
    EXPECT_GT(t.seconds, 0.5);
    EXPECT_LT(t.seconds, 1.6);
}

INSTANTIATE_TEST_SUITE_P(SoundServer, AudioWindowsTest, ::testing::Values(Backend{"pulse"}, Backend{"portaudio"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velar::test
