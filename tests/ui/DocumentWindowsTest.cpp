// Documents in their windows: New with each format, Save and Save As, and the save question
// before a modified sound goes (also for Close and Close All).
#include <QComboBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "settings/ColorScheme.h"
#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/app/MainStatusBar.h"
#include "ui/dialogs/NewSoundDialog.h"
#include "ui/view/SoundView.h"
#include "document/DocumentSwitches.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// Drives the editor's main window through its commands and checks the documents, their windows and
// the files on disk afterwards. A test starts the program, usually opens a small sound with
// OpenWav and may change it with Edit, which fills it with a value the assertions can recognise.
// Answers to dialogs go to `modal` before the command that opens them, in the order in which the
// dialogs will appear, because the command has to get its answer while it runs. Saved files are
// then read back through a separate CWaveBuffer, so the checks rest on the disk and not on the
// document in memory.
class DocumentWindowsTest : public EditorTest {
protected:
    CSoundDoc* OpenWav(const std::string& name, int channels = 2)
    {
        const std::string path = files / name;
        // The channels differ and the values stay within -20000 to 19999: frame 0 is -20000 on the
        // left and 0 + 7000 - 20000 = -13000 on the right. The frames that tests look at after
        // saving never start out as 1000, the value Edit writes.
        WriteWav(path, channels, 22050, 5000, "(f * 53 + c * 7000) % 40000 - 20000");
        CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(path));
        Settle();
        return doc;
    }
    // An edit as the effects make it: new values into the selection.
    static void Edit(CSoundDoc& doc)
    {
        // One float for each sample, not for each frame: a stereo sound of 5000 frames needs 10000
        // values.
        std::vector<float> values(static_cast<size_t>(doc.Sound().GetFrameCount() * doc.Sound().GetChannels()), 1000.f);
        doc.WriteFloatPairs(values, false, 0, false);
    }
    static ModalDriver::Answer SaveAs(const std::string& path)
    {
        // The path is captured by value because the answer runs later, when the command opens its
        // dialog, and by then the argument may be gone.
        return [path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // A failed ASSERT leaves only this lambda, not the test. The class name in the message
            // tells which dialog came up in place of the file dialog.
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            TypeFileName(*dialog, QString::fromStdString(path));
            // QFileDialog declares accept() protected while QDialog has it public, hence the cast.
            // The call is virtual, so the file dialog's own accept() still runs.
            static_cast<QDialog*>(dialog)->accept();
        };
    }
    int Windows() const { return static_cast<int>(Frame().MdiArea()->subWindowList().size()); }
};

// Channels are 1 or 2 and bits 8 or 16. The test maps anything else to Mono or 8 bits, and the
// comparison with the new sound would then fail.
struct NewCase {
    int rate, channels, bits;
};

class NewDialogTest : public DocumentWindowsTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewDialogTest, CreatesTheEmptySoundOfTheChoice)
{
    const NewCase& c = GetParam();
    Start();
    // `c` is copied into the answer, which is queued here and runs inside the Command below.
    modal.Expect([c](QWidget* w) {
        auto* dialog = qobject_cast<CNewSoundDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "New");
        auto* rate = dialog->findChild<QComboBox*>("SamplingRate");
        QStringList rates;
        for (int i = 0; i < rate->count(); ++i) rates << rate->itemText(i);
        EXPECT_EQ(rates, (QStringList{"6000", "8000", "11025", "12000", "16000", "22050", "24000", "32000", "44100", "48000", "60000"}));
        // What the dialog starts with: 44100, mono, 8 bits.
        EXPECT_EQ(rate->currentText(), "44100");
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("Mono")->isChecked());
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("8bit Data")->isChecked());
        rate->setCurrentText(QString::number(c.rate));
        dialog->findChild<QRadioButton*>(c.channels == 2 ? "Stereo" : "Mono")->setChecked(true);
        dialog->findChild<QRadioButton*>(c.bits == 16 ? "16bit Data" : "8bit Data")->setChecked(true);
        dialog->accept();
    });
    Command(ID_FILE_NEW);
    // This has to stop the test on failure, because At(0) below needs a document to return.
    ASSERT_EQ(App().Documents().Count(), 1);
    const CDocSound& s = App().Documents().At(0)->Sound();
    EXPECT_EQ(s.GetRate(), c.rate);
    EXPECT_EQ(s.GetChannels(), c.channels);
    EXPECT_EQ(s.GetBitsPerSample(), c.bits);
    EXPECT_EQ(s.GetFrameCount(), 0);
    EXPECT_EQ(Child()->windowTitle(), "Sound1");
    // The menu bar has 10 menus while a document is open and 4 when there is none, as the end of
    // the Close All test checks.
    EXPECT_EQ(Frame().menuBar()->actions().size(), 10) << "the menus with documents, Analyze among them";
}

