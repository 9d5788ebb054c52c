// The dialogs of clipboard editing and what the commands do around them: the Mix, Crossfade
// and Paste Replicate dialogs with their sliders, texts, presets and ranges; Clipboard
// Contents with its fields and its preview on the virtual device; Paste New; and the
// failures: a clipboard that takes nothing, an image that is refused, a sound that plays.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "document/ClipWave.h"
#include "document/MixLevels.h"
#include "document/UndoManager.h"
#include "document/WaveClipboard.h"
#include "tests/ui/EditFixture.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/edit/ClipboardContentsDialog.h"
#include "ui/edit/CrossfadeDialog.h"
#include "ui/edit/LevelSlider.h"
#include "ui/edit/MixDialog.h"
#include "ui/edit/PasteReplicateDialog.h"
#include "ui/edit/ViewEditCommands.h"

namespace velar::test {
namespace {

// Checks the editing dialogs from the inside while they are open, and the sound, windows and
// messages once they have closed. The fixture opens a stereo sound of 5000 frames and offers a
// clipboard wave of 300 frames in the same format, with falling values from this function that run
// from 500 to below zero. Checks on a dialog sit in the answer given to modal.Expect, which must
// end by accepting or rejecting it, or the command that opened it would not return. The later
// tests change the clipboard, its image or the playback state to reach the failure paths.
int Clip(int f, int c) { return 500 - 2 * f + c; }

QString LabelText(QWidget* w, const char* name)
{
    auto* label = w->findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label gives a text that names it, so the comparison fails with a readable message
    // instead of a null pointer being followed.
    return label ? label->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
}

class EditDialogTest : public ClipEditTest {
protected:
    void SetUp() override
    {
        ClipEditTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use `doc`
        // and `view` without checking them.
        ASSERT_NE(OpenSound(2, 16, 44100, 5000), nullptr);
        MakeWave(wave, 2, 16, 44100, 300, Clip);
        OfferWave(wave);
    }
    // Kept as a member so that tests can compare pasted or played samples with what was offered.
    CWaveBuffer wave;
};

TEST_F(EditDialogTest, TheMixDialogShowsLevelsRangesAndSortedPresets)
{
    struct Case {
        int selStart, selEnd, cursor;
        const char* destStart;
        const char* destEnd;
    };
    // With a selection the end shown is the selection's end itself, 1050. Without one it is the
    // last frame that the clip reaches, 4900 + 300 - 1 = 5199, even though the sound has only 5000
    // frames.
    for (const Case& c : {Case{1000, 1050, 0, "Start Sample : 1000", "End Sample : 1050"}, Case{0, 0, 4900, "Start Sample : 4900", "End Sample : 5199"}}) {
        view->SetSelection(c.selStart, c.selEnd);
        view->SetCursor(c.cursor);
        // Capturing by reference works here because the Command at the end of the same pass runs
        // the answer while `c` still exists.
        modal.Expect([&](QWidget* w) {
            auto* dialog = qobject_cast<CMixDlg*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->ClipLevel()->Position(), 150);
            EXPECT_EQ(dialog->DestLevel()->Position(), 150);
            EXPECT_EQ(dialog->ClipLevel()->ValueText(), "0.0dB ( 100.00% )");
            EXPECT_EQ(LabelText(w, "ClipStart"), "Start Sample : 0");
            EXPECT_EQ(LabelText(w, "ClipEnd"), "End Sample : 299");
            EXPECT_EQ(LabelText(w, "DestStart"), c.destStart);
            EXPECT_EQ(LabelText(w, "DestEnd"), c.destEnd);
            QStringList presets;
            for (int i = 0; i < dialog->Presets()->count(); ++i) presets << dialog->Presets()->itemText(i);
            EXPECT_EQ(presets, (QStringList{"100 : 100 Mix", "100 : 50 Mix", "50 : 100 Mix", "50 : 50 Mix"}));
            // The slider's top is the loudest: position 0 is +15 dB, the bottom silence.
            QSlider* slider = dialog->ClipLevel()->Slider();
            EXPECT_TRUE(slider->invertedAppearance());
            EXPECT_EQ(slider->maximum(), 950);
            slider->setValue(950);
            EXPECT_EQ(dialog->ClipLevel()->ValueText(), "-Inf. dB ( 0.00% )");
            // Row 2 is "50 : 100 Mix", clipboard first: the clip goes to 210, which is -6 dB or
            // 10^(-6/20) = 50.12%, and the sound returns to 150, which is 0 dB.
            emit dialog->Presets()->activated(2);
            EXPECT_EQ(dialog->ClipLevel()->Position(), 210);
            EXPECT_EQ(dialog->DestLevel()->Position(), 150);
            EXPECT_EQ(dialog->ClipLevel()->ValueText(), "-6.0dB ( 50.12% )");
            dialog->reject();
        });
        const std::vector<uint8_t> before = AllBytes(Sound());
        Command(ID_EDIT_MIX);
        EXPECT_TRUE(AllBytes(Sound()) == before) << "Cancel changes nothing";
        EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    }
}

TEST_F(EditDialogTest, TheCrossfadeDialogHasFourLevelsFromSilenceToFull)
{
    view->SetSelection(100, 400);
    modal.Expect([](QWidget* w) {
        auto* dialog = qobject_cast<CCrossfadeDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        // Unlike the Mix sliders, these have 0 dB at position 0 and cannot amplify; position 300
        // is the bottom.
        for (auto level : {CCrossfadeDlg::ClipStart, CCrossfadeDlg::ClipEnd, CCrossfadeDlg::DestStart, CCrossfadeDlg::DestEnd}) {
            EXPECT_EQ(dialog->Slider(level)->Position(), 0);
            EXPECT_EQ(dialog->Slider(level)->ValueText(), "0.0dB\n(100.00%)");
            EXPECT_EQ(dialog->Slider(level)->Slider()->maximum(), 300);
        }
        EXPECT_EQ(dialog->Presets()->itemText(0), "Normal Crossfade (0 : 100 / 100 : 0)");
        EXPECT_EQ(dialog->Presets()->itemText(1), "Reverse Crossfade (100 : 0 / 0 : 100)");
        // The reverse preset takes the clip from 100% to silence and the sound from silence to
        // 100%, so the clip's end and the sound's start must both be zero.
        emit dialog->Presets()->activated(1);
        EXPECT_EQ(dialog->Slider(CCrossfadeDlg::ClipEnd)->ValueText(), "-Inf. dB\n(0.00%)");
        EXPECT_EQ(dialog->Gain(CCrossfadeDlg::ClipStart), 1.0);
        EXPECT_EQ(dialog->Gain(CCrossfadeDlg::DestStart), 0.0);
        EXPECT_EQ(LabelText(w, "DestEnd"), "End Sample : 400");
        dialog->reject();
    });
    Command(ID_EDIT_CROSSFADE_MIX);
}

TEST_F(EditDialogTest, ThePasteReplicateCountRunsFromOneToTwenty)
{
    modal.Expect([](QWidget* w) {
        auto* dialog = qobject_cast<CPasteReplicateDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Count(), 1);
        // A step below 1 has no effect, and of the 30 steps up only the first 19 count.
        dialog->Spin()->Step(-1);
        EXPECT_EQ(dialog->Field()->text(), "1");
        for (int k = 0; k < 30; ++k) dialog->Spin()->Step(1);
        EXPECT_EQ(dialog->Count(), 20);
        EXPECT_EQ(dialog->Field()->text(), "20");
        dialog->accept();
    });
    view->SetSelection(0, 0);
    view->SetCursor(100);
    Command(ID_EDIT_PASTE_REPLICATE);
    // 20 copies of 300 frames add 6000 to the 5000, and the selection then covers exactly the
    // inserted part, 100 to 6100.
    EXPECT_EQ(Sound().GetFrameCount(), 5000 + 20 * 300);
    EXPECT_EQ(view->GetSelStart(), 100);
    EXPECT_EQ(view->GetSelEnd(), 100 + 20 * 300);
}

