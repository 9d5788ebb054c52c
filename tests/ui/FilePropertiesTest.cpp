// The File Properties sheet of a window's sound and of a file under a dialog's cursor: the
// General page for WAV, AIFF and AU files, the Format page's texts and its conversion as an
// undoable edit, and the page the sheet opens on.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "tests/ui/AudioFixture.h"
#include "ui/files/FilePropertiesFormat.h"
#include "ui/files/FilePropertiesGeneral.h"
#include "ui/files/FilePropertiesSheet.h"
#include "ui/files/SoundOpenDialog.h"

namespace velar::test {
namespace {

// Makes short tones with sox, opens them through the application or picks them in the open dialog,
// and compares the texts of the properties sheet with values worked out from rate, channels and
// length. The sheet is modal, so its checks run in a callback that has to be queued on modal
// before the command or click that brings it up. What the sheet leaves behind, such as the
// converted sound, the undo record and the remembered page, is checked on the document after the
// callback has closed it.
class FilePropertiesTest : public EditorTest {
protected:
    void SetUp() override
    {
        VELAR_NEEDS_TOOL("sox");
        Start();
    }
    // The options stand before the output path, where sox takes them as the format of the file to
    // write; the synth effect after the path makes the tone. A failed sox run is noted with
    // EXPECT, since ASSERT cannot be used in a function that returns a value, so callers check the
    // returned pointer themselves.
    CSoundDoc* Open(const std::string& name, const std::string& options, double seconds = 1.0)
    {
        const std::string path = files / name;
        EXPECT_EQ(RunCommand("sox -n " + options + " " + Quote(path) + " synth " + std::to_string(seconds) + " sine 440 vol 0.5").exitCode, 0);
        CSoundDoc* doc = App().OpenDocumentFile(QString::fromStdString(path));
        Settle();
        return doc;
    }
    /// Runs "Propert&ies..." and hands the sheet to check, which closes it.
    void WithSheet(const std::function<void(CFilePropertiesSheet&)>& check)
    {
        modal.Expect([check](QWidget* w) {
            auto* sheet = qobject_cast<CFilePropertiesSheet*>(w);
            // A failed ASSERT leaves only this callback, not the test that queued it.
            ASSERT_NE(sheet, nullptr) << w->metaObject()->className();
            check(*sheet);
            // Closes the sheet when check has left it open, as the parameterised test does, or
            // when an ASSERT ended check early. Without this the modal sheet would stay up.
            if (sheet->isVisible()) sheet->reject();
        });
        Command(ID_FILE_PROPERTIES);
    }
};

// One sound and the texts expected for it: sox holds the options for Open, thirdMode the caption
// of ModeButton(2), and the other fields what the two pages show.
struct SheetCase {
    const char* name;
    const char* sox;
    const char* format;
    const char* attributes;
    const char* samples;
    const char* bitsBox;
    const char* channelBox;
    const char* thirdMode;
};

class FilePropertiesFormatsTest : public FilePropertiesTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(FilePropertiesFormatsTest, ShowsTheFileAndItsSoundOnBothPages)
{
    const SheetCase& c = GetParam();
    ASSERT_NE(Open(c.name, c.sox), nullptr);
    WithSheet([&](CFilePropertiesSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "File Properties");
        ASSERT_EQ(sheet.Tabs()->count(), 2);
        EXPECT_EQ(sheet.Tabs()->tabText(0), "General");
        EXPECT_EQ(sheet.Tabs()->tabText(1), "Format");
        const CFilePropertiesGeneral& general = *sheet.GeneralPage();
        EXPECT_EQ(general.Value("File Name"), c.name);
        EXPECT_EQ(general.Value("Format"), c.format);
        EXPECT_EQ(general.Value("Attributes"), c.attributes);
        EXPECT_EQ(general.Value("Total Samples"), c.samples);
        // The same for each case, because Open makes one second unless told otherwise; the sample
        // count therefore equals the rate.
        EXPECT_EQ(general.Value("Play Time"), "00:00:01.000");
        // Just the ending is compared: the full size includes the header sox writes, which this
        // test does not fix.
        EXPECT_TRUE(general.Value("Total File Size").endsWith(" Bytes"));
        const CFilePropertiesFormat& format = *sheet.FormatPage();
        // The boxes offer the opposite of what the sound has: a 16-bit stereo sound gets the
        // captions for 8 bits and mono, an 8-bit mono one those for 16 bits and stereo.
        EXPECT_EQ(format.BitsBox()->text(), c.bitsBox);
        EXPECT_EQ(format.ChannelBox()->text(), c.channelBox);
        EXPECT_EQ(format.ModeButton(2)->text(), c.thirdMode);
        EXPECT_FALSE(format.ModeButton(0)->isEnabled()) << "the channel choice waits for its box";
    });
}

// Samples are counted as frames, so the stereo tone has 44100 and not 88200. The u-law file stores
// 8 bits a sample but is listed as 16-bit, and its box accordingly offers 8.
INSTANTIATE_TEST_SUITE_P(
    Formats, FilePropertiesFormatsTest,
    ::testing::Values(SheetCase{"tone.wav", "-r 44100 -c 2 -b 16", "PCM", "44,100 Hz;  16-bit;  Stereo;  ", "44100 샘플", "&8 비트 샘플 변환", "모노변환", "믹스"},
                      SheetCase{"voice.aiff", "-r 22050 -c 1 -b 8", "PCM(Signed)", "22,050 Hz;  8-bit;  Mono;  ", "22050 샘플", "&16비트 샘플 변환",
                                "스테레오 변환", "모두"},
                      SheetCase{"phone.au", "-r 8000 -c 1 -e u-law", "muLaw", "8,000 Hz;  16-bit;  Mono;  ", "8000 샘플", "&8 비트 샘플 변환",
                                "스테레오 변환", "모두"}));

TEST_F(FilePropertiesTest, TheFormatPageConvertsAsOneUndoableStepAndTheSheetKeepsItsPage)
{
    CSoundDoc* doc = Open("tone.wav", "-r 44100 -c 2 -b 16");
    ASSERT_NE(doc, nullptr);
    // Set before the conversion, as the test later needs an undo record to count and to take back.
    doc->Switches().keepUndoSteps = 1;
    WithSheet([](CFilePropertiesSheet& sheet) {
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
        sheet.Tabs()->setCurrentIndex(1);
        CFilePropertiesFormat& page = *sheet.FormatPage();
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        page.BitsBox()->click();
        page.ChannelBox()->click();
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        EXPECT_TRUE(page.ModeButton(0)->isEnabled());
        // Column 1 is the sound as it is, 44100 frames * 2 channels * 2 bytes = 176400; column 2
        // is the result with both boxes ticked, 44100 * 1 * 1 = 44100.
        EXPECT_EQ(page.Cell(3, 1), "176400 바이트");
        EXPECT_EQ(page.Cell(3, 2), "44100 바이트") << "a quarter of the data";
        EXPECT_EQ(page.Cell(4, 2), "44100 샘플") << "the same frames";
        page.ModeButton(0)->click();
        page.RateBox()->lineEdit()->setText(QStringLiteral("22050"));
        // QLineEdit sends textEdited only for typing, not for setText, so the signal is sent by
        // hand to make the page take the new rate.
        emit page.RateBox()->lineEdit()->textEdited(QStringLiteral("22050"));
        // The new rate replays the same frames more slowly: 44100 / 22050 = 2 seconds.
        EXPECT_EQ(page.Cell(5, 2), "00:00:02.000");
        // Called through QDialog, where accept() is public; as it is virtual, an override in the
        // sheet still runs.
        static_cast<QDialog&>(sheet).accept();
    });
    const CDocSound& s = doc->Sound();
    EXPECT_EQ(s.GetChannels(), 1);
    EXPECT_EQ(s.GetBitsPerSample(), 8);
    EXPECT_EQ(s.GetRate(), 22050);
    EXPECT_TRUE(doc->IsModified());
    // Bits, channels and rate changed together, yet they make one record, and records are numbered
    // from 1.
    ASSERT_EQ(doc->Undo().GetRecordCount(), 1);
    EXPECT_EQ(doc->Undo().GetRecord(1)->GetLabel(), "Copy Sample");
    EXPECT_EQ(doc->m_nPropertyPage, 1);

    // Opened again on the Format page, which shows the sound as it now is; Cancel keeps the page.
    WithSheet([](CFilePropertiesSheet& sheet) {
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
        EXPECT_EQ(sheet.FormatPage()->Cell(0, 1), "22050 Hz");
        // The sound is 8-bit by now, so the box has turned round and offers 16.
        EXPECT_EQ(sheet.FormatPage()->BitsBox()->text(), "&16비트 샘플 변환");
        sheet.Tabs()->setCurrentIndex(0);
        sheet.reject();
    });
    EXPECT_EQ(doc->m_nPropertyPage, 1);

    // A single undo has to bring back all three properties.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(doc->Sound().GetChannels(), 2);
    EXPECT_EQ(doc->Sound().GetBitsPerSample(), 16);
    EXPECT_EQ(doc->Sound().GetRate(), 44100);
}

TEST_F(FilePropertiesTest, MoreInTheOpenDialogShowsTheGeneralPageOfTheFileUnderTheCursor)
{
    const std::string path = files / "take.aiff";
    // Two seconds at 11025 Hz give 22050 frames, and with 2 channels of 2 bytes each 88,200 bytes
    // of data, the figures expected below. Open is not used, because the file must not become a
    // document.
    ASSERT_EQ(RunCommand("sox -n -r 11025 -c 2 -b 16 " + Quote(path) + " synth 2 sine 300").exitCode, 0);
    CSoundOpenDialog dialog(&Frame());
    dialog.show();
    dialog.SetCurrentFile(QString::fromStdString(path));
    modal.Expect([](QWidget* w) {
        auto* sheet = qobject_cast<CFilePropertiesSheet*>(w);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->Tabs()->count(), 1) << "a file has no Format page";
        EXPECT_EQ(sheet->FormatPage(), nullptr);
        EXPECT_EQ(sheet->GeneralPage()->Value("File Name"), "take.aiff");
        // The 16-bit AIFF names its byte order; the 8-bit one in the cases above, with one byte a
        // sample, is just "PCM(Signed)".
        EXPECT_EQ(sheet->GeneralPage()->Value("Format"), "PCM(Signed/Motorola)");
        EXPECT_EQ(sheet->GeneralPage()->Value("Total Samples"), "22050 샘플");
        EXPECT_EQ(sheet->GeneralPage()->Value("Total Data Size"), "88,200 Bytes");
        sheet->reject();
    });
    dialog.MoreButton()->click();
    Settle();
}

} // namespace
} // namespace velar::test
