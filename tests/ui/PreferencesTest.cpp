// The preference sheet as the user works it: each page's opening state from prepared files,
// Apply and OK writing exactly the page's keys (and nothing for what did not change), Cancel,
// the remembered page, colour schemes with their presets, the Wave page's devices, and the
// windows reading the settings again.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "audio/DeviceSettings.h"
#include "audio/LevelMeterModel.h"
#include "settings/ViewSettings.h"
#include "tests/ui/AudioFixture.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/prefs/InputStringDialog.h"
#include "ui/prefs/OptionDisplay.h"
#include "ui/prefs/OptionGeneral.h"
#include "ui/prefs/OptionGrid.h"
#include "ui/prefs/OptionSheet.h"
#include "ui/prefs/OptionWave.h"
#include "ui/prefs/SchemeExample.h"

namespace velar::test {
namespace {

// The values double as tab indices and as arguments to `sheet.Page()`, and they are compared with
// `ActivePage()`, so they must keep the order of the sheet's tabs. The fifth tab, "Spectrogram" at
// index 4, has no name here.
enum Page { General = 0, Display = 1, Grid = 2, Wave = 3 };

void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())); }

// A scheme of the sixteen slots whose first colours are given, the rest grey.
std::string Scheme(const char* section, std::vector<std::string> firstColours)
{
    std::string text = std::string("[") + section + "]\n";
    // Runs over all the slots, not just the given colours, so a section always has a full set of
    // keys: `{"200,100,0,"}` sets slot 0 and the other fifteen become 90,90,90. The text ends with
    // a newline, so sections can be joined with `+`.
    for (int i = 0; i < CColorScheme::kSlots; ++i)
        text += std::string(CColorScheme::SlotNames()[static_cast<size_t>(i)]) + "=" +
                (i < static_cast<int>(firstColours.size()) ? firstColours[static_cast<size_t>(i)] : "90,90,90,") + "\n";
    return text;
}