TEST_F(EditDialogTest, TheReplicateCountFollowsTypingAndTheKeysWithinItsRange)
{
    struct Case {
        Qt::Key key;
        const char* text;
        // Held apart from the text because the two can differ: an emptied field still counts as 1.
        int count;
    };
    // The field opens with the cursor after its "1".
    const Case keys[] = {{Qt::Key_2, "12", 12},      {Qt::Key_Backspace, "1", 1}, {Qt::Key_Backspace, "", 1},
                         {Qt::Key_7, "7", 7},        {Qt::Key_Up, "8", 8},        {Qt::Key_PageUp, "18", 18},
                         {Qt::Key_PageUp, "20", 20}, {Qt::Key_Up, "20", 20},      {Qt::Key_Down, "19", 19},
                         {Qt::Key_PageDown, "9", 9}, {Qt::Key_PageDown, "1", 1},  {Qt::Key_Down, "1", 1},
                         {Qt::Key_5, "15", 15},      {Qt::Key_3, "15", 15}};
    modal.Expect([&](QWidget* w) {
        auto* dialog = qobject_cast<CPasteReplicateDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        // The focus comes as the window becomes active, which on a loaded machine can be after
        // the driver saw the dialog open.
        EXPECT_TRUE(FocusComesTo(dialog->Field())) << "the field takes the keys as the dialog opens; the focus is on "
                                                   << FocusWidgetName();
        // Each row starts from the text the row before left, so rows cannot be reordered. Typing 2
        // after "1" gives 12; two Backspaces empty the field; 7 and Up give 8; Page Up adds 10 and
        // stops at 20; Page Down from 9 stops at 1. Then 5 gives 15, and a further 3 is refused
        // because 153 does not fit.
        for (const Case& c : keys) {
            QTest::keyClick(dialog->Field(), c.key);
            const std::string key = QKeySequence(c.key).toString().toStdString();
            EXPECT_EQ(dialog->Field()->text().toStdString(), c.text) << key;
            EXPECT_EQ(dialog->Count(), c.count) << key;
        }
        QTest::keyClick(dialog->Field(), Qt::Key_Return);
        // Return should have accepted the dialog. If it did not, closing it here lets the command
        // return, and the frame count below reports the failure.
        if (dialog->isVisible()) dialog->reject();
    });
    view->SetSelection(0, 0);
    view->SetCursor(100);
    Command(ID_EDIT_PASTE_REPLICATE);
    EXPECT_TRUE(modal.AllAnswered());
    EXPECT_EQ(Sound().GetFrameCount(), 5000 + 15 * 300);
    EXPECT_EQ(view->GetSelEnd(), 100 + 15 * 300);
}