// The first case is the dialog's own default, so it shows that the default survives being set
// again. The next two take the lowest and the highest rate of the list.
INSTANTIATE_TEST_SUITE_P(Choices, NewDialogTest,
                         ::testing::Values(NewCase{44100, 1, 8}, NewCase{6000, 2, 16}, NewCase{60000, 1, 16}, NewCase{22050, 2, 8}));

TEST_F(DocumentWindowsTest, NewCancelledMakesNoDocumentAndTitlesCount)
{
    Start();
    modal.Expect([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    Command(ID_FILE_NEW);
    EXPECT_EQ(App().Documents().Count(), 0);
    // Two answers for the two New commands below; each dialog uses up one.
    for (int i = 0; i < 2; ++i) modal.Expect([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    Command(ID_FILE_NEW);
    Command(ID_FILE_NEW);
    QStringList titles;
    for (QMdiSubWindow* w : Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder)) titles << w->windowTitle();
    // The numbers start at 1 although a New was cancelled before, so a cancelled dialog uses up no
    // number.
    EXPECT_EQ(titles, (QStringList{"Sound1", "Sound2"}));
}

TEST_F(DocumentWindowsTest, SaveAsWritesACopyThatReadsBackEqualAndKeepsTheTitle)
{
    Start();
    CSoundDoc* doc = OpenWav("original.wav");
    ASSERT_NE(doc, nullptr);
    Edit(*doc);
    // The name has no extension, so the command must add one. Save As of an opened file adds
    // ".WAV", while the first Save of a new sound, in the next test, adds ".wav"; a file system
    // that tells case apart sees two different names.
    const std::string target = files / "copy";
    modal.Expect(SaveAs(target));
    Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(std::filesystem::exists(target + ".WAV"));
    EXPECT_EQ(Child()->windowTitle(), "original.wav");
    CWaveBuffer back;
    ASSERT_TRUE(back.Load(target + ".WAV"));
    // The sizes must agree before memcmp reads that many bytes from both buffers.
    ASSERT_EQ(back.GetDataSize(), doc->Sound().GetDataSize());
    EXPECT_EQ(std::memcmp(back.GetData(), doc->Sound().GetData(), static_cast<size_t>(back.GetDataSize())), 0);
    // Frame 10 on the right was 530 + 7000 - 20000 = -12470 in the opened file, so 1000 proves
    // that the copy holds the edited samples.
    EXPECT_EQ(back.GetSample(1, 10), 1000);
}

TEST_F(DocumentWindowsTest, SavingANewSoundAsksForANameThatBecomesItsTitle)
{
    Start();
    modal.Expect([](QWidget* w) {
        // The dialog starts at 8 bits, so choosing 16 lets the check on the saved file tell the
        // choice from the default.
        qobject_cast<CNewSoundDlg*>(w)->findChild<QRadioButton*>("16bit Data")->setChecked(true);
        qobject_cast<QDialog*>(w)->accept();
    });
    Command(ID_FILE_NEW);
    const std::string target = files / "fresh";
    modal.Expect(SaveAs(target));
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(std::filesystem::exists(target + ".wav"));
    EXPECT_EQ(Child()->windowTitle(), "fresh.wav");
    CWaveBuffer back;
    ASSERT_TRUE(back.Load(target + ".wav"));
    EXPECT_EQ(back.GetBitsPerSample(), 16);
    // A sound without frames still has to give a file that loads.
    EXPECT_EQ(back.GetFrameCount(), 0);
}

TEST_F(DocumentWindowsTest, SaveWritesTheFileBackAndClearsTheModifiedMark)
{
    Start();
    CSoundDoc* doc = OpenWav("edited.wav");
    Edit(*doc);
    ASSERT_TRUE(doc->IsModified());
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified());
    CWaveBuffer back;
    ASSERT_TRUE(back.Load(files / "edited.wav"));
    // The last frame on the left was (4999 * 53) % 40000 - 20000 = 4947 before the edit, so 1000
    // here means that the write reached the end of the sound.
    EXPECT_EQ(back.GetSample(0, 4999), 1000);
}

TEST_F(DocumentWindowsTest, AnUnmodifiedSoundClosesWithoutAsking)
{
    Start();
    OpenWav("calm.wav");
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(Windows(), 0);
    // No answer was queued, and zero handled dialogs shows that none was asked for.
    EXPECT_EQ(modal.Handled(), 0);
}

TEST_F(DocumentWindowsTest, AfterAnEditClosingAsksOnceAndCancelKeepsTheWindow)
{
    Start();
    CSoundDoc* doc = OpenWav("busy.wav");
    Edit(*doc);
    QString question;
    // The answer writes into `question` while the command runs, so the string has to outlive the
    // Command call.
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Cancel, &question));
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(modal.Handled(), 1);
    EXPECT_EQ(question, "Save changes to busy.wav?");
    EXPECT_EQ(Windows(), 1);
    EXPECT_TRUE(doc->IsModified());

    modal.Expect(ModalDriver::Press(QMessageBox::No));
    // Closing the child window directly must ask the same question as the menu command did. `doc`
    // is not used from here on, since its window goes away.
    Child()->close();
    Settle();
    // Handled() counts through the whole test: the cancelled question and this one.
    EXPECT_EQ(modal.Handled(), 2);
    EXPECT_EQ(Windows(), 0);
    // No: the file on the disk is as it was.
    CWaveBuffer back;
    ASSERT_TRUE(back.Load(files / "busy.wav"));
    // The file still has its first value, -20000.
    EXPECT_NE(back.GetSample(0, 0), 1000);
}

