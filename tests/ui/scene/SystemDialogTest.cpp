// The "System Defined" dialog driven as a user would, from the menu to OK: its result is the
// command-line tool's sample for sample; Cancel in the progress window changes nothing;
// nothing but Cancel answers while a rendering runs; the preview plays, through the virtual
// device and through a real sound server, and stops with the dialog; presets go to
// "Systemsound.ini" and come back.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

#include "audio/DeviceBackends.h"
#include "audio/VirtualDeviceSystem.h"
#include "audio/WaveDevice.h"
#include "document/DocumentSwitches.h"
#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "spatial/SystemScene.h"
#include "tests/ui/SoundServerFixture.h"
#include "tests/ui/UiFixtures.h"
#include "tests/ui/scene/SceneDialogFixture.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/scene/PresetBox.h"
#include "ui/scene/SystemSceneView.h"
#include "ui/scene/SystemSoundDialog.h"
#include "ui/view/SoundView.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// RunDialog opens the dialog through its menu command and returns once it has closed; the function
// passed in runs meanwhile, inside the dialog's event loop. In there Pick clicks balls in the
// scene and Press clicks buttons by number, where 1 is OK, 2 closes without applying, 1020 starts
// and stops the preview and 1213 resets. What must outlive the dialog is copied to locals of the
// test.
class SystemDialogTest : public SceneDialogTest {
protected:
    /// Runs "System Defined..." on the active window; drive works the dialog and ends it.
    void RunDialog(const std::function<void(CSystemSoundDlg&)>& drive)
    {
        // The driver has to be waiting before the command runs, because Command does not return
        // until the modal dialog is closed.
        Drive<CSystemSoundDlg>(drive);
        Command(ID_3D_SYSTEM_DEFINED);
    }

    // Uses the dialog's live camera, so the point is right for the current size and turn of the
    // view. Drive has drawn the scene once by then, which gives the camera its size. Rounding down
    // yields the pixel that holds the projected centre.
    static QPoint BallPoint(CSystemSoundDlg& d, int ball)
    {
        double x = 0, y = 0;
        d.Scene().Camera().Project(CSystemScene::BallScenePoint(ball), x, y);
        return QPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    }
    // The click goes to whatever ball is picked at that pixel. In the unturned view balls 5 and 22
    // share one point and 22 wins, so ball 5 cannot be picked this way.
    static void Pick(CSystemSoundDlg& d, int ball) { QTest::mouseClick(d.SceneView(), Qt::LeftButton, Qt::NoModifier, BallPoint(d, ball)); }
};

// One setup of the dialog and the tool's options that must give the same samples. Picks are
// clicked in order; in moving mode the first is the start, the second the end, and a third begins
// again with a new start. A selEnd of 0 means that no selection is made.
struct OkCase {
    const char* what;
    int channels, bits;
    bool moving;
    std::vector<int> picks;
    bool resetAfterPicks;
    int selStart, selEnd;
    QStringList cli;
};

