// The sample file database dialog as a user works it: fields and files added, described,
// moved and removed through its buttons and prompts, read back by a fresh dialog; names the
// catalogue cannot hold refused with a message; listening on the virtual device; OK opening
// the chosen file.
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/ui/AudioFixture.h"
#include "ui/files/SampleDBDialog.h"
#include "ui/files/SoundPreview.h"
#include "ui/prefs/InputStringDialog.h"

namespace velar::test {
namespace {

// Works the dialog on a started editor with files made by sox. The answer to a prompt is queued on
// modal before the click or call that raises it, in the order the prompts come, since control
// returns to the test only when they are closed.
class SampleDBDialogTest : public VirtualAudioTest {
protected:
    void SetUp() override
    {
        VirtualAudioTest::SetUp();
        VELAR_NEEDS_TOOL("sox");
        Start();
    }
    // The file holds one second of a 440 Hz tone at half volume, so its data size follows from the
    // options alone. A failing sox marks the test failed, but the path is returned all the same.
    std::string Sox(const std::string& folder, const std::string& name, const std::string& options = "-r 44100 -c 2 -b 16")
    {
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        EXPECT_EQ(RunCommand("sox -n " + options + " " + Quote(path) + " synth 1 sine 440 vol 0.5").exitCode, 0);
        return path;
    }
    /// Answers the next input-string dialog: checks its caption, types the text, OK.
    void Type(const QString& caption, const QString& text)
    {
        // Caption and text are captured by value because the answer runs after Type has returned.
        modal.Expect([caption, text](QWidget* w) {
            auto* ask = qobject_cast<CInputStringDlg*>(w);
            ASSERT_NE(ask, nullptr) << w->metaObject()->className();
            EXPECT_EQ(ask->windowTitle(), caption);
            ask->SetText(text);
            ask->accept();
        });
    }
    static QStringList Rows(const CSampleDBDialog& d)
    {
        QStringList rows;
        for (int i = 0; i < d.FileList()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = d.FileList()->topLevelItem(i);
            rows << QStringList{r->text(0), r->text(1), r->text(2), r->text(3)}.join(QStringLiteral(" | "));
        }
        return rows;
    }
    static QStringList Fields(const CSampleDBDialog& d)
    {
        QStringList names;
        for (int i = 0; i < d.FieldBox()->count(); ++i) names << d.FieldBox()->itemText(i);
        return names;
    }
    static void SelectRow(CSampleDBDialog& d, int row) { d.FileList()->setCurrentItem(d.FileList()->topLevelItem(row)); }
    // The settings folder, where the catalogue keeps SampleDB.ini and the .ini files named after
    // its fields.
    std::string Home() const { return settings.Dir().Path(); }
};

TEST_F(SampleDBDialogTest, FieldsAndFilesMadeThroughTheButtonsReadBackInAFreshDialog)
{
    // One file lies below the settings folder and one outside it, which decides how their folders
    // are written in the checks further down.
    const std::string kick = Sox(Home() + "/drums", "kick.wav");
    const std::string voice = Sox(files.Path(), "hello.aiff", "-r 22050 -c 1 -b 8");
    {
        CSampleDBDialog dialog(&Frame(), 0);
        EXPECT_EQ(dialog.windowTitle(), "File Sample");
        Type("Get Sample Field Name", "Drums");
        dialog.Button("FieldAdd")->click();
        Type("Get Sample Field Name", "Voices");
        dialog.Button("FieldAdd")->click();
        EXPECT_EQ(Fields(dialog), (QStringList{"Drums", "Voices"}));
        EXPECT_EQ(dialog.FieldBox()->currentText(), "Voices");
        // The field added last is the current one; files go into the current field, so Drums is
        // chosen again first.
        dialog.FieldBox()->setCurrentIndex(0);
        // AddFiles asks once for each file in the order of its list, so both answers are queued
        // ahead.
        Type("Get File Description - kick.wav", "deep kick");
        Type("Get File Description - hello.aiff", "greeting");
        dialog.AddFiles({QString::fromStdString(kick), QString::fromStdString(voice)});
        // One second each: 44,100 frames × 2 channels × 2 bytes is 176,400 bytes; 22,050 frames of
        // one 8-bit channel are 22,050 bytes.
        EXPECT_EQ(Rows(dialog), (QStringList{"kick.wav | deep kick | 44,100 Hz, 16-bit, Stereo | 176,400 Bytes",
                                             "hello.aiff | greeting | 22,050 Hz, 8-bit, Mono | 22,050 Bytes"}));
        SelectRow(dialog, 0);
        Type("Get File Description - kick.wav", "deeper kick");
        dialog.Button("FileDescription")->click();
        SelectRow(dialog, 1);
        modal.Expect([](QWidget* w) {
            auto* ask = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(ask, nullptr);
            // The choice leaves out Drums, the field the file is already in.
            EXPECT_EQ(ask->comboBoxItems(), QStringList{"Voices"});
            ask->setTextValue(QStringLiteral("Voices"));
            ask->accept();
        });
        dialog.Button("FileMove")->click();
        EXPECT_EQ(Rows(dialog), QStringList{"kick.wav | deeper kick | 44,100 Hz, 16-bit, Stereo | 176,400 Bytes"});
        dialog.accept();
        EXPECT_EQ(dialog.CurrentField(), 0);
    }
    EXPECT_EQ(ReadText(Home() + "/SampleDB.ini"), "[FIELD SECTION]\nFIELDS=Drums,Voices,\n");
    // The key is the file name; its value holds description, format, size and folder with "!"
    // between them. A folder below the settings folder is written relative to it, here as drums/.
    EXPECT_EQ(ReadText(Home() + "/Drums.ini"), "[FILE SAMPLES SECTION]\nkick.wav=deeper kick!44,100 Hz, 16-bit, Stereo!176,400 Bytes!drums/\n");
    // This file lies outside the settings folder, so its folder is written in full.
    EXPECT_EQ(ReadText(Home() + "/Voices.ini"),
              "[FILE SAMPLES SECTION]\nhello.aiff=greeting!22,050 Hz, 8-bit, Mono!22,050 Bytes!" + files.Path() + "/\n");

    CSampleDBDialog fresh(&Frame(), 1);
    EXPECT_EQ(fresh.FieldBox()->currentText(), "Voices");
    EXPECT_EQ(Rows(fresh), QStringList{"hello.aiff | greeting | 22,050 Hz, 8-bit, Mono | 22,050 Bytes"});
    SelectRow(fresh, 0);
    fresh.Button("FileDelete")->click();
    EXPECT_TRUE(Rows(fresh).isEmpty());
    // Read while the dialog is still open: a deletion reaches the file without OK, and the section
    // line remains.
    EXPECT_EQ(ReadText(Home() + "/Voices.ini"), "[FILE SAMPLES SECTION]\n");
}

TEST_F(SampleDBDialogTest, NamesTheCatalogueCannotHoldAreRefusedWithAMessage)
{
    CSampleDBDialog dialog(&Frame(), 0);
    QString said;
    // A comma would split the name in two in the FIELDS list, and a field's name also becomes a
    // file name, so ../up would lead out of the settings folder.
    for (const char* bad : {"a!b", "rock,pop", "../up", "Options"}) {
        Type("Get Sample Field Name", QString::fromLatin1(bad));
        // The refusal ends the attempt: no second prompt is expected after the message, and the
        // next round clicks the button again.
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &said));
        dialog.Button("FieldAdd")->click();
        EXPECT_FALSE(said.isEmpty()) << bad;
    }
    EXPECT_EQ(dialog.FieldBox()->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(Home() + "/SampleDB.ini"));