TEST_F(DocumentWindowsTest, YesSavesBeforeTheWindowCloses)
{
    Start();
    CSoundDoc* doc = OpenWav("keep.wav");
    Edit(*doc);
    modal.Expect(ModalDriver::Press(QMessageBox::Yes));
    Command(ID_WINDOW_CLOSE);
    EXPECT_EQ(Windows(), 0);
    CWaveBuffer back;
    ASSERT_TRUE(back.Load(files / "keep.wav"));
    EXPECT_EQ(back.GetSample(0, 0), 1000);
}

TEST_F(DocumentWindowsTest, CloseAllAsksAboutEveryModifiedSound)
{
    Start();
    CSoundDoc* a = OpenWav("a.wav");
    OpenWav("b.wav");
    CSoundDoc* c = OpenWav("c.wav");
    Edit(*a);
    Edit(*c);
    QString first, second;
    // Only two answers for three windows, since b.wav is unmodified. They are used in the order in
    // which the sounds were opened: a.wav takes No, c.wav takes Cancel.
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::No, &first));
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Cancel, &second));
    Command(ID_WINDOW_CLOSE_ALL);
    EXPECT_EQ(first, "Save changes to a.wav?");
    EXPECT_EQ(second, "Save changes to c.wav?");
    // Cancel keeps c.wav; a.wav and b.wav are gone.
    ASSERT_EQ(Windows(), 1);
    EXPECT_EQ(Child()->windowTitle(), "c.wav");

    modal.Expect(ModalDriver::Press(QMessageBox::No));
    Command(ID_WINDOW_CLOSE_ALL);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(Frame().menuBar()->actions().size(), 4);
}

TEST_F(DocumentWindowsTest, QuittingWithAModifiedSoundCanBeCancelled)
{
    Start();
    Edit(*OpenWav("last.wav"));
    modal.Expect(ModalDriver::Press(QMessageBox::Cancel));
    // QWidget::close() returns false when the window ignores the close event, which is how the
    // Cancel shows here.
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(Windows(), 1);
    modal.Expect(ModalDriver::Press(QMessageBox::No));
    Command(ID_APP_EXIT);
    EXPECT_FALSE(Frame().isVisible());
}

TEST_F(DocumentWindowsTest, TheViewShowsTheWholeSoundAfterOpening)
{
    Start();
    CSoundDoc* doc = OpenWav("view.wav", 1);
    CSoundView* view = Child()->GetView();
    EXPECT_EQ(doc->GetFirstView(), view);
    // The cast turns the view into its IOwnerView base first, so that both sides are compared as
    // pointers to the same type.
    EXPECT_EQ(doc->Sound().GetOwnerView(), static_cast<IOwnerView*>(view));
    const int width = view->Layout().wave.width();
    ASSERT_GT(width, 100);
    // The range is counted in steps of the axis, not in frames: a wave area 800 pixels wide gives
    // 800, and only an area wider than the sound has frames gives 5000.
    EXPECT_EQ(view->Geometry().time.range, std::min(5000, width));
    EXPECT_EQ(view->Geometry().level.range, view->Layout().wave.height());
    const QImage image = view->RenderWaveArea();
    EXPECT_EQ(image.size(), view->Layout().wave.size());
    EXPECT_EQ(image.pixel(1, 1), SlotRgb(CColorScheme::EditCursor));
}

