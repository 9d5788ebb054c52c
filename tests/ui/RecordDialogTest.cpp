// Recording as the user does it: the "Record" dialog with its rules, the wait in the Progress
// window, recordings into new "Recorder_N" windows and into a sound at its cursor, and what the
// windows show while it runs and when it ends. The input is the virtual device, fed with a byte
// pattern, so the merged sound is compared byte for byte.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/ui/AudioFixture.h"
#include "document/DocumentSwitches.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/MainFrame.h"
#include "ui/transport/LevelMeter.h"
#include "ui/view/SoundView.h"
#include "ui/transport/PlayMeterBar.h"
#include "ui/transport/ProgressBar.h"
#include "ui/transport/ProgressDlg.h"
#include "ui/transport/RecordDialog.h"

namespace velar::test {
namespace {

// The bytes depend on the offset alone, so the expected content of any stretch can be computed
// without keeping what was fed in. The offset / 509 term breaks the 256-byte period that offset *
// 13 has by itself: offsets 0 and 256 both give 5, but 512 gives 6, so data displaced by a
// 512-byte block still shows up in a comparison.
uint8_t PatternByte(int64_t offset) { return static_cast<uint8_t>((offset * 13 + offset / 509 + 5) & 0xFF); }

// Looks a child up by its object name and type. The check is an EXPECT because the ASSERT forms of
// gtest need a void function, so a name that finds nothing is reported and null is still returned.
template <typename T>
T* Control(QWidget* dialog, const char* name)
{
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

/// The dialog's state as the user sees it, for comparing in one go.
struct DialogView {
    // The order of the fields matters: Look and the expected values in the tests fill this struct
    // by position. Each choice is a pair, first whether it is checked, then whether it is enabled.
    QString rate;
    bool rateEnabled;
    bool mono, monoEnabled, stereo, stereoEnabled;
    bool bits8, bits8Enabled, bits16, bits16Enabled;
    bool newWindow, newWindowEnabled;
    bool operator==(const DialogView&) const = default;
};

// Lets gtest print a readable view when a comparison fails. The flags of a pair stand together as
// digits, so "mono 11 stereo 01" means that mono is checked and enabled, while stereo is enabled
// but not checked.
std::ostream& operator<<(std::ostream& out, const DialogView& v)
{
    return out << v.rate.toStdString() << (v.rateEnabled ? "" : "(off)") << " mono " << v.mono << v.monoEnabled << " stereo "
               << v.stereo << v.stereoEnabled << " 8 " << v.bits8 << v.bits8Enabled << " 16 " << v.bits16 << v.bits16Enabled
               << " new " << v.newWindow << v.newWindowEnabled;
}

// Reads the live controls into a DialogView, in the order of its fields. Calling it again after a
// click shows what the click changed.
DialogView Look(QWidget* d)
{
    auto* rate = Control<QComboBox>(d, "combo1125");
    auto r = [d](const char* n) { return Control<QRadioButton>(d, n); };
    auto* nw = Control<QCheckBox>(d, "check1127");
    return {rate->currentText(), rate->isEnabled(),
            r("radio1110")->isChecked(), r("radio1110")->isEnabled(), r("radio1111")->isChecked(), r("radio1111")->isEnabled(),
            r("radio1112")->isChecked(), r("radio1112")->isEnabled(), r("radio1113")->isChecked(), r("radio1113")->isEnabled(),
            nw->isChecked(), nw->isEnabled()};
}

class RecordTest : public VirtualAudioTest {
protected:
    void SetUp() override
    {
        VirtualAudioTest::SetUp();
        // The signal is set before Start. Its offset counts bytes, not frames, which is why the
        // tests multiply frames by the frame size when they ask for the expected Pattern.
        devices.SetInputSignal([](int64_t offset, uint8_t* data, int bytes) {
            for (int i = 0; i < bytes; ++i) data[i] = PatternByte(offset + i);
        });
        Start();
    }
    /// Answers the Record dialog: the format (0 keeps it), new window or not, no wait.
    void AnswerRecord(int rate, int channels, int bits, bool newWindow)
    {
        // The answer is queued before the command that opens the dialog, because the command stays
        // inside the dialog until it is closed. The arguments are captured by value since the
        // lambda runs after this method has returned.
        modal.Expect([=](QWidget* d) {
            auto* nw = Control<QCheckBox>(d, "check1127");
            // The box comes before the format, as the format controls are disabled while the
            // recording goes into an existing sound and a click on a disabled button does nothing.
            // With no sound open the box itself is disabled and stays checked, whatever newWindow
            // says.
            if (nw->isEnabled() && nw->isChecked() != newWindow) nw->click();
            if (rate) {
                auto* combo = Control<QComboBox>(d, "combo1125");
                combo->setCurrentIndex(combo->findText(QString::number(rate)));
                // Changing the index from code does not emit activated, which Qt sends for a
                // choice by the user, so it is emitted by hand.
                emit combo->activated(combo->currentIndex());
            }
            if (channels) Control<QRadioButton>(d, channels == 1 ? "radio1110" : "radio1111")->click();
            if (bits) Control<QRadioButton>(d, bits == 8 ? "radio1112" : "radio1113")->click();
            auto* waiting = Control<QCheckBox>(d, "check1128");
            // The wait is on by default with 1000 ms; switching it off lets the recording start as
            // soon as the dialog is accepted.
            if (waiting->isChecked()) waiting->click();
            Control<QAbstractButton>(d, "button1")->click();
        });
    }
    /// Captures frames from the device and lets the windows take the blocks.
    void Capture(int frames)
    {
        devices.AdvanceInput(frames);
        Settle();
    }
    // The expected bytes for the half-open range from..to, in bytes. A recording of 3172 stereo
    // 16-bit frames is Pattern(0, 3172 * 4).
    std::vector<uint8_t> Pattern(int64_t from, int64_t to) const
    {
        std::vector<uint8_t> bytes;
        for (int64_t i = from; i < to; ++i) bytes.push_back(PatternByte(i));
        return bytes;
    }
};

TEST_F(RecordTest, WithoutASoundTheNewWindowIsForcedAndEveryFormatIsOffered)
{
    // The expectations sit inside the callback, so without this flag the test would pass even if
    // no dialog had opened.
    bool seen = false;
    modal.Expect([&](QWidget* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), "Record");
        // Nothing is open to record into, so the new window box is checked and locked. Mono, 8
        // bits and 44100 are preselected, and all format controls are enabled.
        EXPECT_EQ(Look(d), (DialogView{"44100", true, true, true, false, true, true, true, false, true, true, false}));
        auto* combo = Control<QComboBox>(d, "combo1125");
        QStringList rates;
        for (int i = 0; i < combo->count(); ++i) rates << combo->itemText(i);
        EXPECT_EQ(rates, (QStringList{"6000", "8000", "11025", "12000", "16000", "22050", "24000", "32000", "44100", "48000", "60000"}));
        EXPECT_TRUE(Control<QCheckBox>(d, "check1128")->isChecked());
        EXPECT_EQ(Control<QLabel>(d, "static1130")->text(), "Waiting Time(1/1000 Sec ) :");
        EXPECT_EQ(Control<QLineEdit>(d, "edit1126")->text(), "1000");
        auto* spin = Control<QSpinBox>(d, "spin1129");
        EXPECT_EQ(spin->value(), 1000);
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), 30000);
        Control<QAbstractButton>(d, "button2")->click();
    });
    Command(ID_REMOCON_RECORD);
    EXPECT_TRUE(seen);
    EXPECT_EQ(App().Documents().Count(), 0);
}