TEST_F(SystemDialogTest, OkGivesWhatTheCommandLineToolGives)
{
    // The selection's end is exclusive: 1000 to 9000 becomes --start 1000 --frames 8000. Picks 4,
    // 9, 2 leave start 2 without an end, which equals a path from 2 to 2. With no pick, or after a
    // reset, the source is at ball 5.
    const OkCase cases[] = {
        {"mono, fixed at ball 13", 1, 16, false, {13}, false, 0, 0, {"--ball", "13"}},
        {"mono, moving from 6 to 4", 1, 16, true, {6, 4}, false, 0, 0, {"--from-ball", "6", "--to-ball", "4"}},
        {"stereo, a selection moving from 6 to 4", 2, 16, true, {6, 4}, false, 1000, 9000,
         {"--from-ball", "6", "--to-ball", "4", "--start", "1000", "--frames", "8000"}},
        {"8-bit stereo at its own scale", 2, 8, false, {9}, false, 0, 0, {"--ball", "9"}},
        {"nothing picked: straight ahead", 1, 16, false, {}, false, 0, 0, {"--ball", "5"}},
        {"a third pick: the start only", 2, 16, true, {4, 9, 2}, false, 0, 0, {"--from-ball", "2", "--to-ball", "2"}},
        {"reset after a pick", 2, 16, false, {13}, true, 0, 0, {"--ball", "5"}},
    };
    int n = 0;
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file name for each case, in1.wav, in2.wav and so on, so each case opens a document
        // of its own.
        const std::string path = MakeSound(("in" + std::to_string(++n) + ".wav").c_str(), c.channels, c.bits, 11025);
        CSoundDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        if (c.selEnd) App().FrameOf(doc)->GetView()->SetSelection(c.selStart, c.selEnd);
        const std::vector<uint8_t> before = Bytes(doc->Sound());
        // Counted anew in each case, since results of earlier cases add to the list; a new
        // document is then found at exactly this index.
        const int documents = App().Documents().Count();
        bool applied = false;
        RunDialog([&](CSystemSoundDlg& d) {
            // The mode is set before the picks, because only in moving mode does the second pick
            // become the end.
            if (c.moving) Control<QRadioButton>(d, "radio1153")->click();
            for (int ball : c.picks) Pick(d, ball);
            if (c.resetAfterPicks) Press(d, 1213);
            Press(d, 1);
            // Read inside the callback, while the dialog still exists. The click on OK returns
            // after the rendering, so the answer is already final.
            applied = d.Applied();
        });
        ASSERT_TRUE(applied);
        // The tool reads the file on disk, which still holds the input: OK changes documents in
        // memory only.
        const CWaveBuffer expected = Cli(path, c.cli);
        // A mono sound cannot hold the two-channel result, so it goes to a new document and the
        // source stays untouched. A stereo sound is rewritten in place, which is why only that
        // branch has something to undo.
        if (c.channels == 1) {
            ASSERT_EQ(App().Documents().Count(), documents + 1);
            CSoundDoc* result = App().Documents().At(documents);
            EXPECT_EQ(result->GetTitle(), "System_Sound_1");
            EXPECT_TRUE(result->IsModified());
            EXPECT_EQ(result->Sound().GetChannels(), 2);
            EXPECT_EQ(Samples(result->Sound()), Samples(expected));
            EXPECT_EQ(Bytes(doc->Sound()), before) << "a mono sound keeps its samples";
            EXPECT_FALSE(doc->IsModified());
            EXPECT_EQ(doc->Undo().GetRecordCount(), 0) << "and leaves no undo step";
        } else {
            EXPECT_EQ(App().Documents().Count(), documents);
            EXPECT_EQ(Samples(doc->Sound()), Samples(expected));
            EXPECT_TRUE(doc->IsModified());
            Command(ID_EDIT_UNDO);
            EXPECT_EQ(Bytes(doc->Sound()), before) << "the Copy Sample step brings the sound back";
        }
    }
}

TEST_F(SystemDialogTest, CancellingTheProgressWritesNothingAndOkRendersAgain)
{
    const std::string path = MakeSound("long.wav", 2, 16, 3 * 22050);
    CSoundDoc* doc = Open(path);
    const std::vector<uint8_t> before = Bytes(doc->Sound());
    RunDialog([&](CSystemSoundDlg& d) {
        Pick(d, 13);
        {
            // The watch lives only inside these braces. The later OK without a watch can therefore
            // run to its end.
            ProgressWatch cancel(PressCancel);
            Press(d, 1);
            EXPECT_EQ(cancel.Seen(), 1);
        }
        EXPECT_TRUE(d.isVisible()) << "the dialog stays for another try";
        EXPECT_FALSE(d.Applied());
        EXPECT_EQ(Bytes(doc->Sound()), before);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->Undo().GetRecordCount(), 0);

        {
            ProgressWatch cancel(PressCancel);
            // The preview renders through the same kind of progress window, so its cancel is tried
            // as well.
            Press(d, 1020);
            EXPECT_EQ(cancel.Seen(), 1);
        }
        EXPECT_FALSE(doc->Preview().IsPlaying()) << "a cancelled preview plays nothing";
        EXPECT_EQ(Control<QPushButton>(d, "button1020")->text(), "Preview");
        EXPECT_TRUE(Control<QProgressBar>(d, "progress1224")->isHidden());

        Press(d, 1);
        EXPECT_TRUE(d.Applied());
    });
    // Ball 13 was picked once, before both cancels, so equal samples also show that the pick
    // survived them.
    EXPECT_EQ(Samples(doc->Sound()), Samples(Cli(path, {"--ball", "13"})));
}

