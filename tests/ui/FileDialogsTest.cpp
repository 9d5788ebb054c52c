// The Open and Save As dialogs as a user works them: the panel of the file under the cursor
// for files made by sox, the preview on the virtual device (whose clock the test moves, so
// what reaches it is compared byte for byte), the recent folders, and Save As through the
// dialog into every format, read back by sox.
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "settings/FileDialogSettings.h"
#include "tests/ui/AudioFixture.h"
#include "ui/files/SoundOpenDialog.h"
#include "ui/files/SoundPreview.h"
#include "ui/files/SoundSaveDialog.h"
#include "wave/SoundFile.h"

namespace velar::test {
namespace {

// Checks the file dialogs by working their own widgets and comparing what these show, what the
// virtual device received and what sox makes of the written files. Each test first makes its
// sounds in the fixture's folder. It then either builds a dialog on the stack and steers it
// directly, or queues its steps with modal.Expect and opens the dialog with Command. The queued
// steps must come before the Command, and the results in settings, documents and files are read
// after it.
class FileDialogsTest : public VirtualAudioTest {
protected:
    // The base set-up comes first, and sox is checked for before the editor starts. Start gets no
    // file here, so each test opens its own document or none.
    void SetUp() override
    {
        VirtualAudioTest::SetUp();
        VELAR_NEEDS_TOOL("sox", "soxi");
        Start();
    }
    /// A sine made by sox in the test's folder.
    std::string Sox(const std::string& name, const std::string& options, double seconds = 1.0)
    {
        // The name may hold a subfolder, which the caller must have created. The options stand
        // between -n, the empty input, and the path, so they describe the file written. A failing
        // sox is only an EXPECT, since ASSERT cannot be used in a function that returns a value.
        const std::string path = files / name;
        EXPECT_EQ(RunCommand("sox -n " + options + " " + Quote(path) + " synth " + std::to_string(seconds) + " sine 440 vol 0.5").exitCode, 0);
        return path;
    }
    // Gives the panel's texts in the order container, coding, length, sample format. A cleared
    // panel gives four empty strings.
    static QStringList Fields(const CSoundOpenDialog& d)
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i) texts << d.PropertyField(i)->text();
        return texts;
    }
    /// Moves the list's cursor onto a file, as a click on it does.
    static void Select(QFileDialog& d, const std::string& path)
    {
        // Qt gives its own dialog's list this object name; a native dialog would have no such
        // child. A failed ASSERT here leaves only this helper, and the test goes on.
        auto* list = d.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        ASSERT_NE(model, nullptr);
        // The model returns an invalid index for a path it cannot find, so the file must exist
        // before this call.
        list->setCurrentIndex(model->index(QString::fromStdString(path)));
        Settle();
    }
    // Setting the text through this field replaces the whole name at once. The object name is
    // again Qt's own.
    static QLineEdit* NameField(QFileDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
};

// One dialog goes through all cases, with readable and unreadable files in turn, so an unreadable
// file must clear fields that the file before it filled.
TEST_F(FileDialogsTest, ThePanelShowsEachFormatThroughItsReaderAndClearsForFilesThatCannotBeRead)
{
    struct Case {
        std::string path;
        QStringList fields;
    };
    WriteBytes(files / "notes.txt", {'h', 'i'});
    // Twelve bytes that carry the RIFF and WAVE marks but no format or data chunk, so the name and
    // the start look right and only reading further fails.
    WriteBytes(files / "broken.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E'});
    const std::string tone = Sox("tone.wav", "-r 44100 -c 2 -b 16", 2.5);
    // The lengths follow from rate and seconds: 2.5 x 44100 = 110250, 0.5 x 22050 = 11025, 3 x
    // 8000 = 24000. The sox calls in this list run before the dialog exists.
    const Case cases[] = {
        {tone, {"Microsoft Riff Wave", "PCM", "00:00:02.500 (110250 Samples)", "44,100 Hz, 16-bit, Stereo"}},
        {files / "notes.txt", {"", "", "", ""}},
        {Sox("voice.aiff", "-r 22050 -c 1 -b 16", 0.5), {"Apple", "PCM(Signed/Motorola)", "00:00:00.500 (11025 Samples)", "22,050 Hz, 16-bit, Mono"}},
        {files / "broken.wav", {"", "", "", ""}},
        {Sox("phone.au", "-r 8000 -c 1 -e u-law", 3), {"Next/Sun", "muLaw", "00:00:03.000 (24000 Samples)", "8,000 Hz, 8-bit, Mono"}},
    };
    CSoundOpenDialog dialog(&Frame());
    dialog.setDirectory(QString::fromStdString(files.Path()));
    // The audio filter would hide notes.txt from the list.
    dialog.selectNameFilter(QStringLiteral("All Files (*)"));
    dialog.show();
    for (const Case& c : cases) {
        Select(dialog, c.path);
        EXPECT_EQ(dialog.FullPathEdit()->text().toStdString(), c.path);
        EXPECT_EQ(Fields(dialog), c.fields) << c.path;
        // Play is to be enabled just when the first field is filled, that is, when a reader
        // understood the file.
        EXPECT_EQ(dialog.PlayButton()->isEnabled(), !c.fields[0].isEmpty()) << c.path;
    }
    EXPECT_TRUE(modal.Unexpected().isEmpty()) << "a file that cannot be read shows no message";
}

TEST_F(FileDialogsTest, PlayPreviewsTheFileUnderTheCursorAndPressingItAgainStops)
{
    const std::string tone = Sox("tone.wav", "-r 8000 -c 1 -b 16", 1.0);
    CWaveBuffer samples;
    ASSERT_TRUE(samples.Load(tone));
    CSoundOpenDialog dialog(&Frame());
    // With autoplay on, Select would already start the sound and the click on Play below would
    // stop it.
    ASSERT_FALSE(dialog.AutoPlayBox()->isChecked()) << "no \"Auto Play\" key reads as off";
    dialog.show();
    Select(dialog, tone);
    EXPECT_FALSE(devices.OutputOpen()) << "without autoplay nothing plays until Play";
    dialog.PlayButton()->click();
    ASSERT_TRUE(dialog.Preview().IsPlaying());
    EXPECT_EQ(dialog.PlayButton()->text(), "Stop");
    Advance(4000);
    // At 16-bit mono a frame is 2 bytes, so the 4000 frames advanced make the 8000 bytes compared,
    // half of the one-second file.
    EXPECT_EQ(Head(devices.Played(), 8000), std::vector<uint8_t>(samples.GetData(), samples.GetData() + 8000));
    dialog.PlayButton()->click();
    EXPECT_FALSE(dialog.Preview().IsPlaying());
    EXPECT_EQ(dialog.PlayButton()->text(), "Play");
    // Stop must release the device, not merely pause it.
    EXPECT_FALSE(devices.OutputOpen());

    // Played out to its end, the button reads "Play" again.
    dialog.PlayButton()->click();
    // Drops the bytes of the first run. The device's clock stands still until Advance, so nothing
    // of the second run is lost by clearing after the click.
    devices.ClearRecord();
    // Up to 40 x 1024 = 40960 frames, about five times the file's 8000. The bound lets a preview
    // that never ends fail below instead of hanging the test.
    for (int i = 0; i < 40 && dialog.Preview().IsPlaying(); ++i) Advance(1024);
    Settle();
    EXPECT_FALSE(dialog.Preview().IsPlaying());
    EXPECT_EQ(dialog.PlayButton()->text(), "Play");
    // The whole file from its first byte: playing after a stop starts over and does not resume at
    // frame 4000.
    EXPECT_EQ(Head(devices.Played(), samples.GetDataSize()), std::vector<uint8_t>(samples.GetData(), samples.GetData() + samples.GetDataSize()));
}

// The files last 2 s, 16000 frames, and the clock moves by only 2048, so each preview ends because
// of the cursor or the closing, not because the sound ran out.
TEST_F(FileDialogsTest, AutoplayPlaysEachSoundReachedStopsWhenTheCursorMovesAndIsKept)
{
    const std::string a = Sox("a.wav", "-r 8000 -c 1 -b 16", 2.0), b = Sox("b.au", "-r 8000 -c 1 -b 16 -e signed-integer", 2.0);
    WriteBytes(files / "c.txt", {'x'});
    {
        // The scope destroys this dialog before the setting is read and a second dialog is built
        // from it.
        CSoundOpenDialog dialog(&Frame());
        dialog.setDirectory(QString::fromStdString(files.Path()));
        dialog.selectNameFilter(QStringLiteral("All Files (*)"));
        dialog.show();
        dialog.AutoPlayBox()->click();
        Select(dialog, a);
        ASSERT_TRUE(dialog.Preview().IsPlaying());
        EXPECT_EQ(dialog.Preview().Path().toStdString(), a);
        EXPECT_EQ(dialog.PlayButton()->text(), "Stop");
        Advance(2048);
        Select(dialog, b);
        ASSERT_TRUE(dialog.Preview().IsPlaying()) << "an AU file plays through its reader too";
        EXPECT_EQ(dialog.Preview().Path().toStdString(), b);
        Select(dialog, files / "c.txt");
        EXPECT_FALSE(dialog.Preview().IsPlaying()) << "moving on stops the preview";
        EXPECT_EQ(dialog.PlayButton()->text(), "Play");
        // Starts a preview again, so that reject has one to stop.
        Select(dialog, a);
        ASSERT_TRUE(dialog.Preview().IsPlaying());
        dialog.reject();
        EXPECT_FALSE(dialog.Preview().IsPlaying()) << "closing stops the preview";
    }
    EXPECT_FALSE(devices.OutputOpen());
    EXPECT_EQ(kAutoPlay.Read(), 1);
    CSoundOpenDialog again(&Frame());
    EXPECT_TRUE(again.AutoPlayBox()->isChecked());
}

TEST_F(FileDialogsTest, OpeningPutsTheFoldersFirstAndTheNextDialogStartsThere)
{
    std::filesystem::create_directory(files / "takes");
    const std::string take = files / "takes";
    Sox("takes/one.wav", "-r 8000 -c 1 -b 8");
    // The setting lists folders with the latest first, each ending in a slash and a semicolon. The
    // wanted folder stands second, so that opening from it has to change the order.
    kUsedFolder.Write("/elsewhere/;" + take + "/;");
    modal.Expect([&](QWidget* w) {
        auto* dialog = qobject_cast<CSoundOpenDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Open");
        EXPECT_TRUE(dialog->nameFilters().first().startsWith("Audio Files (*.wav *.au *.snd *.aiff *.aif *.aifc)"));
        ASSERT_EQ(dialog->RecentBox()->count(), 2);
        dialog->ChooseRecentFolder(1);
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), take);
        TypeFileName(*dialog, QStringLiteral("one.wav"));
        // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so
        // the dialog's own accept still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    Command(ID_FILE_OPEN);
    ASSERT_EQ(App().Documents().Count(), 1);
    EXPECT_EQ(Child()->windowTitle(), "one.wav");
    // The folder moved from second to first place and was not added a second time.
    EXPECT_EQ(kUsedFolder.Read(), take + "/;/elsewhere/;");
    modal.Expect([&](QWidget* w) {
        auto* dialog = qobject_cast<CSoundOpenDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), take);
        EXPECT_EQ(dialog->RecentBox()->itemText(0).toStdString(), take + "/");
        dialog->reject();
    });
    Command(ID_FILE_OPEN);
    EXPECT_EQ(kUsedFolder.Read(), take + "/;/elsewhere/;") << "Cancel changes nothing";
}