TEST_F(EditDialogTest, AReplicateCountOutOfRangeIsRefusedOnOk)
{
    for (const char* typed : {"", "0", "21"}) {
        // Built here and shown without a modal loop, so the test itself can type, press OK and
        // look at the dialog again after the message box has closed.
        CPasteReplicateDlg dialog(view);
        dialog.show();
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        dialog.Field()->selectAll();
        // Empties the field first, so the case with an empty text, which types nothing, does not
        // keep the initial "1".
        QTest::keyClick(dialog.Field(), Qt::Key_Backspace);
        QTest::keyClicks(dialog.Field(), QString::fromLatin1(typed));
        QString message;
        // Queued before the click, because the message box opens and is answered inside click().
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &message));
        ok->click();
        EXPECT_EQ(message.toStdString(), "Please enter an integer between 1 and 20.") << '"' << typed << '"';
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        dialog.Field()->selectAll();
        QTest::keyClicks(dialog.Field(), "4");
        ok->click();
        // After the refusal the same dialog must still take a valid count.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Count(), 4);
    }
}

TEST_F(EditDialogTest, ClipboardContentsShowsTheWaveAndPreviewsIt)
{
    CChildFrame* child = App().FrameOf(doc);
    ASSERT_NE(child, nullptr);
    modal.Expect([&](QWidget* w) {
        auto* dialog = qobject_cast<CClipboardContentsDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Field(0)->text(), "44,100 Hz;  16-bit;  Stereo;  ");
        EXPECT_EQ(dialog->Field(1)->text(), "1200 Bytes");
        EXPECT_EQ(dialog->Field(2)->text(), "300 Counts");
        // 300 / 44100 is 6.8 ms. The text rounds it to 7, while the timer further down cuts it to
        // 6.
        EXPECT_EQ(dialog->Field(3)->text(), "00:00:00.007");
        EXPECT_FALSE(ClipWave::Instance().IsValid()) << "opening reads the format alone";

        // Clears what the devices have recorded so far, so that Written() starts with the preview.
        devices.ClearRecord();
        dialog->PreviewButton()->click();
        EXPECT_EQ(dialog->PreviewButton()->text(), "&Stop");
        EXPECT_TRUE(dialog->PreviewTimer().isActive());
        EXPECT_EQ(dialog->PreviewTimer().interval(), 6) << "trunc(1200 ÷ 176400 × 1000) ms";
        EXPECT_TRUE(PlayOut(dialog->Sound()));
        // Only the first 1200 bytes are compared, which is 300 frames of 4 bytes, the length of
        // the clipboard's sound.
        EXPECT_TRUE(Head(devices.Written(), 1200) == AllBytes(wave)) << "the preview plays the clipboard's samples";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->PreviewTimer().isActive(); }, 10000)) << "the end-of-preview timer stopped";
        EXPECT_EQ(dialog->PreviewButton()->text(), "&Preview");

        // The button works both ways: this click starts the preview again, and the next one stops
        // it before its end.
        dialog->PreviewButton()->click();
        EXPECT_TRUE(dialog->Sound().IsPlaying());
        dialog->PreviewButton()->click();
        EXPECT_FALSE(dialog->Sound().IsPlaying());
        EXPECT_EQ(dialog->PreviewButton()->text(), "&Preview");
        dialog->accept();
    });
    Command(ID_VIEW_CLIPBOARD);
}