TEST_F(SystemDialogTest, WhileARenderingRunsOnlyItsCancelAnswers)
{
    CSoundDoc* doc = Open(MakeSound("long.wav", 2, 16, 3 * 22050));
    const std::vector<uint8_t> before = Bytes(doc->Sound());
    RunDialog([&](CSystemSoundDlg& d) {
        // Each flag starts at the opposite of what is expected below, so a callback that never ran
        // would fail the test.
        bool sceneEnabled = true, stillOpen = false, oneWindow = false;
        // Runs while the OK click further down is still rendering. Every way to close the dialog,
        // start another rendering or change the mode is tried before Cancel ends the first one.
        ProgressWatch tryEverything([&](QWidget* progress) {
            d.reject();
            d.close();
            Press(d, 1);
            Press(d, 1020);
            Press(d, 1213);
            Control<QRadioButton>(d, "radio1153")->click();
            // The states are taken before PressCancel, because the dialog is enabled again once
            // the rendering has ended.
            sceneEnabled = d.SceneView()->isEnabled();
            stillOpen = d.isVisible() && d.IsRendering();
            oneWindow = VisibleProgressWindows() == 1;
            PressCancel(progress);
        });
        Press(d, 1);
        EXPECT_EQ(tryEverything.Seen(), 1);
        EXPECT_FALSE(sceneEnabled);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(oneWindow) << "no second rendering started";
        EXPECT_FALSE(d.Scene().IsMoving()) << "no mode change under the rendering";
        EXPECT_TRUE(d.SceneView()->isEnabled());
        EXPECT_FALSE(d.IsRendering());
        EXPECT_EQ(VisibleProgressWindows(), 0);
    });
    EXPECT_EQ(Bytes(doc->Sound()), before);
}

// Two windows on one sound (Window > New Window): OK and Preview render the selection of the
// window the command came from, not the first window's; afterwards the keyboard is back there.
TEST_F(SystemDialogTest, OkAndPreviewRenderTheSelectionOfTheWindowTheCommandCameFrom)
{
    const std::string path = MakeSound("two.wav", 2, 16, 3 * 22050);
    CSoundDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CChildFrame* first = App().FrameOf(doc);
    Command(ID_WINDOW_NEW);
    CChildFrame* second = Child();
    ASSERT_NE(second, first);
    // Only the second window gets a selection. Rendering by the first window's state would take
    // all 66150 frames instead of 8000, so the two cannot be confused.
    second->GetView()->SetSelection(1000, 9000);
    ASSERT_FALSE(first->GetView()->HasSelection());
    RunDialog([&](CSystemSoundDlg& d) {
        Pick(d, 13);
        Press(d, 1020);
        EXPECT_EQ(doc->Preview().GetFrameCount(), 8000) << "the preview renders the second window's selection";
        // The second press stops the preview, so OK starts from an idle dialog.
        Press(d, 1020);
        Press(d, 1);
        EXPECT_TRUE(d.Applied());
    });
    EXPECT_EQ(Samples(doc->Sound()), Samples(Cli(path, {"--ball", "13", "--start", "1000", "--frames", "8000"})));
    EXPECT_TRUE(FocusComesTo(second->GetView())) << FocusWidgetName();
}