TEST_F(FileDialogsTest, TheSaveDialogShowsTheFormatBeforeAndAfterAndWhatASaveLoses)
{
    CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(Sox("stereo.wav", "-r 22050 -c 2 -b 16")));
    ASSERT_NE(doc, nullptr);
    // The switch is the document's, and the dialog gets only the sound, so the choice reaches its
    // box through a constructor argument.
    doc->Switches().saveMarkers = 1;
    CSoundSaveDialog dialog(&Frame(), doc->Sound(), QStringLiteral("PCM"), true, true);
    dialog.show();
    TypeFileName(dialog, QStringLiteral("stereo.wav"));
    Settle();
    EXPECT_EQ(dialog.OriginalEdit()->text(), "PCM, 22, 050 Hz, 16-bit, Streo");
    EXPECT_EQ(dialog.UpdateEdit()->text(), dialog.OriginalEdit()->text());
    EXPECT_EQ(dialog.QualityNote()->text(), "");
    EXPECT_EQ(dialog.MarkerBox()->text(), "Save markers");
    EXPECT_TRUE(dialog.MarkerBox()->isChecked());
    EXPECT_TRUE(dialog.ChannelButton(2)->isChecked() && dialog.BitsButton(16)->isChecked());

    dialog.ChannelButton(1)->click();
    EXPECT_EQ(dialog.UpdateEdit()->text(), "PCM, 22, 050 Hz, 16-bit, Mono");
    EXPECT_EQ(dialog.QualityNote()->text(), "The two channels are mixed into one.");
    // Back to stereo, which the texts expected for the AU name below rely on.
    dialog.ChannelButton(2)->click();

    EXPECT_EQ(dialog.FullPathEdit()->text(), dialog.directory().absoluteFilePath(QStringLiteral("stereo.wav")));

    // A name that ends in .au offers the AU codings, μ-law first chosen as the writer would.
    NameField(dialog)->setText(QStringLiteral("phone.au"));
    EXPECT_EQ(dialog.FullPathEdit()->text(), dialog.directory().absoluteFilePath(QStringLiteral("phone.au")));
    QStringList codings;
    for (int i = 0; i < dialog.FormatBox()->count(); ++i) codings << dialog.FormatBox()->itemText(i);
    EXPECT_EQ(codings, (QStringList{"PCM", "muLaw", "A-Law"}));
    EXPECT_EQ(dialog.FormatBox()->currentText(), "muLaw");
    // The line keeps the 16 bits of the chosen button although the coding stores 8; the quality
    // note tells of that.
    EXPECT_EQ(dialog.UpdateEdit()->text(), "muLaw, 22, 050 Hz, 16-bit, Streo");
    EXPECT_EQ(dialog.QualityNote()->text(), "muLaw stores each sample in 8 bits, so the sound loses detail.");
    dialog.FormatBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.QualityNote()->text(), "");
    // The type follows the name's ending, so choosing PCM again leaves it at AU.
    EXPECT_EQ(dialog.TargetType(), SoundFileType::Au);

    // The first save of a new sound asks for the name alone.
    CSoundSaveDialog nameOnly(&Frame(), doc->Sound(), QStringLiteral("PCM"), false, false);
    EXPECT_FALSE(nameOnly.ChannelButton(1)->isEnabled() || nameOnly.BitsButton(8)->isEnabled() || nameOnly.FormatBox()->isEnabled());
    EXPECT_FALSE(nameOnly.MarkerBox()->isChecked());
}