TEST_F(EditDialogTest, PasteNewOpensNumberedWindowsOfTheClipboardWave)
{
    for (int n = 1; n <= 2; ++n) {
        Command(ID_EDIT_PASTE_NEW);
        CChildFrame* child = Child();
        ASSERT_NE(child, nullptr);
        CSoundDoc& pasted = child->GetDocument();
        ASSERT_NE(&pasted, doc);
        EXPECT_EQ(pasted.GetTitle(), "Paste_" + std::to_string(n));
        EXPECT_TRUE(AllBytes(pasted.Sound()) == AllBytes(wave));
        // The new sound counts as modified, since it has no file yet, but has no undo step: the
        // paste made the document and did not edit it.
        EXPECT_TRUE(pasted.IsModified());
        EXPECT_EQ(pasted.Undo().GetRecordCount(), 0);
        EXPECT_EQ(child->GetView()->Geometry().Frames(), 300);
        App().FrameOf(doc)->setFocus();
        // The new window has become the active one. Without going back, the next command would go
        // to the pasted sound and not to `doc`.
        Frame().MdiArea()->setActiveSubWindow(App().FrameOf(doc));
        Settle();
    }
    // With a selection the selection goes to the clipboard first.
    view->SetSelection(10, 60);
    // Frames 10 to 59 at 4 bytes each: bytes 40 to 239.
    const std::vector<uint8_t> selected(Sound().GetData() + 40, Sound().GetData() + 240);
    Command(ID_EDIT_PASTE_NEW);
    ASSERT_NE(Child(), nullptr);
    EXPECT_EQ(Child()->GetDocument().GetTitle(), "Paste_3");
    EXPECT_TRUE(AllBytes(Child()->GetDocument().Sound()) == selected);
}

// A windowing system that will not let the program own the clipboard.
struct RefusingClipboard final : IWaveClipboard {
    bool HasWave() const override { return false; }
    // Reports failure to the caller; Cut must hear of it before it deletes anything.
    bool SetWaveImage(std::vector<uint8_t>) override { return false; }
    bool ReadWaveImage(const ImageReader&) override { return false; }
};

