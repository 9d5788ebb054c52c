// The Open dialog's preview on a real sound server: the private PulseAudio daemon with its
// null sink "test" (started by the ctest fixture, see tests/audio). What the preview plays is
// recorded back from the sink's monitor: the file is heard at its pitch and level, and moving
// the cursor on silences it.
#include <QCheckBox>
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
    dialog.SetCurrentFile(QString::fromStdString(tone));
    ASSERT_TRUE(dialog.Preview().IsPlaying());
    QTest::qWait(800);
    dialog.SetCurrentFile(QString::fromStdString(files / "notes.txt"));
    EXPECT_FALSE(dialog.Preview().IsPlaying());
    QTest::qWait(800);
    recorder.Stop();
    dialog.reject();

    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    const ToneStats t = MeasureTone(sound);
    PrintTone("preview", t);
    EXPECT_NEAR(t.frequency, 440.0, 1.0);
    EXPECT_NEAR(Dbfs(t.peak), -6.02, 0.3);
    // About the 0.8 s it ran of its 3 s: moving on stopped the sound, not just the button.
    EXPECT_GT(t.seconds, 0.5);
    EXPECT_LT(t.seconds, 1.6);
}

} // namespace
} // namespace velar::test