// While a rendering runs the whole dialog stands disabled, and a cancelled OK leaves the sound
// and every step of a full undo store as they were.
TEST_F(SystemDialogTest, WhileItRendersTheDialogStandsDisabledAndACancelCostsNoUndoStep)
{
    CSoundDoc* doc = Open(MakeSound("long.wav", 2, 16, 3 * 22050));
    ASSERT_NE(doc, nullptr);
    // A full store of steps that changed no sample.
    for (int i = 0; i < CUndoManager::kDocumentDepth; ++i) {
        // One scope for each round, ended with the loop body, so each round adds one step until
        // the store is full.
        CEditScope edit(*doc, kCopySampleLabel, 0, 10);
        edit.Sound();
        edit.SamplesWritten(0);
    }
    ASSERT_EQ(doc->Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
    const std::vector<uint8_t> before = Bytes(doc->Sound());
    // In a full store one more step would push out the oldest while the count stayed the same.
    // Comparing the address of the first record shows such a loss; the pointer is never followed.
    const CUndoCommand* oldest = doc->Undo().GetRecord(1);
    RunDialog([&](CSystemSoundDlg& d) {
        Pick(d, 13);
        // Starts as true, so the check below fails if the watch never ran.
        bool enabledWhileRendering = true;
        {
            ProgressWatch cancel([&](QWidget* progress) {
                enabledWhileRendering = d.isEnabled();
                PressCancel(progress);
            });
            Press(d, 1);
            EXPECT_EQ(cancel.Seen(), 1);
        }
        EXPECT_FALSE(enabledWhileRendering) << "the whole dialog stands disabled while it renders";
        EXPECT_TRUE(d.isEnabled());
        EXPECT_EQ(Bytes(doc->Sound()), before);
        EXPECT_EQ(doc->Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
        EXPECT_EQ(doc->Undo().GetRecord(1), oldest) << "the oldest step stays";
        Press(d, 2);
    });
}

TEST_F(SystemDialogTest, PreviewPlaysFollowsPlaybackAndStopsWithTheDialog)
{
    CSoundDoc* doc = Open(MakeSound("mono.wav", 1, 16, 22050));
    const std::vector<uint8_t> before = Bytes(doc->Sound());
    RunDialog([&](CSystemSoundDlg& d) {
        auto* button = Control<QPushButton>(d, "button1020");
        auto* status = Control<QLabel>(d, "static1226");
        auto* bar = Control<QProgressBar>(d, "progress1224");
        auto* percent = Control<QLabel>(d, "static1225");
        EXPECT_EQ(status->text(), "Position Your Sound Sources");
        EXPECT_TRUE(bar->isHidden());

        Pick(d, 13);
        Press(d, 1020);
        ASSERT_TRUE(doc->Preview().IsPlaying());
        EXPECT_EQ(button->text(), "Stop");
        EXPECT_EQ(status->text(), "");
        EXPECT_FALSE(bar->isHidden());
        // The source is mono, but the rendered preview has one channel for each ear.
        EXPECT_EQ(doc->Preview().GetChannels(), 2);
        // The virtual device plays only as far as the test advances it. 11025 of the sound's 22050
        // frames is about half, which the range of 30 to 60 percent allows for.
        devices.AdvanceOutput(11025);
        Settle();
        EXPECT_GE(bar->value(), 30);
        EXPECT_LE(bar->value(), 60);
        // The number is padded to three places, so 50 shows as a space followed by 50%.
        EXPECT_EQ(percent->text(), QString::asprintf("%3d%%", bar->value()));
        Press(d, 1020); // Stop
        EXPECT_FALSE(doc->Preview().IsPlaying());
        EXPECT_EQ(button->text(), "Preview");
        // The line does not return to its opening text: once a preview has been stopped it asks
        // for a position in other words.
        EXPECT_EQ(status->text(), "Select the position of the sound source");
        EXPECT_TRUE(bar->isHidden());

        // The moving source's preview plays too, to its end, and the scene's animation ends with it.
        Control<QRadioButton>(d, "radio1153")->click();
        Pick(d, 6);
        Pick(d, 4);
        Press(d, 1020);
        ASSERT_TRUE(doc->Preview().IsPlaying());
        EXPECT_TRUE(d.Scene().IsPreviewing());
        EXPECT_TRUE(d.SceneView()->IsTimerRunning());
        // Twelve rounds of 2048 frames already exceed the 22050 of the sound. The bound of 100
        // only keeps a preview that never stops from hanging the test.
        for (int i = 0; i < 100 && !doc->Preview().IsStopped(); ++i) {
            devices.AdvanceOutput(2048);
            // Lets the dialog handle what the device reported, so that the scene, button and bar
            // follow the playback.
            Settle();
        }
        EXPECT_TRUE(doc->Preview().IsStopped());
        EXPECT_FALSE(d.Scene().IsPreviewing());
        EXPECT_EQ(button->text(), "Preview");
        EXPECT_TRUE(bar->isHidden());

        // Closing the dialog in the middle of a preview stops it.
        Press(d, 1020);
        ASSERT_TRUE(doc->Preview().IsPlaying());
        Press(d, 2);
        // The dialog object still exists after button 2 has closed it, so its state can be read
        // here.
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(doc->Preview().IsPlaying());
    });
    EXPECT_FALSE(doc->Preview().IsPlaying()) << "nothing plays after the dialog closed";
    // Neither the preview nor the sound may keep a pointer to the closed dialog, or a later
    // notification would go to a window that is gone.
    EXPECT_EQ(doc->Preview().GetNotifyWindow(), nullptr);
    EXPECT_EQ(doc->Sound().GetNotifyWindow(), nullptr);
    EXPECT_EQ(Bytes(doc->Sound()), before) << "previews leave the sound alone";
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SystemDialogTest, PresetsAreSavedChosenAndDeletedInSystemsoundIni)
{
    const std::string ini = settings.File("Systemsound.ini");
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the dialog reads it. The uneven spaces check that reading does not depend on the
        // column layout.
        std::ofstream(ini) << "[Front]\nPoints=13  0   \n\n[Back]\nPoints= 22 19\n";
    }
    Open(MakeSound("mono.wav", 1, 16, 2000));
    // Only queues the answer, so it must be called before the press that opens the name window.
    auto typeName = [this](const char* name) {
        modal.Expect([name](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Enter the name of the preset");
            auto* field = w->findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->maxLength(), 256);
            field->setText(QString::fromUtf8(name));
            qobject_cast<QDialog*>(w)->accept();
        });
    };
    QString question, refusal;
    RunDialog([&](CSystemSoundDlg& d) {
        auto* combo = Control<QComboBox>(d, "combo1028");
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(1), "Back");
        EXPECT_EQ(combo->currentIndex(), -1);

        // Choosing one loads it: a moving source from 22 to 19.
        combo->setCurrentIndex(1);
        // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
        // sends it itself; this is what loads the preset.
        emit combo->activated(1);
        EXPECT_TRUE(d.Scene().IsMoving());
        EXPECT_TRUE(Control<QRadioButton>(d, "radio1153")->isChecked());
        EXPECT_EQ(d.Scene().StartBall(), 22);
        EXPECT_EQ(d.Scene().EndBall(), 19);

        Pick(d, 6);
        Pick(d, 4);
        typeName("   Left to right");
        Press(d, 1214);
        EXPECT_EQ(combo->currentText(), "Left to right");
        // The whole file is compared: the old sections keep their own spacing, and the new one
        // follows a blank line with each number left-aligned in four columns. The spaces typed
        // before the name are gone.
        EXPECT_EQ(ReadText(ini), "[Front]\nPoints=13  0   \n\n[Back]\nPoints= 22 19\n\n[Left to right]\nPoints=6   4   \n");

        // The same name in other letters is the same preset: asked first, No keeps the file.
        Pick(d, 9);
        Pick(d, 2);
        typeName("LEFT TO RIGHT");
        // Queued after the name, since the question appears once the name has been accepted.
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::No, &question));
        Press(d, 1214);
        EXPECT_EQ(question, "There is a preset with the same name. Overwrite it?");
        EXPECT_NE(ReadText(ini).find("Points=6   4   "), std::string::npos);
        typeName("left to right");
        modal.Expect(ModalDriver::Press(QMessageBox::Yes));
        Press(d, 1214);
        // Overwriting keeps the section's first spelling, although the name was typed in small
        // letters, and changes the points from 6 and 4 to 9 and 2. The count stays at 3 because no
        // entry was added.
        EXPECT_NE(ReadText(ini).find("[Left to right]\nPoints=9   2   "), std::string::npos);
        EXPECT_EQ(combo->count(), 3);

        // The equals sign separates keys from values in an ini file, so this name is refused with
        // a message.
        typeName("a=b");
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &refusal));
        Press(d, 1214);
        EXPECT_NE(refusal.indexOf("cannot hold"), -1) << refusal.toStdString();

        // The first preset can go too; the scene keeps what the user chose.
        combo->setCurrentIndex(0);
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Yes, &question));
        Press(d, 1037);
        EXPECT_EQ(question, " \"Front\"Delete the preset?");
        EXPECT_EQ(ReadText(ini).find("[Front]"), std::string::npos);
        EXPECT_EQ(combo->count(), 2);
        // Nothing stands before the first entry, so after its deletion no preset is chosen.
        EXPECT_EQ(combo->currentIndex(), -1);
        // The index was set without activated, so the points of "Front" were never loaded and the
        // last two picks, 9 and 2, remain.
        EXPECT_EQ(d.Scene().StartBall(), 9);
        EXPECT_EQ(d.Scene().EndBall(), 2);
    });
}

