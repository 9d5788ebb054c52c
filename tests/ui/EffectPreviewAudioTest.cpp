// The live preview on a real sound server: the private PulseAudio daemon with its null sink
// "test" (started by the ctest fixture, see tests/audio). What the Volume dialog's preview plays
// is recorded back from the sink's monitor: a slider move is heard at the new level while it
// plays, without a click, and the sound itself never changes.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "audio/WaveDevice.h"
#include "document/SoundDoc.h"
#include "tests/ui/SoundServerFixture.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

using EffectPreviewAudioTest = SoundServerEditorTest;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The peak of each 20 ms of a channel, in dB below full scale.
std::vector<double> WindowLevels(const CWaveBuffer& s, int window)
{
    std::vector<double> levels;
    for (int from = 0; from + window <= s.GetFrameCount(); from += window) {
        int peak = 0;
        for (int f = from; f < from + window; ++f) peak = std::max(peak, std::abs(s.GetSample(0, f)));
        levels.push_back(Dbfs(peak));
    }
    return levels;
}

TEST_F(EffectPreviewAudioTest, ASliderMoveIsHeardAtTheNewLevelWhileThePreviewPlays)
{
    kKeepUndoSteps.Write(1);
    const std::string tone = files / "a440.wav";
    WriteTone(tone, 2, 44100, 4.0, 440.0, 0.5);
    Start({QString::fromStdString(tone)});
    CSoundDoc& doc = Child()->GetDocument();
    const CWaveBuffer original(doc.Sound());
    const std::string heard = files / "heard.wav";
    MonitorRecorder recorder(heard);
    ASSERT_TRUE(recorder.Running());
    ASSERT_TRUE(recorder.WaitUntilCapturing()) << "parecord records nothing";

    qint64 startedMs = 0, movedMs = 0;
    modal.Expect([&](QWidget* d) {
        QElapsedTimer clock;
        clock.start();
        d->findChild<QPushButton*>("PreviewButton")->click();
        ASSERT_TRUE(doc.Sound().IsPlaying()) << doc.Sound().GetError();
        startedMs = clock.elapsed();
        QTest::qWait(1200);
        // 25 %: 12 dB down.
        d->findChild<QSlider*>("slider1188")->setValue(300 - 25);
        movedMs = clock.elapsed();
        QTest::qWait(1200);
        EXPECT_TRUE(doc.Sound().IsPlaying()) << "the preview plays on through the change";
        d->findChild<QPushButton*>("button2")->click();
    });
    Command(ID_EFFECT_VOLUME);
    EXPECT_TRUE(doc.Sound().IsStopped()) << "closing the dialog ends the preview";
    ASSERT_TRUE(recorder.WaitForMore(0.3));
    recorder.Stop();

    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    const int window = 882; // 20 ms
    const std::vector<double> levels = WindowLevels(sound, window);
    // The first window at the tone's level, the first at the new one, and how long each lasted.
    const double before = 20 * std::log10(0.5), after = before - 12.04;
    int first = -1, change = -1, beforeRun = 0, afterRun = 0;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        if (std::abs(levels[static_cast<size_t>(i)] - before) < 0.3) {
            if (first < 0) first = i;
            if (change < 0) ++beforeRun;
        } else if (std::abs(levels[static_cast<size_t>(i)] - after) < 0.3) {
            if (first >= 0 && change < 0) change = i;
            ++afterRun;
        }
    }
    ASSERT_GE(first, 0) << "the preview was not heard";
    ASSERT_GT(change, first) << "the new level was not heard";
    std::printf("[ measured ] %.2f s at %.2f dBFS, then %.2f s at %.2f dBFS\n", beforeRun * 0.02, before, afterRun * 0.02, after);
    EXPECT_GT(beforeRun * 0.02, 1.0);
    EXPECT_GT(afterRun * 0.02, 1.0);
    // From hearing the start to hearing the change, less the time between the two in the
    // windows: what lay queued when the slider moved.
    const double queuedMs = (change - first) * 20.0 - static_cast<double>(movedMs - startedMs);
    std::printf("[ measured ] the change was heard %.0f ms after the slider moved (beyond the device's own latency)\n", queuedMs);
    EXPECT_LT(queuedMs, 150.0);

    // No click while it played: no step between two sounding samples beyond what the tone
    // itself makes. Where the server ran dry it played digital silence (both channels exactly 0
    // for two frames or more, which the tone never is); those dropouts are counted apart.
    const double natural = 2 * 3.14159265 * 440 / 44100 * 16384;
    const int from = (first + 2) * window, to = (first + beforeRun + afterRun - 2) * window;
    const auto silent = [&](int f) { return sound.GetSample(0, f) == 0 && sound.GetSample(1, f) == 0; };
    std::vector<bool> dropped(static_cast<size_t>(sound.GetFrameCount()), false);
    int dropouts = 0, longest = 0;
    for (int f = from; f < to;) {
        int end = f;
        while (end < to && silent(end)) ++end;
        if (end - f >= 2) {
            ++dropouts;
            longest = std::max(longest, end - f);
            // Where the server ran dry and caught up again its stream does not join the tone
            // sample by sample; in a sanitizer build, which may run dry, a millisecond either side
            // of each dropout is its edge, not a click of the level change.
            const int edge = kSanitized ? 44 : 0;
            for (int g = std::max(from, f - edge); g < std::min(to, end + edge); ++g) dropped[static_cast<size_t>(g)] = true;
        }
        f = std::max(end, f + 1);
    }
    int steepest = 0;
    for (int f = from; f < to; ++f)
        if (!dropped[static_cast<size_t>(f)] && !dropped[static_cast<size_t>(f - 1)])
            steepest = std::max(steepest, std::abs(sound.GetSample(0, f) - sound.GetSample(0, f - 1)));
    EXPECT_LT(steepest, natural * 1.2) << "a click";
    std::printf("[ measured ] %d dropouts, the longest %.1f ms\n", dropouts, longest * 1000.0 / 44100);
    // The preview queues about 80 ms, refilled by the window code, which the sanitizers slow
    // down several times: at the start, while the dialog redraws, such a build on a loaded
    // machine falls behind that, a real one by far not.
    if (!kSanitized) {
        EXPECT_EQ(dropouts, 0) << "the server ran dry: a refill came too late";
    }

    EXPECT_EQ(0, std::memcmp(doc.Sound().GetData(), original.GetData(), static_cast<size_t>(original.GetDataSize())));
    EXPECT_EQ(doc.Undo().GetRecordCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
} // namespace velar::test