TEST_F(EditDialogTest, ACutTheClipboardRefusesSaysSoAndDeletesNothing)
{
    RefusingClipboard refusing;
    // The clipboard in use is remembered and put back before the checks, because `refusing` is a
    // local object and the program must not hold its address after the test.
    IWaveClipboard& previous = WaveClipboard();
    SetWaveClipboard(&refusing);
    view->SetSelection(100, 200);
    const std::vector<uint8_t> before = AllBytes(Sound());
    QString cut, copy;
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &cut));
    Command(ID_EDIT_CUT);
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &copy));
    Command(ID_EDIT_COPY);
    SetWaveClipboard(&previous);
    EXPECT_EQ(cut, CViewEditCommands::kCutFailed);
    EXPECT_EQ(copy, CViewEditCommands::kCopyFailed);
    EXPECT_TRUE(AllBytes(Sound()) == before);
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    // The selection stays as well, so the user can try again.
    EXPECT_EQ(view->GetSelEnd(), 200);
}

TEST_F(EditDialogTest, ARefusedImageIsToldInTheStatusBar)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(MakeClipboardImage(wave, 0, wave.GetDataSize(), image));
    // The format tag is at offset 20 of the image. Only this field changes, so the refusal must
    // come from the format and not from a damaged header.
    WriteLE16(image.data() + 20, 0x11); // IMA ADPCM, which the program does not decode
    OfferBytes(image);
    const std::vector<uint8_t> before = AllBytes(Sound());
    Command(ID_EDIT_PASTE);
    EXPECT_TRUE(AllBytes(Sound()) == before);
    // Told in the message pane alone; no answer is queued for a dialog.
    EXPECT_TRUE(App().FrameOf(doc)->MessageText().contains("cannot be pasted")) << App().FrameOf(doc)->MessageText().toStdString();
}

TEST_F(EditDialogTest, AnImageCutShortPastesTheFramesItHoldsAndTheStatusBarSaysHowManyAreMissing)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(MakeClipboardImage(wave, 0, wave.GetDataSize(), image));
    // Offset 40 holds the data size. 100000 bytes at 4 a frame claim 25000 frames, of which the
    // image holds 300, so 24700 are missing.
    WriteLE32(image.data() + 40, 100000); // the data runs past the end of the image
    OfferBytes(image);
    view->SetSelection(0, 0);
    view->SetCursor(1000);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Sound().GetFrameCount(), 5300) << "the 300 frames the image holds, no more";
    EXPECT_EQ(App().FrameOf(doc)->MessageText().toStdString(),
              "The clipboard's sound is cut short: its image holds 300 of its 25000 frames (00:00:00.007); 24700 are missing.");
}

TEST_F(EditDialogTest, AnEditOfAPlayingSoundStopsItFirst)
{
    Command(ID_REMOCON_PLAY);
    ASSERT_TRUE(Sound().IsPlaying());
    view->SetSelection(4000, 5000);
    // The cursor is put into the part that will be deleted. With 4000 frames left, 4500 would be
    // past the end, so the command has to move it.
    view->SetCursor(4500);
    Command(ID_EDIT_DELETE);
    EXPECT_TRUE(Sound().IsStopped());
    EXPECT_EQ(Sound().GetFrameCount(), 4000);
    EXPECT_LE(view->GetCursor(), 4000);
    // Lets the virtual device run on after the stop, so that a late buffer cannot set the sound
    // playing again unnoticed.
    Advance(4096); // buffers still on their way find nothing to refill
    EXPECT_TRUE(Sound().IsStopped());

    // An undo replaces the samples as well.
    Command(ID_REMOCON_PLAY);
    ASSERT_TRUE(Sound().IsPlaying());
    // Undo puts the 1000 deleted frames back under a running playback, so it must stop the sound
    // just as the delete did.
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(Sound().IsStopped());
    EXPECT_EQ(Sound().GetFrameCount(), 5000);
}

} // namespace
} // namespace velar::test