TEST_F(SystemDialogTest, DeletingAPresetChoosesAndLoadsTheOneBeforeIt)
{
    const std::string ini = settings.File("Systemsound.ini");
    {
        std::ofstream(ini) << "[Front]\nPoints=13  0   \n\n[Back]\nPoints= 22 19\n\n[Side]\nPoints=14  15  \n";
    }
    Open(MakeSound("mono.wav", 1, 16, 2000));
    RunDialog([&](CSystemSoundDlg& d) {
        auto* combo = Control<QComboBox>(d, "combo1028");
        ASSERT_EQ(combo->count(), 3);
        combo->setCurrentIndex(2);
        emit combo->activated(2);
        ASSERT_EQ(d.Scene().StartBall(), 14);
        // Starting at "Side", the first deletion moves to "Back" with 22 and 19, the second to
        // "Front" with 13 and 0. Balls count from 1, so 0 means that no end is set, while the mode
        // stays moving.
        const struct {
            const char* shown; // in the box after the deletion, and loaded
            int start, end;
        } steps[] = {{"Back", 22, 19}, {"Front", 13, 0}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.shown);
            modal.Expect(ModalDriver::Press(QMessageBox::Yes));
            Press(d, 1037);
            EXPECT_EQ(combo->currentText(), step.shown);
            EXPECT_TRUE(d.Scene().IsMoving());
            EXPECT_TRUE(Control<QRadioButton>(d, "radio1153")->isChecked());
            EXPECT_EQ(d.Scene().StartBall(), step.start);
            EXPECT_EQ(d.Scene().EndBall(), step.end);
        }
        // Only the two deleted sections are gone; what is left is the first section with its
        // original spacing and blank line.
        EXPECT_EQ(ReadText(ini), "[Front]\nPoints=13  0   \n\n");
    });
}

