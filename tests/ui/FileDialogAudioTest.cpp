// The Open dialog's preview on a real sound server: the private PulseAudio daemon with its
// null sink "test" (started by the ctest fixture, see tests/audio). What the preview plays is
// recorded back from the sink's monitor: the file is heard at its pitch and level, and moving
// the cursor on silences it.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "audio/WaveDevice.h"
#include "tests/ui/SoundServerFixture.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/MainFrame.h"
#include "ui/files/SoundOpenDialog.h"
#include "ui/files/SoundPreview.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

using FileDialogAudioTest = SoundServerEditorTest;

TEST_F(FileDialogAudioTest, ThePreviewSoundsInTheSinkAndStopsWhenTheCursorMovesOn)
{
    Start();
    const std::string tone = files / "a440.wav";
    WriteTone(tone, 2, 44100, 3.0, 440.0, 0.5);
    WriteBytes(files / "notes.txt", {'x'});
    const std::string heard = files / "heard.wav";
    MonitorRecorder recorder(heard);
    ASSERT_TRUE(recorder.WaitUntilCapturing());
    CSoundOpenDialog dialog(&Frame());
    dialog.show();
    dialog.AutoPlayBox()->click();
    QElapsedTimer playing;
    playing.start();
    dialog.SetCurrentFile(QString::fromStdString(tone));
    ASSERT_TRUE(dialog.Preview().IsPlaying());
    QTest::qWait(800);
    dialog.SetCurrentFile(QString::fromStdString(files / "notes.txt"));
    // At least 0.8 s, more on a loaded machine: the longest the preview can have sounded.
    const double ran = static_cast<double>(playing.elapsed()) / 1000.0;
    EXPECT_FALSE(dialog.Preview().IsPlaying());
    // Until parecord holds 0.8 s more: the end of what played is in the file, and any sound
    // that went on after the stop would be too.
    EXPECT_TRUE(recorder.WaitForMore(0.8)) << "parecord stopped taking in sound";
    recorder.Stop();
    dialog.reject();

    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    const ToneStats t = MeasureTone(sound);
    PrintTone("preview", t);
    EXPECT_NEAR(t.frequency, 440.0, 1.0);
    EXPECT_NEAR(Dbfs(t.peak), -6.02, 0.3);
    // About the 0.8 s it ran of its 3 s (the device starts it a little late): moving on stopped
    // the sound, not just the button.
    EXPECT_GT(t.seconds, 0.5);
    EXPECT_LT(t.seconds, ran + 0.8);
}

} // namespace
} // namespace velar::test