// While the target is the open sound, the rate is locked and just the matching channel and bit
// buttons are enabled. For the 22050 Hz stereo 16-bit case that leaves stereo and 16 bits.
TEST_F(RecordTest, IntoASoundTheFormatIsItsOwnUntilANewWindowIsChosen)
{
    struct Case {
        int channels, bits, rate;
        DialogView own;
    };
    const Case cases[] = {
        {2, 16, 22050, {"22050", false, false, false, true, true, false, false, true, true, false, true}},
        {1, 8, 11025, {"11025", false, true, true, false, false, true, true, false, false, false, true}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(OpenPattern("own", c.channels, c.bits, c.rate, 100), nullptr);
        modal.Expect([&](QWidget* d) {
            EXPECT_EQ(Look(d), c.own) << c.rate;
            // A new window may take any format ...
            Control<QCheckBox>(d, "check1127")->click();
            // Checking the box unlocks the controls but keeps the selection, so the expected view
            // is the sound's own one with the enabled flags and the box changed.
            DialogView open = c.own;
            open.rateEnabled = open.monoEnabled = open.stereoEnabled = open.bits8Enabled = open.bits16Enabled = true;
            open.newWindow = true;
            EXPECT_EQ(Look(d), open) << c.rate;
            auto* combo = Control<QComboBox>(d, "combo1125");
            combo->setCurrentIndex(combo->findText("8000"));
            emit combo->activated(combo->currentIndex());
            // Channels and bits are set to the opposite of the sound's, and 8000 differs from both
            // rates in the table. The later comparison can therefore succeed only if the dialog
            // really restores the format.
            Control<QRadioButton>(d, c.channels == 1 ? "radio1111" : "radio1110")->click();
            Control<QRadioButton>(d, c.bits == 8 ? "radio1113" : "radio1112")->click();
            // ... and back to the sound, its own format returns.
            Control<QCheckBox>(d, "check1127")->click();
            EXPECT_EQ(Look(d), c.own) << c.rate;
            Control<QAbstractButton>(d, "button2")->click();
        });
        Command(ID_REMOCON_RECORD);
    }
}

TEST_F(RecordTest, TheWaitingControlsFollowTheirBoxAndTheSpinAndTheEditMoveTogether)
{
    QString range;
    modal.Expect([&](QWidget* d) {
        auto* waiting = Control<QCheckBox>(d, "check1128");
        auto* edit = Control<QLineEdit>(d, "edit1126");
        auto* spin = Control<QSpinBox>(d, "spin1129");
        auto* label = Control<QLabel>(d, "static1130");
        // The box starts checked, so the first click switches the waiting controls off and the
        // second one brings them back.
        waiting->click();
        EXPECT_FALSE(edit->isEnabled() || spin->isEnabled() || label->isEnabled());
        waiting->click();
        EXPECT_TRUE(edit->isEnabled() && spin->isEnabled() && label->isEnabled());
        // The spin box starts at 1000 and one step is 1 ms, so 250 steps give 1250.
        spin->stepBy(250);
        EXPECT_EQ(edit->text(), "1250");
        // Key clicks insert at the text cursor, so the old number has to go first.
        edit->clear();
        QTest::keyClicks(edit, "2500");
        EXPECT_EQ(spin->value(), 2500);
        // Out of range: the standard message, and the dialog stays.
        edit->clear();
        QTest::keyClicks(edit, "40000");
        // It followed the edit while the number was in range ("4000"), not beyond.
        EXPECT_EQ(spin->value(), 4000);
        // From the dialog's own loop, so the message box that opens gets its answer.
        QTimer::singleShot(0, d, [d] {
            Control<QAbstractButton>(d, "button1")->click();
            EXPECT_TRUE(d->isVisible());
            Control<QAbstractButton>(d, "button2")->click();
        });
    });
    // This second answer is for the message box that the click on button1 opens while the Record
    // dialog is still up. That click returns once the box is closed, and then the dialog's
    // visibility can be checked.
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &range));
    Command(ID_REMOCON_RECORD);
    EXPECT_EQ(range, "Please enter an integer between 0 and 30000.");
    EXPECT_EQ(App().Documents().Count(), 0);
}