    Type("Get Sample Field Name", "Takes");
    dialog.Button("FieldAdd")->click();
    // Two bytes under a .wav name: the extension fits, but there is no sound to load.
    WriteBytes(files / "notes.wav", {'n', 'o'});
    const std::string good = Sox(files.Path(), "good.wav");
    // A file that is no sound is refused before its description is asked for; a description
    // with a separator is asked for again.
    modal.Expect([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "File load failed");
        EXPECT_EQ(box->windowTitle(), "Make Sample Database");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->accept();
    });
    Type("Get File Description - good.wav", "loud, short");
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &said));
    Type("Get File Description - good.wav", "loud and short");
    // This one call uses up the four queued answers in turn: the load failure of notes.wav, the
    // description with a comma, its refusal, and the second description. The failure of the first
    // file does not stop the second.
    dialog.AddFiles({QString::fromStdString(files / "notes.wav"), QString::fromStdString(good)});
    EXPECT_NE(said.indexOf(QStringLiteral("\"!\" or \",\"")), -1) << said.toStdString();
    EXPECT_EQ(Rows(dialog), QStringList{"good.wav | loud and short | 44,100 Hz, 16-bit, Stereo | 176,400 Bytes"});
}

TEST_F(SampleDBDialogTest, DeletingFieldsSelectsTheOneBeforeAndTheLastLeavesNothing)
{
    WriteBytes(Home() + "/SampleDB.ini", {});
    // A and B stay without a file of their own; their place in this list alone makes them fields.
    ProfileFile(Home() + "/SampleDB.ini").WriteString("FIELD SECTION", "FIELDS", "A,B,C,");
    Sox(Home(), "c.wav");
    // Nothing follows the last "!", as c.wav lies in the settings folder itself.
    ProfileFile(Home() + "/C.ini").WriteString("FILE SAMPLES SECTION", "c.wav", "third!44,100 Hz, 16-bit, Stereo!176,400 Bytes!");
    {
        CSampleDBDialog dialog(&Frame(), 2);
        EXPECT_EQ(dialog.FieldBox()->currentText(), "C");
        EXPECT_EQ(Rows(dialog), QStringList{"c.wav | third | 44,100 Hz, 16-bit, Stereo | 176,400 Bytes"});
        dialog.FieldBox()->setCurrentIndex(0);
        modal.Expect([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Warning");
            EXPECT_EQ(box->text(), "Command check : Delete \"A\" Field ?");
            box->button(QMessageBox::Yes)->click();
        });
        dialog.Button("FieldDelete")->click();
        EXPECT_EQ(Fields(dialog), (QStringList{"B", "C"}));
        EXPECT_EQ(dialog.FieldBox()->currentText(), "B") << "the first deleted: the new first";
        // C is now at index 1; deleting it selects B, the field before it.
        dialog.FieldBox()->setCurrentIndex(1);
        modal.Expect(ModalDriver::Press(QMessageBox::Yes));
        dialog.Button("FieldDelete")->click();
        EXPECT_EQ(dialog.FieldBox()->currentText(), "B");
        modal.Expect(ModalDriver::Press(QMessageBox::No));
        dialog.Button("FieldDelete")->click();
        EXPECT_EQ(Fields(dialog), QStringList{"B"}) << "No keeps it";
        modal.Expect(ModalDriver::Press(QMessageBox::Yes));
        dialog.Button("FieldDelete")->click();
        EXPECT_EQ(dialog.FieldBox()->count(), 0);
        EXPECT_TRUE(Rows(dialog).isEmpty());
        // Buttons that need a field do nothing without one.
        dialog.Button("FieldDelete")->click();
        // No answer is queued for a load failure, so the call must return before it tries the
        // path.
        dialog.AddFiles({QStringLiteral("/nowhere.wav")});
    }
    // Index 2 was C; with no fields left it lies past the end, and the dialog must still open,
    // empty.
    CSampleDBDialog again(&Frame(), 2);
    EXPECT_EQ(again.FieldBox()->count(), 0) << "deleted fields do not come back";
    EXPECT_TRUE(std::filesystem::exists(Home() + "/C.ini")) << "a field's own file stays";
}