// One choice in the dialog and what soxi must report for it. The name's ending picks the
// container. soxBits differs from bits where the coding sets the size: mu-s16.au is saved with 16
// chosen and holds 8.
struct SaveCase {
    const char* name;
    const char* coding;
    int channels, bits;
    const char* soxEncoding;
    int soxBits;
};

// Adds the parameter to the fixture, so the cases share its set-up and helpers.
class SaveAsFormatsTest : public FileDialogsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveAsFormatsTest, WritesAFileSoxReadsInTheFormatChosenAndLeavesTheWindowsSound)
{
    const SaveCase& c = GetParam();
    CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(Sox("source.wav", "-r 22050 -c 2 -b 16", 0.5)));
    ASSERT_NE(doc, nullptr);
    // A copy of the bytes, not a pointer, so that a save converting the sound in place would show
    // in the last comparison.
    const std::vector<uint8_t> before(doc->Sound().GetData(), doc->Sound().GetData() + doc->Sound().GetDataSize());
    const std::string target = files / c.name;
    modal.Expect([&](QWidget* w) {
        auto* dialog = qobject_cast<CSoundSaveDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The name must come first: its ending decides which codings the box offers, and muLaw or
        // A-Law could not be found before it.
        TypeFileName(*dialog, QString::fromStdString(target));
        const int coding = dialog->FormatBox()->findText(QString::fromLatin1(c.coding));
        ASSERT_GE(coding, 0) << c.coding;
        dialog->FormatBox()->setCurrentIndex(coding);
        dialog->ChannelButton(c.channels)->click();
        dialog->BitsButton(c.bits)->click();
        static_cast<QDialog*>(dialog)->accept();
    });
    Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(RunCommand("soxi -c " + Quote(target)).output, std::to_string(c.channels) + "\n");
    EXPECT_EQ(RunCommand("soxi -b " + Quote(target)).output, std::to_string(c.soxBits) + "\n");
    EXPECT_EQ(RunCommand("soxi -e " + Quote(target)).output, std::string(c.soxEncoding) + "\n");
    EXPECT_EQ(RunCommand("soxi -r " + Quote(target)).output, "22050\n");
    // soxi counts samples per channel, so 0.5 s at 22050 Hz gives 11025 for mono and stereo alike.
    EXPECT_EQ(RunCommand("soxi -s " + Quote(target)).output, "11025\n");
    // The window goes on showing its own file, unchanged and unsaved as before.
    EXPECT_EQ(Child()->windowTitle(), "source.wav");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(std::vector<uint8_t>(doc->Sound().GetData(), doc->Sound().GetData() + doc->Sound().GetDataSize()), before);
}