TEST_F(RecordTest, ANewWindowRecordingIsRecorderNOfTheChosenFormat)
{
    AnswerRecord(22050, 2, 16, true);
    Command(ID_REMOCON_RECORD);
    ASSERT_EQ(App().Documents().Count(), 1);
    CSoundDoc* doc = App().Documents().At(0);
    CWaveDeck& sound = doc->Sound();
    EXPECT_EQ(doc->GetTitle(), "Recorder_1");
    ASSERT_TRUE(sound.IsRecording());
    EXPECT_EQ(sound.GetChannels(), 2);
    EXPECT_EQ(sound.GetBitsPerSample(), 16);
    EXPECT_EQ(sound.GetRate(), 22050);
    // The format has to reach the device too, not just the new sound.
    EXPECT_EQ(devices.LastFormat().samplesPerSec, 22050);
    EXPECT_TRUE(Checks()[4]) << "Record is checked while recording";
    // The meter measures against 16-bit full scale.
    EXPECT_EQ(Frame().PlayMeterBar()->LeftMeter()->Model().GetReference(), 32768);

    // 3072 frames at 22050 Hz last 0.1393 s, shown as 00:00:00.139, and at 4 bytes per stereo
    // 16-bit frame they make 12288 bytes.
    Capture(3 * 1024);
    EXPECT_EQ(Child()->MessageText(), "(Recording) 00:00:00.139 / 3072 Samples / 12288 Bytes");
    EXPECT_GT(Frame().PlayMeterBar()->LeftMeter()->Model().GetLevelDb(), -10.0);
    // With 100 more frames the end falls in the middle of a 1024-frame stretch, so stopping has to
    // bring in the remainder as well. 3172 frames last 0.1439 s, shown rounded as 0.144.
    Capture(100);
    Command(ID_REMOCON_STOP);
    EXPECT_FALSE(sound.IsRecording());
    EXPECT_FALSE(Checks()[4]);
    EXPECT_EQ(Child()->MessageText(), "(Stopped) 00:00:00.144 / 3172 Samples / 12688 Bytes") << "the line no longer says it records";
    // Everything captured, the partly filled buffer too, in order.
    ASSERT_EQ(sound.GetFrameCount(), 3172);
    EXPECT_EQ(std::vector<uint8_t>(sound.GetData(), sound.GetData() + sound.GetDataSize()), Pattern(0, 3172 * 4));
    EXPECT_TRUE(sound.IsModified());
    EXPECT_EQ(Frame().StatusProgressIndicator()->ShownTexts().back(), "Recorded data ready");
    EXPECT_EQ(Frame().StatusProgressIndicator()->LastPositions().back(), 100);
    EXPECT_EQ(Frame().StatusProgressIndicator()->Bar(), nullptr);
    // The view's time range takes in the whole recording, but no more frames than the wave area
    // has pixels across.
    EXPECT_EQ(View(doc)->Geometry().time.range, std::min(3172, View(doc)->Layout().wave.width()));

    // Zeros leave the format as the dialog proposes it; this second recording is here for the
    // number in its title.
    AnswerRecord(0, 0, 0, true);
    Command(ID_REMOCON_RECORD);
    ASSERT_EQ(App().Documents().Count(), 2);
    EXPECT_EQ(App().Documents().At(1)->GetTitle(), "Recorder_2");
    Command(ID_REMOCON_STOP);
}