// The status line is as high before the first preview as during it: the scene keeps its size,
// so a pick lands where it did.
TEST_F(SystemDialogTest, TheFirstPreviewLeavesTheSceneItsSize)
{
    Open(MakeSound("mono.wav", 1, 16, 22050));
    RunDialog([&](CSystemSoundDlg& d) {
        // Both sizes are taken before the first preview, which is what makes the progress bar
        // appear.
        const QSize scene = d.SceneView()->size(), dialog = d.size();
        Pick(d, 13);
        Press(d, 1020);
        ASSERT_FALSE(Control<QProgressBar>(d, "progress1224")->isHidden());
        // Lets pending layout work finish; a size read earlier could miss a change still to come.
        Settle();
        EXPECT_EQ(d.SceneView()->size(), scene);
        EXPECT_EQ(d.size(), dialog);
        Press(d, 1020);
    });
}

TEST_F(SystemDialogTest, APresetFileThatCannotBeReadIsNamedAndKept)
{
    const std::string ini = settings.File("Systemsound.ini");
    // The length is given explicitly because the content holds a zero byte, at which a plain C
    // string would end.
    const std::string binary("[a]\nPoints=\x01\x00\xff", 15);
    {
        std::ofstream(ini, std::ios::binary) << binary;
    }
    Open(MakeSound("mono.wav", 1, 16, 2000));
    QString first, second;
    // Queued before RunDialog queues its own driver, so it answers the first window to appear, the
    // message about the file.
    modal.Expect([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        first = box->text();
        box->accept();
    });
    RunDialog([&](CSystemSoundDlg& d) {
        // These two answers serve the save attempt: first the name window, then the message that
        // the file cannot be used.
        modal.Expect([](QWidget* input) {
            input->findChild<QLineEdit*>()->setText(QStringLiteral("new"));
            qobject_cast<QDialog*>(input)->accept();
        });
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &second));
        Press(d, 1214);
    });
    EXPECT_NE(first.indexOf(QString::fromStdString(ini)), -1) << first.toStdString();
    EXPECT_NE(second.indexOf(QString::fromStdString(ini)), -1) << second.toStdString();
    // Compared byte for byte: the failed save must not replace content the program could not read.
    EXPECT_EQ(ReadText(ini), binary);
}