TEST_F(DocumentWindowsTest, AnEditShowsOnceTheDocumentRepaintsItsView)
{
    Start();
    CSoundDoc* doc = OpenWav("long.wav", 1);
    // Long enough that every column reads the summary.
    ASSERT_TRUE(doc->Sound().Create(1, 16, 22050, 600 * 1000));
    for (int f = 0; f < doc->Sound().GetFrameCount(); ++f) doc->Sound().SetSample(0, f, 0);
    // The samples were set one by one on the sound itself, so the peaks are built afterwards by
    // hand.
    doc->Sound().Peaks().Build();
    CSoundView* view = Child()->GetView();
    // The view was fitted to the 5000 frames of the file, so it has to be fitted again to the new
    // length.
    view->RefitTimeAxis();
    // A column in the middle keeps the test clear of the edit cursor, which is drawn at the left
    // edge.
    const int x = view->Layout().wave.width() / 2;
    QImage before = view->RenderWaveArea();
    EXPECT_EQ(before.pixel(x, 0), SlotRgb(CColorScheme::Background));

    std::vector<float> loud(static_cast<size_t>(doc->Sound().GetFrameCount()), 32767.f);
    doc->WriteFloatPairs(loud, false, 0, false);
    // The peaks are brought up to date from frame 0 before the view is invalidated, so that the
    // repaint draws from the new values. At full scale the wave then reaches the top row, which
    // was background before.
    doc->Sound().Peaks().UpdateFrom(0);
    doc->InvalidateView();
    const QImage after = view->RenderWaveArea();
    EXPECT_EQ(after.pixel(x, 0), SlotRgb(CColorScheme::WaveOutside));
}

TEST_F(DocumentWindowsTest, OpenAndFullTimeZoomStartsAtOneFramePerPixel)
{
    // Set before Start() and before a sound is opened, so that the view finds it when it first
    // lays out its time axis.
    kOpenAndFullTimeZoom.Write(1);
    Start();
    OpenWav("zoomed.wav", 1);
    const CSoundView* view = Child()->GetView();
    EXPECT_EQ(view->Geometry().time.range, 5000);
    EXPECT_EQ(view->Geometry().FramesPerPixel(), 1);
    EXPECT_EQ(view->Geometry().time.pos, 0);
}

TEST_F(DocumentWindowsTest, PlaybackReportsShowInTheMessagePaneFromTheSelectionStart)
{
    Start();
    CSoundDoc* doc = OpenWav("played.wav", 2);
    CSoundView* view = Child()->GetView();
    view->SetSelEnd(4000);
    view->SetSelStart(1000);
    struct Case {
        int command;
        const char* text;
    };
    // 3205 of 5000 frames is byte 12820 of 20000; from the selection start that is 2205 frames.
    for (const Case c : {Case{ID_STATUS_FORMAT_SAMPLE, "(Playing) 2205"}, Case{ID_STATUS_FORMAT_TIME, "(Playing) 00:00:00.100"},
                         Case{ID_STATUS_FORMAT_SECOND, "(Playing) 0.100"}}) {
        Command(c.command);
        // The position and the total are bytes: 12820 / 20000 * 5000 = 3205 frames, less the
        // selection start of 1000 gives 2205, and 2205 / 22050 is 0.1 second.
        view->ShowPlayStatus("(Playing) ", 12820, doc->Sound().GetDataSize(), 5000, 22050);
        EXPECT_EQ(Child()->MessageText(), c.text);
    }
    view->ShowStatusText("(Recording) 00:00:01.000");
    EXPECT_EQ(Child()->MessageText(), "(Recording) 00:00:01.000");
    view->SetCursor(1234);
    // Read through the interface by which the sound knows its owner view, so both ways to the
    // cursor must agree.
    EXPECT_EQ(static_cast<IOwnerView*>(view)->GetCursorFrame(), 1234);
}

TEST_F(DocumentWindowsTest, EmptyDocumentsTakeTheTitlesOfPastesAndRecordings)
{
    Start();
    // Pastes and recordings are numbered separately, which is why the second window is Recorder_1
    // and not Recorder_2.
    CSoundDoc* paste = App().OpenEmptyDocument(App().Titles().NextPaste());
    CSoundDoc* recording = App().OpenEmptyDocument(App().Titles().NextRecorder());
    ASSERT_NE(paste, nullptr);
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(App().FrameOf(paste)->windowTitle(), "Paste_1");
    EXPECT_EQ(App().FrameOf(recording)->windowTitle(), "Recorder_1");
    EXPECT_FALSE(paste->Sound().HasData());
    EXPECT_EQ(modal.Handled(), 0);
}

} // namespace
} // namespace velar::test