TEST_F(RecordTest, IntoASoundTheRecordingGoesInAtTheCursorAfterAnUndoStep)
{
    // Both settings must give the same merged sound; they differ in whether a step back exists.
    // The value of keep doubles as the expected number of undo records.
    for (const int keep : {1, 0}) {
        kKeepUndoSteps.Write(keep);
        CSoundDoc* doc = OpenPattern("take", 1, 16, 8000, 4000);
        CWaveDeck& sound = doc->Sound();
        // A copy rather than a pointer, since the recording changes the sound's own data.
        const std::vector<uint8_t> before(sound.GetData(), sound.GetData() + sound.GetDataSize());
        // The cursor counts frames. At 2 bytes per mono 16-bit frame, frame 1000 is byte 2000,
        // where the expected data is split below.
        View(doc)->SetCursor(1000);
        AnswerRecord(0, 0, 0, false);
        Command(ID_REMOCON_RECORD);
        ASSERT_TRUE(sound.IsRecording());
        // With the keep undo steps switch on, the sound as it was is a step back.
        ASSERT_EQ(doc->Undo().GetRecordCount(), keep);
        if (keep) {
            EXPECT_EQ(doc->Undo().GetRecord(1)->GetLabel(), "Copy Sample");
        }
        Capture(2048);
        // The space bar ends a recording.
        QTest::keyClick(View(doc), Qt::Key_Space);
        Settle();
        ASSERT_FALSE(sound.IsRecording());
        // 4000 frames plus 2048 recorded ones. This must hold before the byte comparison, because
        // std::mismatch reads as many bytes from expected as got has: 2000 + 4096 + 6000 = 12096.
        ASSERT_EQ(sound.GetFrameCount(), 6048);
        std::vector<uint8_t> expected(before.begin(), before.begin() + 2000);
        const std::vector<uint8_t> recorded = Pattern(0, 4096);
        expected.insert(expected.end(), recorded.begin(), recorded.end());
        expected.insert(expected.end(), before.begin() + 2000, before.end());
        const std::vector<uint8_t> got(sound.GetData(), sound.GetData() + sound.GetDataSize());
        const auto diff = std::mismatch(got.begin(), got.end(), expected.begin());
        // Without a difference, mismatch stops at the end of got, so the index equals its size.
        // Otherwise the failure shows the position of the first wrong byte instead of dumping both
        // vectors.
        EXPECT_EQ(diff.first - got.begin(), std::ssize(got)) << "first difference, with keep " << keep;
        // The summary of the moved material was rebuilt.
        EXPECT_EQ(sound.Peaks().GetBlockCount(), (6048 + 255) / 256);
        // The sound is modified by now, so it is closed without the save question, and the next
        // round starts from a fresh one.
        Child()->CloseWithoutPrompt();
        Settle();
    }
}