TEST_F(SampleDBDialogTest, OkOpensTheChosenFileAndMissingFilesStayListed)
{
    const std::string take = Sox(files.Path(), "take.wav", "-r 8000 -c 1 -b 16");
    CSampleDatabase db;
    db.WriteFields({"Takes"});
    std::string error;
    ASSERT_TRUE(db.AddFile("Takes", take, "first take", error));
    // gone.wav is there when it is added and is removed afterwards, which makes row 1 the missing
    // one.
    ASSERT_TRUE(db.AddFile("Takes", Sox(files.Path(), "gone.wav"), "", error));
    std::filesystem::remove(files / "gone.wav");

    // Without a row chosen OK opens nothing.
    modal.Expect([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    // Command returns only after the dialog is closed, so the document count can be read at once.
    Command(ID_SAMPLE_DATABASE);
    EXPECT_EQ(App().Documents().Count(), 0);

    modal.Expect([](QWidget* w) {
        auto* dialog = qobject_cast<CSampleDBDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->FileList()->topLevelItemCount(), 2) << "a missing file stays in the catalogue";
        EXPECT_TRUE(dialog->FileList()->topLevelItem(1)->toolTip(0).startsWith("Missing: "));
        EXPECT_FALSE(dialog->FileList()->topLevelItem(0)->toolTip(0).startsWith("Missing: "));
        SelectRow(*dialog, 0);
        dialog->accept();
    });
    Command(ID_SAMPLE_DATABASE);
    ASSERT_EQ(App().Documents().Count(), 1);
    EXPECT_EQ(App().Documents().At(0)->GetPathName(), take);
}

TEST_F(SampleDBDialogTest, PlayListensToTheSelectedFileUntilStopOrCloseAndSaysWhenItIsMissing)
{
    const std::string take = Sox(files.Path(), "take.wav", "-r 8000 -c 1 -b 16");
    CSampleDatabase db;
    db.WriteFields({"Takes"});
    std::string error;
    ASSERT_TRUE(db.AddFile("Takes", take, "", error));
    const std::string gone = Sox(files.Path(), "gone.wav");
    ASSERT_TRUE(db.AddFile("Takes", gone, "", error));
    std::filesystem::remove(gone);
    CWaveBuffer samples;
    ASSERT_TRUE(samples.Load(take));
    CSampleDBDialog dialog(&Frame(), 0);
    dialog.Button("FilePlay")->click();
    EXPECT_FALSE(dialog.Preview().IsPlaying()) << "no row, nothing chosen before: nothing plays";
    SelectRow(dialog, 0);
    dialog.Button("FilePlay")->click();
    ASSERT_TRUE(dialog.Preview().IsPlaying());
    Advance(2048);
    // One 16-bit channel takes 2 bytes a frame, so the 2,048 frames advanced are 4,096 bytes.
    EXPECT_EQ(Head(devices.Played(), 4096), std::vector<uint8_t>(samples.GetData(), samples.GetData() + 4096));
    dialog.Button("FileStop")->click();
    EXPECT_FALSE(dialog.Preview().IsPlaying());
    dialog.Button("FilePlay")->click();
    ASSERT_TRUE(dialog.Preview().IsPlaying());
    // A missing file says so, and what played before stops.
    SelectRow(dialog, 1);
    // gone is captured by reference, which holds because the answer runs within the click below,
    // while gone still exists.
    modal.Expect([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "gone.wav is missing: no file is at " + gone + " now.");
        box->accept();
    });
    dialog.Button("FilePlay")->click();
    EXPECT_FALSE(dialog.Preview().IsPlaying());
    // Playing again gives the close below something to stop.
    SelectRow(dialog, 0);
    dialog.Button("FilePlay")->click();
    ASSERT_TRUE(dialog.Preview().IsPlaying());
    // The dialog object lives on to the end of the test, so closing it, not its destructor, has to
    // stop the sound and release the output device.
    dialog.reject();
    EXPECT_FALSE(dialog.Preview().IsPlaying());
    EXPECT_FALSE(devices.OutputOpen());
}

} // namespace
} // namespace velar::test
