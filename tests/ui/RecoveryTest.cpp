// Crash recovery as a user meets it: an editor killed with SIGKILL after edits and in the middle
// of a recording, started again on the same settings, offers each sound back.
//
// The editor that is killed is this test program run again as a child, which starts the real
// application, edits, records from the virtual device, says it is ready, and runs until the
// kill. The parent then starts the editor itself.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/VirtualDeviceSystem.h"
#include "document/EditScope.h"
#include "document/RecoveryStore.h"
#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/MainFrame.h"

extern char** environ;

namespace velar::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kChildVariable = "VELAR_RECOVERY_CHILD";
constexpr int kEdited = 1234;      ///< the value the child writes over frames 1000 … 1999
constexpr int kMarkerFrame = 1500;

/// How many bytes of the recording the spool file holds now, or −1 without one.
int64_t SpooledBytes(const std::string& area)
{
    int64_t best = -1;
    std::error_code ec;
    for (const auto& session : fs::recursive_directory_iterator(area, ec)) {
        const std::string name = session.path().filename().string();
        if (name.rfind("recording-", 0) == 0) best = std::max<int64_t>(best, static_cast<int64_t>(fs::file_size(session.path(), ec)) - 128);
    }
    return best;
}

bool HasCopy(const std::string& area)
{
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(area, ec))
        if (entry.path().filename().string().rfind("sound-", 0) == 0) return true;
    return false;
}

class RecoveryChild : public EditorTest {};

// The editor the test below kills; disabled, since it runs only as that test's child.
TEST_F(RecoveryChild, DISABLED_EditsAndRecordsUntilKilled)
{
    const char* ready = std::getenv(kChildVariable);
    ASSERT_NE(ready, nullptr) << "runs as the child of RecoveryTest only";
    // The parent's settings, which the parent starts again on.
    setenv("VELAR_STUDIO_HOME", std::getenv("VELAR_RECOVERY_HOME"), 1);
    CVirtualDeviceSystem devices;
    SetWaveDeviceSystem(&devices);
    devices.SetInputSignal([](int64_t offset, uint8_t* data, int bytes) {
        for (int i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>((offset + i) % 251);
    });
    Start({QString::fromLocal8Bit(std::getenv("VELAR_RECOVERY_SONG"))});
    CSoundDoc& song = *App().Documents().At(0);
    {
        CEditScope scope(song, kCopySampleLabel, 1000, 2000);
        for (int f = 1000; f < 2000; ++f) scope.Sound().SetSample(0, f, kEdited);
        scope.SamplesWritten(1000);
    }
    song.Sound().AddMarker(kMarkerFrame, "verse", 0);

    const NewSoundFormat format{1, 8, 8000};
    CSoundDoc* recorder = App().OpenEmptyDocument("Recorder_1", &format);
    ASSERT_NE(recorder, nullptr);
    recorder->Sound().SetRecordDevice(-1);
    ASSERT_TRUE(recorder->StartRecording());
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { devices.AdvanceInput(80); });
    clock.start(10);

    const std::string area = RecoveryArea();
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (HasCopy(area) && SpooledBytes(area) >= 4000) break;
    }
    std::ofstream(ready) << SpooledBytes(area) << "\n";
    for (;;) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class RecoveryTest : public EditorTest {
protected:
    static ModalDriver::Answer Click(const char* button, QString* text)
    {
        return [button, text](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "RecoveryOffer");
            *text = box->text();
            auto* b = box->findChild<QAbstractButton*>(button);
            ASSERT_NE(b, nullptr);
            b->click();
        };
    }
};

TEST_F(RecoveryTest, AnEditorKilledAfterEditsAndWhileRecordingOffersBothSoundsAtItsNextStart)
{
    VELAR_NEEDS_TOOL("python3");
    const std::string song = files / "song.wav";
    WriteWav(song, 2, 22050, 4000, "(f * 13 + c * 500) % 8000 - 4000");
    const std::string ready = files / "ready";
    setenv(kChildVariable, ready.c_str(), 1);
    setenv("VELAR_RECOVERY_SONG", song.c_str(), 1);
    setenv("VELAR_RECOVERY_HOME", settings.Dir().Path().c_str(), 1);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=RecoveryChild.*", disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ), 0);
    unsetenv(kChildVariable);

    int64_t spooled = -1;
    for (int waited = 0; waited < 60000 && spooled < 0; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(ready);
        if (!(in >> spooled)) spooled = -1;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GE(spooled, 4000) << "the child editor never had its copies written";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    QString first, second;
    modal.Expect(Click("Restore", &first));
    modal.Expect(Click("Restore", &second));
    Start();
    ASSERT_EQ(modal.Handled(), 2);
    EXPECT_TRUE(first.contains("song.wav")) << first.toStdString();
    EXPECT_TRUE(second.contains("recording into \"Recorder_1\"")) << second.toStdString();
    ASSERT_EQ(App().Documents().Count(), 2);

    CSoundDoc& edited = *App().Documents().At(0);
    EXPECT_EQ(edited.GetTitle(), "song.wav");
    EXPECT_EQ(edited.GetPathName(), song);
    EXPECT_TRUE(edited.IsModified());
    CWaveBuffer original;
    ASSERT_TRUE(original.Load(song));
    for (int f = 0; f < 4000; ++f)
        for (int c = 0; c < 2; ++c) {
            const int want = c == 0 && f >= 1000 && f < 2000 ? kEdited : original.GetSample(c, f);
            ASSERT_EQ(edited.Sound().GetSample(c, f), want) << "frame " << f << " channel " << c;
        }
    ASSERT_EQ(edited.Sound().Markers().Count(), 1);
    EXPECT_EQ(edited.Sound().Markers().Records()[0].text, "verse");
    EXPECT_EQ(edited.Sound().Markers().Records()[0].position, static_cast<uint32_t>(kMarkerFrame));

    CSoundDoc& recording = *App().Documents().At(1);
    EXPECT_EQ(recording.GetTitle(), "Recorder_1 (recording)");
    EXPECT_TRUE(recording.IsModified());
    ASSERT_GE(recording.Sound().GetDataSize(), spooled);
    for (int i = 0; i < recording.Sound().GetDataSize(); ++i) ASSERT_EQ(recording.Sound().GetData()[i], i % 251) << i;

    // A clean exit leaves nothing behind, the restored sounds' copies included.
    m_app.reset();
    Settle();
    EXPECT_TRUE(fs::is_empty(RecoveryArea())) << RecoveryArea();
}

} // namespace
} // namespace velar::test