TEST_F(RecordTest, EveryWindowOfTheSoundShowsTheMergedRecording)
{
    CSoundDoc* doc = OpenPattern("take", 1, 16, 8000, 4000);
    CSoundView* first = View(doc);
    Command(ID_WINDOW_NEW);
    // The new window is the active child now, so its view is the one the Record command works on.
    // The check that follows makes sure that two different views are compared.
    CSoundView* second = Child()->GetView();
    ASSERT_NE(second, first);
    // Tiling keeps both windows visible at once, which the test requires before it records.
    Frame().Commands().Action(ID_WINDOW_TILE)->trigger();
    Settle();
    ASSERT_TRUE(first->isVisible() && second->isVisible());
    // The new window records; the first one only shows the sound.
    second->SetCursor(1000);
    AnswerRecord(0, 0, 0, false);
    Command(ID_REMOCON_RECORD);
    ASSERT_TRUE(doc->Sound().IsRecording());
    Capture(2048);
    Settle();
    QTest::keyClick(second, Qt::Key_Space);
    Settle();
    ASSERT_FALSE(doc->Sound().IsRecording());
    ASSERT_EQ(doc->Sound().GetFrameCount(), 6048);
    // The geometry is what a view draws from, so the frame count is checked in each view and not
    // just in the sound.
    EXPECT_EQ(second->Geometry().Frames(), 6048);
    EXPECT_EQ(first->Geometry().Frames(), 6048) << "the other window still shows the sound without the recording";
}

TEST_F(RecordTest, StoppingBeforeAnyBlockCameLeavesTheSoundAsItWas)
{
    CSoundDoc* doc = OpenPattern("quick", 1, 16, 8000, 4000);
    // Clears the flag first, so that a modified document at the end can only come from the empty
    // recording.
    doc->SetSoundModified(false);
    AnswerRecord(0, 0, 0, false);
    Command(ID_REMOCON_RECORD);
    ASSERT_TRUE(doc->Sound().IsRecording());
    Command(ID_REMOCON_STOP);
    EXPECT_FALSE(doc->Sound().IsRecording());
    EXPECT_EQ(doc->Sound().GetFrameCount(), 4000);
    EXPECT_FALSE(doc->IsModified());
    // Even with nothing captured, the stop has to close the input device.
    EXPECT_FALSE(devices.InputOpen());
}