// Eight-bit PCM is unsigned in WAV but signed in AIFF and AU, hence the different encodings
// expected for the same choice. The endings .aif and .snd are covered as well.
INSTANTIATE_TEST_SUITE_P(
    EveryChoice, SaveAsFormatsTest,
    ::testing::Values(SaveCase{"m8.wav", "PCM", 1, 8, "Unsigned Integer PCM", 8}, SaveCase{"s8.wav", "PCM", 2, 8, "Unsigned Integer PCM", 8},
                      SaveCase{"m16.wav", "PCM", 1, 16, "Signed Integer PCM", 16}, SaveCase{"s16.wav", "PCM", 2, 16, "Signed Integer PCM", 16},
                      SaveCase{"m8.aiff", "PCM", 1, 8, "Signed Integer PCM", 8}, SaveCase{"s8.aif", "PCM", 2, 8, "Signed Integer PCM", 8},
                      SaveCase{"m16.aiff", "PCM", 1, 16, "Signed Integer PCM", 16}, SaveCase{"s16.aiff", "PCM", 2, 16, "Signed Integer PCM", 16},
                      SaveCase{"m8.au", "PCM", 1, 8, "Signed Integer PCM", 8}, SaveCase{"s8.au", "PCM", 2, 8, "Signed Integer PCM", 8},
                      SaveCase{"m16.au", "PCM", 1, 16, "Signed Integer PCM", 16}, SaveCase{"s16.snd", "PCM", 2, 16, "Signed Integer PCM", 16},
                      SaveCase{"mu-m8.au", "muLaw", 1, 8, "u-law", 8}, SaveCase{"mu-s16.au", "muLaw", 2, 16, "u-law", 8},
                      SaveCase{"a-m16.au", "A-Law", 1, 16, "A-law", 8}, SaveCase{"a-s8.au", "A-Law", 2, 8, "A-law", 8}));