TEST_F(SystemDialogTest, AModelThatCannotBeShownIsReportedOnceAndTheDialogWorks)
{
    const std::string badHeader = files / "bad.3ds";
    {
        std::ofstream(badHeader) << "not a model";
    }
    CSoundDoc* doc = Open(MakeSound("stereo.wav", 2, 16, 4000));
    const struct {
        std::string path;
        const char* message;
    } cases[] = {{files / "missing.3ds", "No File Exist!!"}, {badHeader, "Incorrect 3DS version!!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QString shown;
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &shown));
        // Built here instead of through the menu command, because the model's path is passed to
        // the constructor. It is shown without a modal loop, so the test itself waits for the
        // windows.
        CSystemSoundDlg dialog(*doc, App().FrameOf(doc)->GetView(), &Frame(), QString::fromStdString(c.path));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kExposedWithinMs)) << "the dialog was not shown";
        // The message may come after the dialog is exposed, so the test waits until the driver has
        // recorded its text.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000)) << "the model's message box";
        EXPECT_EQ(shown, c.message);
        // Forces three more drawings. Only one answer was queued for the message box, and the
        // compilation count must stay at 1, so a model that failed is not tried again with each
        // frame.
        for (int i = 0; i < 3; ++i) {
            const int drawn = dialog.SceneView()->FramesDrawn();
            dialog.SceneView()->update();
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.SceneView()->FramesDrawn() > drawn; }, 10000)) << "redraw " << i;
        }
        EXPECT_EQ(dialog.SceneView()->ModelCompilations(), 1);
        EXPECT_TRUE(dialog.Model().Primitives().empty());
        // Still a working dialog: it renders.
        Press(dialog, 1);
        EXPECT_TRUE(dialog.Applied());
    }
}

TEST_F(SystemDialogTest, ADecayOutOfRangeIsRefusedAndOkGoesOn)
{
    Open(MakeSound("stereo.wav", 2, 16, 4000));
    QString message;
    bool applied = false;
    RunDialog([&](CSystemSoundDlg& d) {
        // 5 lies outside the allowed 1 to 3. After the message the decay is 1.5 and the same press
        // on OK still renders.
        Control<QLineEdit>(d, "edit1168")->setText(QStringLiteral("5"));
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &message));
        Press(d, 1);
        applied = d.Applied();
        EXPECT_FLOAT_EQ(d.Scene().GetDecay(), 1.5f);
    });
    EXPECT_EQ(message, "Please enter a number between 1 and 3.");
    EXPECT_TRUE(applied);
}

// --- through a real sound server --------------------------------------------------------------