TEST_F(RecordTest, PlayingASoundThatRecordsEndsTheRecordingFirst)
{
    CSoundDoc* doc = OpenPattern("both", 1, 16, 8000, 4000);
    AnswerRecord(0, 0, 0, false);
    Command(ID_REMOCON_RECORD);
    Capture(1024);
    Command(ID_REMOCON_PLAY);
    EXPECT_FALSE(devices.InputOpen());
    EXPECT_TRUE(doc->Sound().IsPlaying());
    // 4000 frames plus the 1024 captured ones: the recording was merged rather than dropped when
    // playback took over.
    EXPECT_EQ(doc->Sound().GetFrameCount(), 5024);
    Command(ID_REMOCON_STOP);
}

TEST_F(RecordTest, ClosingARecordingWindowEndsTheRecordingBeforeTheSaveQuestion)
{
    AnswerRecord(8000, 1, 8, true);
    Command(ID_REMOCON_RECORD);
    Capture(2000);
    QString question;
    // Queued before the close, because the question is asked from inside close(). Answering No
    // discards the recording, and the document goes away with its window.
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::No, &question));
    Child()->close();
    Settle();
    EXPECT_EQ(question, "Save changes to Recorder_1?");
    EXPECT_EQ(App().Documents().Count(), 0);
}

TEST_F(RecordTest, ADeviceThatRefusesTheFormatIsShownAndNothingRecords)
{
    CSoundDoc* doc = OpenPattern("refused", 1, 16, 8000, 100);
    // Makes the next opening of the input fail with this text, which the user must then see
    // unchanged.
    devices.FailNext("open-in", {kMmBadFormat, "The recording device refused 8000 Hz, 16-bit, mono."});
    QString shown;
    AnswerRecord(0, 0, 0, false);
    // Two answers are queued in the order the windows appear: first the Record dialog, then the
    // message box with the device's error.
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &shown));
    Command(ID_REMOCON_RECORD);
    EXPECT_EQ(shown, "The recording device refused 8000 Hz, 16-bit, mono.");
    EXPECT_FALSE(doc->Sound().IsRecording());
    EXPECT_FALSE(devices.InputOpen());
}