// Three saves of one document, each to a new file, so every file shows the effect of its own
// choice alone.
TEST_F(FileDialogsTest, SaveAsStartsBesideTheSoundAndTheMarkerBoxDecidesWhetherTheCueChunkIsWritten)
{
    CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(Sox("marked.wav", "-r 8000 -c 1 -b 16")));
    ASSERT_NE(doc, nullptr);
    doc->Sound().AddMarker(4000, "half", 0);
    // The chunk's identifier is four characters long, with the space belonging to it.
    const std::string cue = "cue ";
    int n = 0;
    // The last pass turns the markers on again after a save without them, which shows that such a
    // save did not drop them from the sound.
    for (bool save : {true, false, true}) {
        const std::string target = files / ("copy" + std::to_string(++n) + ".wav");
        modal.Expect([&](QWidget* w) {
            auto* dialog = qobject_cast<CSoundSaveDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // Only the first dialog is checked for where it starts, since the saves that follow
            // may alter that.
            if (n == 1) {
                // Opened without the dialog, so no used folder names the sound's own yet.
                EXPECT_EQ(std::filesystem::path(dialog->directory().absolutePath().toStdString()), std::filesystem::canonical(files.Path()));
                EXPECT_EQ(NameField(*dialog)->text(), "marked.wav");
            }
            // The box may open in either state, so it is clicked only when it differs from the
            // choice wanted; an unconditional click could undo it.
            if (dialog->MarkerBox()->isChecked() != save) dialog->MarkerBox()->click();
            TypeFileName(*dialog, QString::fromStdString(target));
            static_cast<QDialog*>(dialog)->accept();
        });
        Command(ID_FILE_SAVE_AS);
        const std::vector<uint8_t> bytes = ReadBytes(target);
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), cue.begin(), cue.end()) != bytes.end(), save);
        EXPECT_EQ(doc->Switches().saveMarkers, save ? 1 : 0) << "the box's choice is the document's";
    }
    EXPECT_TRUE(doc->IsModified()) << "adding the marker was not saved into the window's own file";
}

} // namespace
} // namespace velar::test