class SystemDialogServerTest : public SystemDialogTest {
protected:
    // The server and the recorder are checked before the base SetUp starts an editor. The real
    // device system is set after it, because the base SetUp installs the virtual one.
    void SetUp() override
    {
        if (const std::string why = SoundServerMissing(); !why.empty()) VELAR_NEEDS(false, "PulseAudio (" + why + ")");
        VELAR_NEEDS_TOOL("parecord");
        SystemDialogTest::SetUp();
        m_server = CreateDeviceSystem("pulse");
        ASSERT_TRUE(m_server);
        SetWaveDeviceSystem(m_server.get());
    }
    // Owned by the fixture and destroyed after TearDown, which has by then taken it out of use as
    // the device system.
    std::unique_ptr<IWaveDeviceSystem> m_server;
};

TEST_F(SystemDialogServerTest, ThePreviewIsHeardFromTheRightAndOkCanBeUndone)
{
    // Broadband, where the head's shadow tells the ears apart (at a few hundred hertz it hardly does).
    const std::string tone = files / "noise.wav";
    // Noise on the left channel and silence on the right, so a louder right ear in the recording
    // cannot come from the input's own balance. The generator is seeded with the frame number,
    // which makes each run's sound the same.
    WriteWav(tone, 2, 44100, 44100, "__import__('random').Random(f).randint(-8000, 8000) if c == 0 else 0");
    CSoundDoc* doc = Open(tone);
    const std::vector<uint8_t> before = Bytes(doc->Sound());
    const std::string heard = files / "heard.wav";
    MonitorRecorder recorder(heard);
    ASSERT_TRUE(recorder.Running());
    // A running recorder may not be capturing yet, so the start of the preview could be lost
    // without this wait.
    ASSERT_TRUE(recorder.WaitUntilCapturing()) << "parecord records nothing";
    RunDialog([&](CSystemSoundDlg& d) {
        Pick(d, 13);
        // Started and stopped part-way, then started again and heard to its end.
        Press(d, 1020);
        ASSERT_TRUE(doc->Preview().IsPlaying()) << doc->Preview().GetError();
        // 200 ms of a sound one second long, so the stop falls in the middle of playback.
        QTest::qWait(200);
        Press(d, 1020);
        EXPECT_TRUE(doc->Preview().IsStopped());
        EXPECT_EQ(Control<QPushButton>(d, "button1020")->text(), "Preview");
        Press(d, 1020);
        ASSERT_TRUE(doc->Preview().IsPlaying()) << doc->Preview().GetError();
        EXPECT_TRUE(QTest::qWaitFor([&] { return doc->Preview().IsStopped(); }, 30000)) << "the preview played to its end";
        EXPECT_EQ(Control<QPushButton>(d, "button1020")->text(), "Preview");
        EXPECT_EQ(Bytes(doc->Sound()), before);
        // Until the end of the preview is in the file, however late parecord gets it.
        EXPECT_TRUE(recorder.WaitForMore(0.3)) << "parecord recorded nothing after the preview";
        Press(d, 1);
    });
    // Stopped before the file is loaded, so that the recording is no longer growing while it is
    // read.
    recorder.Stop();

    CWaveBuffer got;
    ASSERT_TRUE(got.Load(heard)) << got.GetError();
    int peak = 0;
    double left = 0, right = 0;
    for (int f = 0; f < got.GetFrameCount(); ++f) {
        const double l = got.GetSample(0, f), r = got.GetSample(1, f);
        peak = std::max(peak, static_cast<int>(std::abs(r)));
        // Squares are summed over the whole recording, both previews included; the silence around
        // them adds next to nothing to either side.
        left += l * l;
        right += r * r;
    }
    // The lower bound of 1 prevents a division by zero when the left channel is silent.
    const double ratio = right / std::max(left, 1.0);
    std::printf("[ measured ] preview of ball 13 at the monitor: right peak %d, right/left energy %.1f dB\n", peak,
                10 * std::log10(ratio));
    EXPECT_GT(peak, 1000) << "the preview reached the sink";
    // A ratio of 5 is about 7 dB more energy on the right.
    EXPECT_GT(ratio, 5.0) << "ball 13 stands at the listener's right";

    // Shows that OK did change the sound; otherwise the comparison after the undo would prove
    // nothing.
    EXPECT_NE(Bytes(doc->Sound()), before);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Bytes(doc->Sound()), before);
}

} // namespace
} // namespace velar::test