TEST_F(RecordTest, TheWaitRunsInAProgressWindowAndACancelStillRecords)
{
    bool looked = false;
    modal.Expect([&](QWidget* d) {
        // The longest wait the dialog accepts, so that the timer below is sure to fire while the
        // wait is still running.
        Control<QLineEdit>(d, "edit1126")->setText("30000");
        // Looks at the wait while it runs, then cancels it.
        QTimer::singleShot(30, d, [&, d] {
            CProgressDlg* wait = Frame().RecordDialog() ? Frame().RecordDialog()->WaitWindow() : nullptr;
            // A failed ASSERT leaves just this lambda, not the test. The flag set after it tells
            // the test body whether the wait window was really found.
            ASSERT_NE(wait, nullptr);
            looked = true;
            EXPECT_EQ(wait->windowTitle(), "ProgressUser Moving Sound");
            EXPECT_TRUE(wait->isVisible());
            // The Record dialog is locked during the wait, so it cannot be accepted a second time.
            EXPECT_FALSE(d->isEnabled());
            auto* cancel = Control<QAbstractButton>(wait, "button2");
            EXPECT_TRUE(cancel->isEnabled());
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        Control<QAbstractButton>(d, "button1")->click();
    });
    Command(ID_REMOCON_RECORD);
    EXPECT_TRUE(looked);
    // Cancelling cuts the wait short but does not call off the recording: the new document exists
    // and is recording.
    ASSERT_EQ(App().Documents().Count(), 1);
    CSoundDoc* doc = App().Documents().At(0);
    EXPECT_TRUE(doc->Sound().IsRecording());
    // The keys go back to the recording, so the space bar stops it.
    ASSERT_TRUE(FocusComesTo(View(doc))) << "the focus is on " << FocusWidgetName();
    // The key goes to the widget that holds the focus, not straight to the view, so this also
    // proves that the focus came back from the closed dialogs.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    Settle();
    EXPECT_FALSE(doc->Sound().IsRecording());
}

// --- the Progress window ---------------------------------------------------------------------

TEST(ProgressWindow, TheCaptionIsProgressFollowedByTheSuffix)
{
    // The suffix is appended as it is, so a caller that wants a space has to bring it along:
    // "Volume" gives "ProgressVolume", " Dynamics" gives "Progress Dynamics".
    for (auto [suffix, caption] : {std::pair{"Volume", "ProgressVolume"}, std::pair{" Dynamics", "Progress Dynamics"},
                                   std::pair{"", "Progress"}}) {
        CProgressDlg dialog(QString::fromLatin1(suffix));
        EXPECT_EQ(dialog.windowTitle(), caption);
    }
}

// Cancelling is a request. The three ways of asking set the same flag and leave the window open,
// so the owner can finish its step and decide when to take the window down.
TEST(ProgressWindow, CancelEscapeAndClosingOnlyRaiseTheFlag)
{
    struct Way {
        const char* name;
        std::function<void(CProgressDlg&)> cancel;
    };
    const Way ways[] = {
        {"button", [](CProgressDlg& d) { QTest::mouseClick(d.findChild<QAbstractButton*>("button2"), Qt::LeftButton); }},
        {"escape", [](CProgressDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close", [](CProgressDlg& d) { d.close(); }},
    };
    for (const Way& w : ways) {
        CProgressDlg dialog(QStringLiteral(" Test"));
        dialog.Create();
        // The flag must be clear after Create, or the checks after the cancel would prove nothing.
        EXPECT_FALSE(dialog.CheckCancel()) << w.name;
        w.cancel(dialog);
        EXPECT_TRUE(dialog.IsCancelled()) << w.name;
        EXPECT_TRUE(dialog.CheckCancel()) << w.name;
        EXPECT_TRUE(dialog.isVisible()) << w.name << ": the window stays until its owner ends";
    }
}

TEST(ProgressWindow, CheckCancelKeepsTheProgramRunningAndSeesACancelThatCameMeanwhile)
{
    CProgressDlg dialog(QStringLiteral(" Test"));
    dialog.Create();
    EXPECT_EQ(dialog.Bar()->minimum(), 0);
    EXPECT_EQ(dialog.Bar()->maximum(), 100);
    bool ran = false;
    // A timer of 0 ms fires when events are next processed. That it has run after CheckCancel
    // shows that the call handles pending events, which keeps a long job from freezing the
    // program.
    QTimer::singleShot(0, &dialog, [&] { ran = true; });
    EXPECT_FALSE(dialog.CheckCancel());
    EXPECT_TRUE(ran);
    // The cancel arrives while CheckCancel handles events and must be reported by that same call,
    // so the flag has to be read after the events, not before.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_TRUE(dialog.CheckCancel());
    dialog.SetPercent(42);
    EXPECT_EQ(dialog.Bar()->value(), 42);
    // A wait that was cancelled before it began ends at once.
    EXPECT_FALSE(dialog.WaitWithProgress(60000));
}

TEST(ProgressWindow, AWaitOfNoTimeEndsAtOnceWithAFullBar)
{
    CProgressDlg dialog(QStringLiteral(" Test"));
    dialog.Create();
    // True means that the wait ran to its end. With no time to divide into steps, the bar must
    // still finish at 100.
    EXPECT_TRUE(dialog.WaitWithProgress(0));
    EXPECT_EQ(dialog.Bar()->value(), 100);
}

} // namespace
} // namespace velar::test