QStringList Entries(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// One flag per top-level row, from top to bottom, so a test compares the whole page at once. A
// partly checked row would count as unchecked.
std::vector<bool> RowChecks(const QTreeWidget* list)
{
    std::vector<bool> checks;
    for (int i = 0; i < list->topLevelItemCount(); ++i) checks.push_back(list->topLevelItem(i)->checkState(0) == Qt::Checked);
    return checks;
}

// Stands in for a user's choice. `setCurrentIndex` alone does not emit `activated`, which Qt keeps
// for user interaction, so the signal is sent by hand. The index is set first so that a slot
// reading the box already finds the new entry.
void Choose(QComboBox* box, int entry)
{
    box->setCurrentIndex(entry);
    emit box->activated(entry);
}

// Gives each test the open sheet to work on. The sheet is modal, so test bodies are passed in as
// callbacks that run inside its event loop, and what follows `WithSheet` runs after the sheet has
// closed. `Options()` and `DisplayFile()` read the files again on each call, so a string kept
// earlier serves as a "before" picture.
class PreferencesTest : public VirtualAudioTest {
protected:
    /// Runs "&Preferences..." and works the sheet while it is open; work closes it.
    void WithSheet(const std::function<void(COptionSheet&)>& work)
    {
        // Proves that the callback ran. Without it, a sheet that never opened would skip all the
        // checks in `work` and the test would still pass.
        bool ran = false;
        // Has to be armed before the command is sent, because the command does not return until
        // the sheet is closed.
        modal.Expect([&](QWidget* w) {
            auto* sheet = qobject_cast<COptionSheet*>(w);
            ASSERT_NE(sheet, nullptr) << w->metaObject()->className();
            // From the sheet's own loop, so that the dialogs it opens are answered too.
            QTimer::singleShot(0, sheet, [&, sheet] {
                // The outer handler has returned by the time this runs, so its local `sheet` is
                // captured by value. `ran` and `work` belong to `WithSheet`, which is still
                // waiting in `Command`, so references to them hold.
                ran = true;
                work(*sheet);
                // Some callbacks end with the sheet still open, for instance after a bare
                // `ApplyNow()`. Closing it here lets `Command` return.
                if (sheet->isVisible()) sheet->reject();
            });
        });
        Command(ID_PREFERENCES);
        EXPECT_TRUE(ran);
    }
    // `P` and `page` must name the same page, or the cast gives null. Switching the tab is more
    // than a lookup: the sheet treats a page that was never shown differently when it writes, so a
    // test decides here which pages take part.
    template <typename P>
    static P& Show(COptionSheet& sheet, Page page)
    {
        sheet.findChild<QTabWidget*>("OptionTabs")->setCurrentIndex(page);
        auto* p = qobject_cast<P*>(sheet.Page(page));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // The device lists may arrive after the page is shown, so this keeps the event loop running
    // until the page reports them, for at most five seconds. Read the device boxes through this
    // method rather than through `Show`.
    static COptionWave& ShowWave(COptionSheet& sheet)
    {
        COptionWave& wave = Show<COptionWave>(sheet, Wave);
        EXPECT_TRUE(QTest::qWaitFor([&] { return wave.IsListed(); }, 5000)) << "the devices were never listed";
        return wave;
    }
    // `click()` runs the connected slots before it returns. A message box opened by OK therefore
    // appears inside this call, and its handler has to be armed beforehand.
    static void Press(COptionSheet& sheet, QDialogButtonBox::StandardButton button)
    {
        sheet.findChild<QDialogButtonBox*>()->button(button)->click();
    }
    std::string Options() const { return ReadText(settings.File("Options.ini")); }
    std::string DisplayFile() const { return ReadText(settings.File("Display.ini")); }
};

TEST_F(PreferencesTest, EachPageOpensWithWhatTheFilesHold)
{
    // The values are picked to show how reading treats odd input: 7 and -1 as switches, a height
    // spacing above the slider's range, a buffer size that is no multiple of 1024, and several
    // keys left out.
    WriteText(settings.File("Options.ini"), "[__SOUND_GENERAL_OPTIONS]\nDISPLAY SAMPLE DATA=1\nOPEN AND PLAY=7\nPLAY SCROLLING=0\n"
                                            "마커 저장=-1\n[__SOUND_GRID_OPTIONS]\nGRID TYPE=1\nGRID LOCATION=1\n"
                                            "GRID WIDTH SPACING=2500\nGRID HEIGHT SPACING=150\n"
                                            "[__SOUND_GRID_DISPLAY_ITEMS]\nHEIGHT GRID=1\n"
                                            "[__SOUND_WAVE_OPTIONS]\nPLAYBACK DEVICE ID=1\nPLAYBACK BUFFER SIZE=4096\n"
                                            "RECORD DEVICE ID=-2\nRECORD BUFFER SIZE=2500\n");
    // The user presets Warm and Cold stand on either side of the default section, so the order of
    // the preset box can be told from the order of the file.
    WriteText(settings.File("Display.ini"), "[__SOUND_DISPLAY_ITEMS]\nHORIZONTAL RULER=1\nCENTER LINE=1\n" +
                                                Scheme("__SOUND_UPDATE_SECTION", {"255,0,128,", "300,0,0,"}) + Scheme("Warm", {}) +
                                                Scheme("__SOUND_DEFAULT_SECTION", {}) + Scheme("Cold", {}));
    Start();
    WithSheet([&](COptionSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Preference Setting");
        QStringList tabs;
        for (int i = 0; i < sheet.PageCount(); ++i) tabs << sheet.Page(i)->Title();
        EXPECT_EQ(tabs, (QStringList{"General", "Display", "Grid", "Wave", "Spectrogram"}));
        EXPECT_EQ(sheet.ActivePage(), General);
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());

        auto& general = Show<COptionGeneral>(sheet, General);
        QStringList rows;
        for (int i = 0; i < general.List()->topLevelItemCount(); ++i) rows << general.List()->topLevelItem(i)->text(0);
        EXPECT_EQ(rows, (QStringList{"Display sample data at status bar", "Display seeker at ruler", "File open and play",
                                     "File open and maximize", "File open and full time zoom", "Apply auto skip mode at draw time",
                                     "Save undo and redo infomation", "Play scrolling", "Save markers in WAV files"}));
        EXPECT_EQ(general.List()->headerItem()->text(0), "General Option");
        // Row 2 was stored as 7 and row 8 as -1, so a switch need not be exactly 1 to be on. Row 7
        // holds a 0 and the other unchecked rows have no key.
        EXPECT_EQ(RowChecks(general.List()), (std::vector<bool>{true, false, true, false, false, false, false, false, true}));

        auto& grid = Show<COptionGrid>(sheet, Grid);
        EXPECT_TRUE(grid.CrossButton()->isChecked());
        EXPECT_TRUE(grid.BelowButton()->isChecked());
        EXPECT_EQ(grid.WidthSlider()->value(), 2500);
        EXPECT_EQ(grid.WidthLabel()->text(), "2500 Miliseconds");
        EXPECT_EQ(grid.HeightSlider()->value(), 100) << "the slider holds to its range";
        EXPECT_EQ(grid.HeightLabel()->text(), "150 %") << "the label shows the value read";
        EXPECT_EQ(grid.WidthSlider()->pageStep(), 100);
        EXPECT_EQ(grid.HeightSlider()->pageStep(), 10);
        EXPECT_FALSE(grid.WidthGridBox()->isChecked());
        EXPECT_TRUE(grid.HeightGridBox()->isChecked());
        EXPECT_FALSE(grid.PresentLocationBox()->isChecked());

        auto& display = Show<COptionDisplay>(sheet, Display);
        EXPECT_EQ(display.ElementList()->count(), 16);
        EXPECT_EQ(display.ElementList()->item(0)->text(), "Wave Form");
        EXPECT_EQ(display.ElementList()->currentRow(), 0);
        EXPECT_EQ(display.Options().Colors()[0], (SlotColor{255, 0, 128}));
        // The stored red is 300, and 300 − 256 = 44: an oversized component wraps to its low eight
        // bits rather than stopping at 255.
        EXPECT_EQ(display.Options().Colors()[1], (SlotColor{44, 0, 0}));
        EXPECT_EQ(display.Swatch()->palette().color(QPalette::Window), QColor(255, 0, 128));
        EXPECT_EQ(display.Example()->Colors(), display.Options().Colors());
        // The default section comes first under its display name though it is third in the file,
        // the user presets follow in file order, and the current scheme's section is not offered.
        EXPECT_EQ(Entries(display.PresetBox()), (QStringList{"Default Scheme", "Warm", "Cold"}));
        // The page opens on the current colours, which belong to no preset, so nothing is selected
        // and there is nothing to delete.
        EXPECT_EQ(display.PresetBox()->currentIndex(), -1);
        EXPECT_FALSE(display.DeleteButton()->isEnabled());
        // Boxes 0 and 2 follow HORIZONTAL RULER and CENTER LINE, both stored as 1. Box 1 is the
        // vertical ruler, whose key is absent from this file.
        EXPECT_TRUE(display.ItemBox(0)->isChecked());
        EXPECT_FALSE(display.ItemBox(1)->isChecked());
        EXPECT_TRUE(display.ItemBox(2)->isChecked());
        EXPECT_EQ(display.ItemBox(0)->text(), "Horizontal Grid");

        auto& wave = ShowWave(sheet);
        EXPECT_EQ(Entries(wave.PlayDeviceBox()), (QStringList{"None", "Default output device", "Virtual Output 1", "Virtual Output 2"}));
        EXPECT_EQ(Entries(wave.RecordDeviceBox()), (QStringList{"None", "Default input device", "Virtual Input 1", "Virtual Input 2"}));
        // An entry's index is the device number plus 2, because "None" (-2) and the default device
        // (-1) come before the real ones: device 1 is entry 3, and -2 is entry 0.
        EXPECT_EQ(wave.PlayDeviceBox()->currentIndex(), 3);
        EXPECT_EQ(wave.RecordDeviceBox()->currentIndex(), 0);
        EXPECT_EQ(wave.PlayBufferField()->text(), "4096");
        EXPECT_EQ(wave.RecordBufferField()->text(), "2500");
        // The spin counts whole units of 1024 and drops the rest: 4096 gives 4, and 2500 gives 2
        // while its field still shows 2500.
        EXPECT_EQ(wave.PlaySpin()->Position(), 4);
        EXPECT_EQ(wave.RecordSpin()->Position(), 2);
        EXPECT_EQ(wave.PlaySpin()->High(), 32);
        EXPECT_TRUE(wave.Note()->text().isEmpty());

        EXPECT_FALSE(sheet.ApplyButton()->isEnabled()) << "opening pages changes nothing";
        EXPECT_EQ(sheet.palette().color(QPalette::Window), QColor(209, 209, 209));
        EXPECT_EQ(wave.PlayBufferField()->palette().color(QPalette::Base), QColor(223, 233, 238));
    });
}

TEST_F(PreferencesTest, ApplyWritesExactlyThePagesKeysAndNothingThatDidNotChange)
{
    Start();
    // Taken after the start, so anything the start itself put into the file belongs to the
    // baseline.
    const std::string display = DisplayFile();
    WithSheet([&](COptionSheet& sheet) {
        auto& general = Show<COptionGeneral>(sheet, General);
        EXPECT_EQ(RowChecks(general.List()), std::vector<bool>(9, false)) << "no key: every row unchecked";
        auto& grid = Show<COptionGrid>(sheet, Grid);
        auto& look = Show<COptionDisplay>(sheet, Display);
        auto& wave = ShowWave(sheet);
        EXPECT_TRUE(sheet.ApplyNow());
        EXPECT_EQ(Options(), "") << "pages shown but unchanged write nothing";
        EXPECT_EQ(DisplayFile(), display);

        // A click on the check image toggles; a click on the text does not.
        QTreeWidget* list = general.List();
        // The Wave page was shown last. The list has to be on the visible tab again before its row
        // geometry is used and real mouse clicks are sent to it.
        Show<COptionGeneral>(sheet, General);
        const QRect row = list->visualItemRect(list->topLevelItem(6));
        // 120 pixels from the row's left edge lies past the check image, on the text of row 6.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 120, row.center().y()));
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        // Asks the style where it draws the check image instead of assuming a pixel position.
        // `initFrom` sets `rect` to the whole widget, so the row's rectangle must be assigned
        // after it.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = row;
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_EQ(RowChecks(list)[6], true);
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        EXPECT_TRUE(sheet.ApplyNow());
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        // One changed row makes the page write all nine of its keys, in row order. Row 6 is the 1
        // and the rest are written as 0.
        EXPECT_EQ(Options(), "[__SOUND_GENERAL_OPTIONS]\nDISPLAY SAMPLE DATA=0\nDISPLAY SEEKER=0\nOPEN AND PLAY=0\nOPEN AND MAXIMIZE=0\n"
                             "OPEN AND FULL TIME ZOOM=0\nAPPLY AUTO SKIP MODE=0\nSAVE UNDO REDO INFOMATION=1\nPLAY SCROLLING=0\n"
                             "마커 저장=0\n");

        grid.CrossButton()->click();
        grid.WidthSlider()->setValue(3000);
        EXPECT_EQ(grid.WidthLabel()->text(), "3000 Milisecond");
        grid.HeightSlider()->setValue(20);
        EXPECT_EQ(grid.HeightLabel()->text(), "20 %");
        // Entry 2 is the first real device, number 0, which is what PLAYBACK DEVICE ID holds
        // further down.
        Choose(wave.PlayDeviceBox(), 2);
        wave.RecordSpin()->Step(+1);
        EXPECT_EQ(wave.RecordBufferField()->text(), "2048") << "a spin step counts in units of 1024";
        // The General page has not changed since the last Apply, so its section must survive the
        // next one byte for byte, with the new sections appended behind it.
        const std::string general9 = Options();
        EXPECT_TRUE(sheet.ApplyNow());
        // Grid and Wave also write their complete key sets once something on them changed.
        // Untouched values appear as the page showed them: RECORD DEVICE ID=-1 is the default
        // input device, and PLAYBACK BUFFER SIZE=1024 is the size used when no key exists.
        EXPECT_EQ(Options(), general9 + "\n[__SOUND_GRID_OPTIONS]\nGRID TYPE=1\nGRID LOCATION=0\nGRID WIDTH SPACING=3000\n"
                                        "GRID HEIGHT SPACING=20\n\n[__SOUND_GRID_DISPLAY_ITEMS]\nWIDTH GRID=0\nHEIGHT GRID=0\n"
                                        "PRESENT LOCATION=0\n\n[__SOUND_WAVE_OPTIONS]\nPLAYBACK DEVICE ID=0\nPLAYBACK BUFFER SIZE=1024\n"
                                        "RECORD DEVICE ID=-1\nRECORD BUFFER SIZE=2048\n");
        EXPECT_EQ(DisplayFile(), display) << "the Display page did not change";

        look.ItemBox(2)->click();
        const std::string options = Options();
        Press(sheet, QDialogButtonBox::Ok);
        EXPECT_FALSE(sheet.isVisible());
        // The pages stored in Options.ini have had no change since the last Apply, so OK has
        // nothing to add there. The click on the Display page concerns the other file.
        EXPECT_EQ(Options(), options);
        const ProfileFile file(settings.File("Display.ini"));
        EXPECT_EQ(file.ReadString(kCenterLine.section, kCenterLine.key), "0");
        EXPECT_EQ(file.ReadString(kHorizontalRuler.section, kHorizontalRuler.key), "1");
        CColorScheme current;
        current.Read(file, kCurrentSchemeSection);
        EXPECT_EQ(current, CColorScheme()) << "the colours were not written again";
    });
}

TEST_F(PreferencesTest, CancelAndPagesNeverShownWriteNothing)
{
    Start();
    WithSheet([&](COptionSheet& sheet) {
        Show<COptionGeneral>(sheet, General).List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        Show<COptionGrid>(sheet, Grid).LineButton()->click();
        Press(sheet, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(Options(), "");
    // A second round in which the General page is the one visited, so that OK has something to
    // write and the Grid page can be seen to stay out of it.
    WithSheet([&](COptionSheet& sheet) {
        Show<COptionGeneral>(sheet, General).List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        Press(sheet, QDialogButtonBox::Ok);
    });
    // None of the General page's keys contains "GRID", so a plain text search is enough to show
    // that no grid section was written.
    EXPECT_EQ(Options().find("GRID"), std::string::npos) << "the Grid page was never shown";
    EXPECT_EQ(kDisplaySampleData.Read(), 1);
}

TEST_F(PreferencesTest, OkRemembersThePageAndEveryWindowTakesTheSettingsHoweverTheSheetCloses)
{
    WriteWav(files / "a.wav", 1, 8000, 4000, "int(8000 * math.sin(f / 20))");
    Start({QString::fromStdString(files / "a.wav")});
    CSoundDoc& doc = Child()->GetDocument();
    CSoundView* view = Child()->GetView();
    // The grid must be off at first, or the check after OK would pass without the view having read
    // anything.
    ASSERT_FALSE(view->Settings().grid.widthGrid);
    WithSheet([&](COptionSheet& sheet) {
        Show<COptionGrid>(sheet, Grid).WidthGridBox()->click();
        Press(sheet, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(view->Settings().grid.widthGrid);
    WithSheet([&](COptionSheet& sheet) {
        EXPECT_EQ(sheet.ActivePage(), Grid) << "the page of the last OK";
        // An Apply that wrote, then Cancel: the windows still follow what was written.
        Show<COptionGeneral>(sheet, General).List()->topLevelItem(6)->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(sheet.ApplyNow());
        EXPECT_EQ(doc.Switches().keepUndoSteps, 0) << "the General page leaves the documents to the sheet's end";
        Show<COptionDisplay>(sheet, Display).ItemBox(1)->click();
        // Measured after the click but before the Apply, so the 20 pixels gained can come from the
        // Apply alone.
        const int waveWidth = view->WaveWidth();
        EXPECT_TRUE(sheet.ApplyNow());
        EXPECT_FALSE(view->Settings().verticalRuler) << "the Display page's Apply reaches the windows at once";
        EXPECT_EQ(view->WaveWidth(), waveWidth + 20) << "the wave area takes the ruler's place";
        Press(sheet, QDialogButtonBox::Cancel);
    });
    // Cancel does not take back what an earlier Apply wrote: the switch was still 0 after
    // `ApplyNow()`, and it turns 1 once the sheet has closed.
    EXPECT_EQ(doc.Switches().keepUndoSteps, 1);
    // The Display page was in front when the sheet was cancelled, yet it opens on Grid, the page
    // of the last OK. The callback leaves the sheet open, and `WithSheet` closes it.
    WithSheet([&](COptionSheet& sheet) { EXPECT_EQ(sheet.ActivePage(), Grid) << "Cancel does not move the remembered page"; });
}

TEST_F(PreferencesTest, ColourSchemesAreChangedChosenSavedAndDeleted)
{
    // Cold holds a single key whose name is no slot name. Its colour still lands in slot 0 below,
    // so a preset's colours are taken by their position in the section and not by key name.
    WriteText(settings.File("Display.ini"), Scheme("__SOUND_DEFAULT_SECTION", {"1,1,1,", "2,2,2,"}) +
                                                Scheme("__SOUND_UPDATE_SECTION", {"10,10,10,"}) + Scheme("Warm", {"200,100,0,"}) +
                                                "[Cold]\nOnly One=0,0,200,\n");
    WriteWav(files / "a.wav", 1, 8000, 4000, "f % 200");
    Start({QString::fromStdString(files / "a.wav")});
    CSoundView* view = Child()->GetView();
    WithSheet([&](COptionSheet& sheet) {
        auto& page = Show<COptionDisplay>(sheet, Display);
        // A double click on an element opens the colour dialog on its colour.
        page.ElementList()->setCurrentRow(3);
        // Armed before the signal is emitted, since the colour dialog opens and closes within that
        // call. It starts on 90,90,90 because slot 3 of the prepared current scheme is filler.
        modal.Expect([](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->currentColor(), QColor(90, 90, 90));
            dialog->setCurrentColor(QColor(1, 2, 3));
            dialog->accept();
        });
        emit page.ElementList()->itemDoubleClicked(page.ElementList()->item(3));
        EXPECT_EQ(page.Options().Colors()[3], (SlotColor{1, 2, 3}));
        EXPECT_EQ(page.Swatch()->palette().color(QPalette::Window), QColor(1, 2, 3));
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());

        // A preset with fewer keys replaces only as many colours.
        Choose(page.PresetBox(), 2);
        // Entry 2 is Cold, whose one colour replaces slot 0. Slot 3 keeps the 1,2,3 chosen in the
        // dialog above.
        EXPECT_EQ(page.Options().Colors()[0], (SlotColor{0, 0, 200}));
        EXPECT_EQ(page.Options().Colors()[3], (SlotColor{1, 2, 3}));
        EXPECT_EQ(page.Example()->Colors(), page.Options().Colors());

        struct Save {
            const char* typed;
            const char* refusal; // part of the message, nullptr when saved
            int answer;          // to the question about replacing, 0 when none is asked
        };
        // The cases share one sheet and one file, so their order matters. "Warm" is answered with
        // No, then "warm " shows that blanks are trimmed and case is ignored when looking for an
        // existing preset. "Night" is new and raises no question.
        const Save saves[] = {
            {"", "Enter a name", 0},
            {"  ", "Enter a name", 0},
            {"My__SOUND_Scheme", "belong to the program", 0},
            {"Warm", nullptr, QMessageBox::No},
            {"warm ", nullptr, QMessageBox::Yes},
            {"Night", nullptr, 0},
        };
        for (const Save& s : saves) {
            // Each press of Save As first asks for the name and then may show a refusal or the
            // question about replacing. The handlers are queued in that same order.
            modal.Expect([&](QWidget* w) {
                auto* input = qobject_cast<CInputStringDlg*>(w);
                ASSERT_NE(input, nullptr);
                EXPECT_EQ(input->windowTitle(), "프리셋 이름을 입력하세요");
                EXPECT_EQ(input->Field()->maxLength(), 256);
                input->SetText(QString::fromUtf8(s.typed));
                input->accept();
            });
            QString asked;
            if (s.refusal) modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &asked));
            if (s.answer) modal.Expect(ModalDriver::PressAndRecord(s.answer, &asked));
            page.SaveAsButton()->click();
            if (s.refusal) {
                EXPECT_TRUE(asked.contains(QString::fromLatin1(s.refusal))) << s.typed << ": " << asked.toStdString();
            }
            if (s.answer) {
                // The question quotes the name as typed, without its blanks: for "warm " it says
                // "warm", though the preset it would replace is listed as "Warm".
                EXPECT_EQ(asked, QStringLiteral("The preset \"%1\" exists. Replace it?").arg(QString::fromUtf8(s.typed).trimmed()));
            }
        }
        EXPECT_EQ(Entries(page.PresetBox()), (QStringList{"Default Scheme", "Warm", "Cold", "Night"}));
        EXPECT_EQ(page.PresetBox()->currentIndex(), 2) << "a new preset is listed, not chosen";
        // Asked again after the deletion and after the Apply below, so those checks depend on this
        // object answering from the file's present content.
        const ProfileFile file(settings.File("Display.ini"));
        // Both presets hold the colours on the page at the time of saving, Cold's 0,0,200 in slot
        // 0 and 1,2,3 in slot 3, so Warm has lost its 200,100,0.
        for (const char* preset : {"Warm", "Night"}) {
            CColorScheme saved;
            EXPECT_EQ(saved.Read(file, preset), 16) << preset;
            EXPECT_EQ(saved, page.Options().Colors()) << preset;
        }
        // Replacing Warm kept both its place and its spelling, while Night was added at the end.
        EXPECT_EQ(file.SectionNames(), (std::vector<std::string>{"__SOUND_DEFAULT_SECTION", "__SOUND_UPDATE_SECTION", "Warm", "Cold", "Night"}));

        // Deleting the first user preset selects "Default Scheme" and loads its colours.
        Choose(page.PresetBox(), 1);
        EXPECT_TRUE(page.DeleteButton()->isEnabled());
        QString question;
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Yes, &question));
        page.DeleteButton()->click();
        EXPECT_EQ(question, "Command check : Delete \"Warm\" Preset ?");
        EXPECT_EQ(Entries(page.PresetBox()), (QStringList{"Default Scheme", "Cold", "Night"}));
        EXPECT_EQ(page.PresetBox()->currentIndex(), 0);
        EXPECT_EQ(page.Options().Colors()[0], (SlotColor{1, 1, 1}));
        EXPECT_EQ(page.Options().Colors()[1], (SlotColor{2, 2, 2}));
        // The preset leaves the file as soon as the question is answered, without waiting for an
        // Apply.
        EXPECT_FALSE(file.HasKey("Warm", "Wave Form"));
        EXPECT_FALSE(page.DeleteButton()->isEnabled());

        // Deleting loaded the default colours into the page, but an open view does not take them
        // before the Apply on the next line.
        EXPECT_NE(view->Settings().colors[0], (SlotColor{1, 1, 1}));
        EXPECT_TRUE(sheet.ApplyNow());
        EXPECT_EQ(view->Settings().colors[0], (SlotColor{1, 1, 1})) << "the windows take the scheme at once";
        CColorScheme current;
        current.Read(file, kCurrentSchemeSection);
        EXPECT_EQ(current, page.Options().Colors());
    });
}

TEST_F(PreferencesTest, TheWavePageListsTheBackendsDevicesAndSaysWhenOneIsGone)
{
    struct Case {
        int outputs;
        const char* stored; // Options.ini's wave section
        QStringList entries;
        int selected;
        QString field;
        bool note;
    };
    // Without a key the default device is entry 1, and device 0 is entry 2. Device 5 with two
    // outputs falls back to the default device and raises the note, and the stored size 9, below
    // the minimum of 128, becomes 1024. With no outputs nothing is selected and the field shows 0.
    const Case cases[] = {
        {1, "", {"None", "Default output device", "Virtual Output 1"}, 1, "1024", false},
        {1, "PLAYBACK DEVICE ID=0\n", {"None", "Default output device", "Virtual Output 1"}, 2, "1024", false},
        {2, "PLAYBACK DEVICE ID=5\nPLAYBACK BUFFER SIZE=9\n", {"None", "Default output device", "Virtual Output 1", "Virtual Output 2"}, 1,
         "1024", true},
        {0, "PLAYBACK DEVICE ID=0\n", {"None", "Default output device"}, -1, "0", false},
    };
    for (const Case& c : cases) {
        // Both the device count and the file are prepared before the restart, so each case is met
        // by a freshly started program.
        devices.SetDeviceCount(c.outputs, 1);
        WriteText(settings.File("Options.ini"), std::string("[__SOUND_WAVE_OPTIONS]\n") + c.stored);
        Restart();
        WithSheet([&](COptionSheet& sheet) {
            auto& wave = ShowWave(sheet);
            EXPECT_EQ(Entries(wave.PlayDeviceBox()), c.entries) << c.stored;
            EXPECT_EQ(wave.PlayDeviceBox()->currentIndex(), c.selected) << c.stored;
            EXPECT_EQ(wave.PlayBufferField()->text(), c.field) << c.stored;
            // Only the row with device 5 expects this text. The row without outputs has a note of
            // its own, checked separately below.
            EXPECT_EQ(wave.Note()->text().contains("playback device 5 is no longer there"), c.note) << wave.Note()->text().toStdString();
            if (c.outputs == 0) {
                EXPECT_EQ(wave.Note()->text(), "The audio system (virtual) lists no playback device.");
            }
        });
    }
    // With the one device chosen, the page writes its number.
    devices.SetDeviceCount(1, 1);
    WriteText(settings.File("Options.ini"), "");
    Restart();
    WithSheet([&](COptionSheet& sheet) {
        auto& wave = ShowWave(sheet);
        Choose(wave.PlayDeviceBox(), 2);
        // A size out of range keeps the sheet open with the standard message.
        wave.PlayBufferField()->setText("50");
        // `setText` does not emit `textEdited`, which Qt reserves for typing, so the signal is
        // sent by hand to let the page see the edit.
        emit wave.PlayBufferField()->textEdited("50");
        QString range;
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &range));
        Press(sheet, QDialogButtonBox::Ok);
        EXPECT_EQ(range, "Please enter an integer between 128 and 32767.");
        EXPECT_TRUE(sheet.isVisible());
        // The refused size holds back the whole page: the device chosen above has not been written
        // either.
        EXPECT_EQ(Options(), "");
        wave.PlayBufferField()->setText("600");
        emit wave.PlayBufferField()->textEdited("600");
        // 600 is a valid size but less than one unit of 1024, so the spin stands at 0. The 5000
        // below gives 4.
        EXPECT_EQ(wave.PlaySpin()->Position(), 0);
        wave.PlayBufferField()->setText("5000");
        emit wave.PlayBufferField()->textEdited("5000");
        EXPECT_EQ(wave.PlaySpin()->Position(), 4) << "the spin follows what is typed";
        Press(sheet, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(kPlaybackDeviceId.Read(), 0);
    // Stored as typed, not rounded to the spin's 4 × 1024 = 4096.
    EXPECT_EQ(kPlaybackBufferSize.Read(), 5000);
    EXPECT_EQ(App().Documents().Count(), 0);
}

TEST_F(PreferencesTest, ASettingsFileThatCannotBeWrittenIsShownOncePerApply)
{
    Start();
    // A directory under the file's name makes writing fail whatever rights the test runs with. The
    // file has to go first, because a directory cannot be created over it.
    std::filesystem::remove(settings.File("Options.ini"));
    std::filesystem::create_directory(settings.File("Options.ini"));
    WithSheet([&](COptionSheet& sheet) {
        Show<COptionGeneral>(sheet, General).List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        Show<COptionGrid>(sheet, Grid).CrossButton()->click();
        QString shown;
        // Two pages have changes for the same file, yet one handler is armed: the failure is
        // expected to be reported once for the whole Apply, not once per page.
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &shown));
        EXPECT_TRUE(sheet.ApplyNow());
        EXPECT_TRUE(shown.contains(QString::fromStdString(settings.File("Options.ini")))) << shown.toStdString();
        Press(sheet, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(modal.Handled(), 2) << "the sheet and one message";
}

TEST_F(PreferencesTest, ShowLevelToggledTwiceFromAMissingKeyStoresMinusOneThenZero)
{
    Start();
    ASSERT_FALSE(SettingsFile("Options.ini").HasKey(kShowLabels.section, kShowLabels.key));
    // A missing key counts as hidden labels, so the first toggle shows them and stores -1, and the
    // second hides them and stores 0.
    for (const char* stored : {"-1", "0"}) {
        Command(ID_METER_SHOW_LEVEL);
        EXPECT_EQ(SettingsFile("Options.ini").ReadString(kShowLabels.section, kShowLabels.key), stored);
    }
}

} // namespace
} // namespace velar::test
