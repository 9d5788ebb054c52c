// The main window as a user starts and handles it: files from the command line, the Open
// command and drops, the format panes, the bars, placement, full screen and the window commands.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <gtest/gtest.h>

#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandSet.h"
#include "ui/app/MainFrame.h"
#include "ui/app/MainStatusBar.h"
#include "ui/transport/PlayMeterBar.h"
#include "ui/transport/ProgressBar.h"
#include "ui/app/DocCommands.h"
#include "ui/app/ProfileSettings.h"
#include "ui/view/SoundView.h"
#include "ui/app/WindowPlacement.h"

namespace velar::test {
namespace {

// The tests write their own sound files, start the application with or without them as arguments,
// run commands or send events, and read the outcome from window titles, status panes and geometry.
// Message boxes and dialogs are modal, so their answers are queued on modal before the step that
// brings them up, which can be Start itself. Restart begins a new run within one test and so shows
// what was kept in the settings. The placement rule is also tested alone, on made-up screens and
// without an application.
class MainWindowTest : public EditorTest {
protected:
    // Takes frames before rate, whereas WriteWav wants rate before frames. The samples stay
    // between -15000 and 14999, inside the 16-bit range, and the second channel runs 5000 ahead of
    // the first.
    QString Wav(const std::string& name, int channels = 2, int frames = 44100, int rate = 44100)
    {
        const std::string path = files / name;
        WriteWav(path, channels, rate, frames, "(f * 37 + c * 5000) % 30000 - 15000");
        return QString::fromStdString(path);
    }
    QString Pane(int pane) const { return Frame().MainStatusBar()->PaneText(static_cast<CMainStatusBar::Pane>(pane)); }
    int Documents() const { return App().Documents().Count(); }
    /// Answers the next count message boxes with OK, noting their texts in shown.
    void PressOkOnMessages(int count, QStringList& shown)
    {
        for (int i = 0; i < count; ++i) {
            // Shared with the callback, which runs after this loop pass has ended.
            auto record = std::make_shared<QString>();
            modal.Expect([record, &shown](QWidget* w) {
                // Presses the button first, which fills record; the text can be appended only
                // after that.
                ModalDriver::PressAndRecord(QMessageBox::Ok, record.get())(w);
                shown << *record;
            });
        }
    }
    QStringList ChildTitles() const
    {
        QStringList titles;
        // Creation order keeps the result independent of which window is active.
        for (QMdiSubWindow* w : Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder)) titles << w->windowTitle();
        return titles;
    }
};

TEST_F(MainWindowTest, StartsWithoutADocumentUnderItsTitle)
{
    Start();
    EXPECT_EQ(Frame().windowTitle(), "Velar Studio");
    EXPECT_EQ(Documents(), 0);
    EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(Frame().MainStatusBar()->Message(), "Ready");
    // With no sound open there is no format to show, so each pane is blank.
    for (int p = 0; p < CMainStatusBar::kPaneCount; ++p) EXPECT_TRUE(Pane(p).isEmpty());
    CPlayMeterBar* meter = Frame().PlayMeterBar();
    EXPECT_EQ(meter->windowTitle(), "Play Meter");
    EXPECT_EQ(Frame().dockWidgetArea(meter), Qt::RightDockWidgetArea);
    EXPECT_TRUE(meter->isVisible());
}

TEST_F(MainWindowTest, AFileOnTheCommandLineOpensInAChildWindowWithItsFormatPanes)
{
    // The extra dot in the name checks that the titles keep the whole file name and do not cut it
    // at the first dot.
    Start({Wav("take.1.wav")});
    ASSERT_EQ(Documents(), 1);
    ASSERT_NE(Child(), nullptr);
    EXPECT_EQ(Child()->windowTitle(), "take.1.wav");
    EXPECT_EQ(Frame().windowTitle(), "Velar Studio - take.1.wav");
    // Refreshes the panes at once, so that the checks do not depend on when the frame would do it
    // by itself.
    Frame().UpdateNow();
    EXPECT_EQ(Pane(CMainStatusBar::Rate), "44,100 Hz");
    EXPECT_EQ(Pane(CMainStatusBar::Bits), "16-bit");
    EXPECT_EQ(Pane(CMainStatusBar::Channels), "Stereo");
    // Options.ini has no "Status Format": it reads as 0, positions in samples.
    EXPECT_EQ(Pane(CMainStatusBar::Time), "44100");
    // 44100 frames * 2 channels * 2 bytes.
    EXPECT_EQ(Pane(CMainStatusBar::DataSize), "176,400 Bytes");
    EXPECT_EQ(Child()->MessageText(), "Good luck!!");
    // The zoom ratio is left open, since the test does not fix it.
    EXPECT_TRUE(Child()->PaneText(1).startsWith("Zoom (1 : "));
    EXPECT_EQ(Child()->PaneText(2), "0");
}

TEST_F(MainWindowTest, LargeSoundsShowTheirSizeInMegabytes)
{
    Start({Wav("mono.wav", 1, 600000, 22050)});
    Frame().UpdateNow();
    EXPECT_EQ(Pane(CMainStatusBar::Rate), "22,050 Hz");
    EXPECT_EQ(Pane(CMainStatusBar::Channels), "Mono");
    // 600000 frames * 2 bytes = 1,200,000 bytes, so a megabyte here is 1,000,000 bytes; with
    // 1,048,576 the pane would read 1.144. The 176,400 bytes of the test above are still shown in
    // bytes.
    EXPECT_EQ(Pane(CMainStatusBar::DataSize), "1.200 MB");
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedIsShownAndTheProgramGoesOn)
{
    const QString mp3 = QString::fromStdString(files / "song.mp3");
    // Four bytes that form no sound; the other path is never created, so the two files fail in
    // different ways.
    WriteBytes(mp3.toStdString(), {1, 2, 3, 4});
    const QString missing = QString::fromStdString(files / "missing.wav");
    QStringList shown;
    // Queued before Start, because the files on the command line are opened while the program
    // starts.
    PressOkOnMessages(2, shown);
    Start({mp3, missing});
    EXPECT_EQ(modal.Handled(), 2);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(mp3)) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(missing)) << shown[1].toStdString();
    EXPECT_EQ(Documents(), 0);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().menuBar()->actions().size(), 4);
}

TEST_F(MainWindowTest, ACompressedWavShowsOnlyWhyItCannotBeOpened)
{
    VELAR_NEEDS_TOOL("sox");
    QStringList paths;
    for (const char* encoding : {"ima-adpcm", "ms-adpcm"}) {
        const std::string path = files / (std::string(encoding) + ".wav");
        // Qualified because inside a fixture the plain name Run would find the private member of
        // testing::Test.
        ASSERT_EQ(test::Run("sox -n -r 8000 -c 1 -e " + std::string(encoding) + " " + Quote(path) + " synth 0.2 sine 440").exitCode, 0);
        paths << QString::fromStdString(path);
    }
    QStringList shown;
    PressOkOnMessages(2, shown);
    Start(paths);
    EXPECT_EQ(modal.Handled(), 2);
    // Comparing the whole list shows that each text is the reason alone, without the path, and
    // that the boxes come in the order of the arguments.
    EXPECT_EQ(shown, (QStringList{"Unsupported WAV format: IMA ADPCM.", "Unsupported WAV format: Microsoft ADPCM."}));
    EXPECT_EQ(Documents(), 0);
}

TEST_F(MainWindowTest, OpenTakesEveryFileChosenInTheDialog)
{
    Start();
    const QString a = Wav("a.wav"), b = Wav("b.wav", 1);
    modal.Expect([a, b](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "OpenFileDialog");
        EXPECT_TRUE(dialog->nameFilters().first().startsWith("Audio Files"));
        // The names typed next have no folder, so the dialog must already stand in the one that
        // holds both files.
        dialog->setDirectory(QFileInfo(a).absolutePath());
        // Several files are given to QFileDialog as quoted names separated by spaces.
        TypeFileName(*dialog, "\"a.wav\" \"b.wav\"");
        static_cast<QDialog*>(dialog)->accept();
    });
    Command(ID_FILE_OPEN);
    EXPECT_EQ(modal.Handled(), 1);
    EXPECT_EQ(ChildTitles(), (QStringList{"a.wav", "b.wav"}));
}

TEST_F(MainWindowTest, DroppedFilesOpenEachInItsOwnWindow)
{
    Start();
    const QString a = Wav("one.wav"), b = Wav("two.wav", 1);
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    const QPoint at = Frame().MdiArea()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    // In a real drag no drop follows unless the entering is accepted. sendEvent would deliver the
    // drop regardless, so acceptance is checked separately.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    Settle();
    EXPECT_EQ(ChildTitles(), (QStringList{"one.wav", "two.wav"}));
}

TEST_F(MainWindowTest, OpeningAnOpenFileAgainActivatesItsWindow)
{
    const QString a = Wav("a.wav"), b = Wav("b.wav");
    Start({a, b});
    EXPECT_EQ(Child()->windowTitle(), "b.wav");
    App().OpenDocumentFile(a);
    Settle();
    // Three opens but two documents: the second request for a.wav finds its window and brings it
    // to the front.
    EXPECT_EQ(Documents(), 2);
    EXPECT_EQ(Child()->windowTitle(), "a.wav");
}

TEST_F(MainWindowTest, ReadingAndWritingShowTheStatusBarProgress)
{
    VELAR_NEEDS_TOOL("sox");
    Start();
    const QString wav = Wav("progress.wav");
    const std::string au = files / "progress.au";
    ASSERT_EQ(test::Run("sox -n -r 8000 -c 1 -b 16 " + Quote(au) + " synth 0.5 sine 300").exitCode, 0);
    CStatusBarProgress* progress = Frame().StatusProgressIndicator();
    CSoundDoc* doc = App().OpenDocumentFile(wav);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(App().OpenDocumentFile(QString::fromStdString(au)), nullptr);
    Settle();
    // The AU file was opened last, so the WAV document is saved through its own frame and not
    // through the active one.
    ASSERT_TRUE(App().FrameOf(doc)->GetDocCommands()->DoSave());
    // The texts come in the order of the operations, and the WAV and AU readers announce
    // themselves differently.
    EXPECT_EQ(progress->ShownTexts(), (QStringList{"Read sound file", "Read file", "Write sound file"}));
    // Each operation has to run its bar to the end, not just start it.
    for (int last : progress->LastPositions()) EXPECT_EQ(last, 100);
    // Gone after each operation: "Ready" is back.
    EXPECT_EQ(progress->Bar(), nullptr);
    EXPECT_EQ(Frame().MainStatusBar()->Message(), "Ready");
}

TEST_F(MainWindowTest, TheProgressBarStandsRightOfItsTextInTheFirstPane)
{
    Start();
    CMainStatusBar& status = *Frame().MainStatusBar();
    CProgressBar bar(status, "Read sound file", 100, 100, false);
    bar.SetPos(40);
    EXPECT_EQ(status.Message(), "Read sound file");
    const QRect pane = status.MessagePane()->geometry();
    // The bar begins beyond the width of the text, so the two never overlap.
    EXPECT_GT(bar.geometry().left(), pane.left() + status.fontMetrics().horizontalAdvance("Read sound file"));
    EXPECT_EQ(bar.geometry().right(), pane.right());
    EXPECT_EQ(bar.value(), 40);
    // The first bar still exists, so both widths are measured in the same pane: the bar made with
    // 50 must come out narrower than the one made with 100.
    CProgressBar half(status, "Write sound file", 50, 100, true);
    EXPECT_LT(half.geometry().width(), bar.geometry().width());
}

TEST_F(MainWindowTest, PlacementSurvivesARestart)
{
    Start();
    const QRect chosen(40, 30, 700, 500);
    Frame().setGeometry(chosen);
    Settle();
    // The rectangle now has to come from the settings, as nothing else carries it into the second
    // run.
    Restart();
    EXPECT_EQ(Frame().geometry(), chosen);
}

TEST_F(MainWindowTest, AnEmptyOrOffScreenPlacementGivesTheWholeScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // In turn: nothing saved, a rectangle wholly outside the screen, and one that starts on the
    // screen but is 500 pixels too wide.
    for (const QRect saved : {QRect(), QRect(-5000, -5000, 300, 300), QRect(0, 0, screen.width() + 500, 200)}) {
        // Drops what an earlier pass left in the settings; otherwise the case with nothing saved
        // could read an old rectangle.
        ProfileSettings()->remove("Sound");
        if (!saved.isNull()) WindowPlacement::Write(saved);
        Start();
        // The offscreen platform nudges a window of the screen's size a little, as a window
        // manager keeps its frame on the screen: the size is what counts.
        const QRect g = Frame().geometry();
        EXPECT_LE(std::abs(g.width() - screen.width()), 4) << saved.x() << "," << saved.y();
        EXPECT_LE(std::abs(g.height() - screen.height()), 4) << saved.x() << "," << saved.y();
        EXPECT_LE(g.left() + g.top(), 4);
        // Ends this run inside the loop, so that the next pass starts a new application with its
        // own saved rectangle.
        m_app.reset();
        Settle();
    }
}

TEST(WindowPlacementChoice, KeepsARectangleOnAScreenAndOtherwiseTakesTheFirstScreen)
{
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case {
        QRect saved, chosen;
    };
    // A saved rectangle is kept only if it is not empty and lies wholly on one screen. The one at
    // x 1800 with width 400 reaches 2200 and crosses the border at 1920, so it is rejected
    // although the two screens together cover it. The one at x 2000 fits on the second screen and
    // stays.
    for (const Case c : {Case{QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
                         Case{QRect(2000, 50, 600, 400), QRect(2000, 50, 600, 400)},
                         Case{QRect(), QRect(0, 0, 1920, 1080)},
                         Case{QRect(500, 500, 0, 300), QRect(0, 0, 1920, 1080)},
                         Case{QRect(-300, 10, 800, 600), QRect(0, 0, 1920, 1080)},
                         Case{QRect(1800, 10, 400, 300), QRect(0, 0, 1920, 1080)},
                         Case{QRect(5000, 5000, 100, 100), QRect(0, 0, 1920, 1080)}})
        EXPECT_EQ(WindowPlacement::Choose(c.saved, screens), c.chosen) << c.saved.x() << "," << c.saved.y();
}

TEST_F(MainWindowTest, FullScreenAndEscapeRestoreTheRectangle)
{
    Start();
    const QRect before(50, 60, 640, 480);
    Frame().setGeometry(before);
    Settle();
    Command(ID_VIEW_FULL_SCREEN);
    EXPECT_TRUE(Frame().IsFullScreenMode());
    EXPECT_FALSE(Frame().menuBar()->isVisible());
    // Compared with the full screen geometry, not the available one that the normal placement
    // uses.
    EXPECT_EQ(Frame().geometry().size(), QGuiApplication::primaryScreen()->geometry().size());
    // The key goes to the MDI area, not to the frame, so Escape must work while the focus is
    // inside.
    QTest::keyClick(Frame().MdiArea(), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(Frame().IsFullScreenMode());
    EXPECT_TRUE(Frame().menuBar()->isVisible());
    EXPECT_EQ(Frame().geometry(), before);
    // Ctrl+F goes in again; closing there stores the rectangle from before.
    Command(ID_VIEW_FULL_SCREEN);
    ASSERT_TRUE(Frame().IsFullScreenMode());
    Restart();
    EXPECT_EQ(Frame().geometry(), before);
}

TEST_F(MainWindowTest, NextAndPreviousWindowWrapAroundInOpeningOrder)
{
    Start({Wav("1.wav"), Wav("2.wav"), Wav("3.wav")});
    EXPECT_EQ(Child()->windowTitle(), "3.wav");
    // The last file opened is active, so the first step already wraps from 3.wav to 1.wav, and the
    // fourth wraps again.
    const char* forward[] = {"1.wav", "2.wav", "3.wav", "1.wav"};
    for (const char* title : forward) {
        Command(ID_WINDOW_NEXT);
        EXPECT_EQ(Child()->windowTitle(), title);
    }
    // The forward walk ended on 1.wav, so the first step back wraps to 3.wav.
    const char* back[] = {"3.wav", "2.wav", "1.wav", "3.wav"};
    for (const char* title : back) {
        Command(ID_WINDOW_PREVIOUS);
        EXPECT_EQ(Child()->windowTitle(), title);
    }
}

TEST_F(MainWindowTest, CascadeAndTileArrangeTheWindows)
{
    Start({Wav("1.wav"), Wav("2.wav")});
    Command(ID_WINDOW_TILE);
    // The order of creation does not change with activation, so the same two pointers serve for
    // both layouts.
    const auto windows = Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
    Command(ID_WINDOW_CASCADE);
    EXPECT_NE(windows[0]->geometry().topLeft(), windows[1]->geometry().topLeft());
    // Cascaded windows are offset but overlap, which sets them apart from the tiled ones above.
    EXPECT_TRUE(windows[0]->geometry().intersects(windows[1]->geometry()));
}

TEST_F(MainWindowTest, TheRecentFileListReopensFilesInTheNextRun)
{
    const QString a = Wav("first.wav"), b = Wav("second.wav");
    Start({a, b});
    // Started without files, so the list can only come from the run before. The file opened last
    // stands first.
    Restart();
    EXPECT_EQ(App().RecentFiles().Paths(), (QStringList{b, a}));
    QMenu* file = Frame().Commands().Menu(false, "&File");
    // Sent by hand in place of opening the menu, so that its recent file entries are up to date
    // before they are searched.
    emit file->aboutToShow();
    QAction* recent = nullptr;
    for (QAction* item : file->actions())
        if (item->objectName() == "recent2") recent = item;
    ASSERT_NE(recent, nullptr);
    // The second entry is the file opened first, shown with its number as the mnemonic and its
    // full path.
    EXPECT_EQ(recent->text(), "&2 " + a);
    recent->trigger();
    Settle();
    ASSERT_NE(Child(), nullptr);
    EXPECT_EQ(Child()->windowTitle(), "first.wav");
    // Opening from the list moves the file back to the front.
    EXPECT_EQ(App().RecentFiles().Paths().front(), a);
}

TEST_F(MainWindowTest, TheAboutBoxNamesTheProgramItsDataAndTheMachine)
{
    Start();
    modal.Expect([](QWidget* w) {
        auto* about = qobject_cast<CAboutDialog*>(w);
        ASSERT_NE(about, nullptr);
        auto text = [about](const char* name) {
            auto* label = about->findChild<QLabel*>(name);
            // A missing label yields an empty text, so the comparison fails with a message instead
            // of a crash on a null pointer.
            return label ? label->text() : QString();
        };
        EXPECT_EQ(text("ProgramName"), "Velar Studio");
        EXPECT_EQ(text("Version"), "Version 1.2 Beta");
        EXPECT_EQ(text("HrirCredit"), "HRIR measurements: Bill Gardner and Keith Martin, MIT Media Lab, 1994 (KEMAR, normal pinna)");
        // Memory and disk figures differ from machine to machine, so only their form is checked:
        // three decimals for the memory, a mount point and whole kilobytes for the disk.
        EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d{3} MBytes$").match(text("Memory")).hasMatch()) << text("Memory").toStdString();
        EXPECT_TRUE(QRegularExpression("^ /.*: Available Disk Space \\d+ KBytes$").match(text("DiskSpace")).hasMatch())
            << text("DiskSpace").toStdString();
        EXPECT_FALSE(about->ShowsCredits());
        // A double click on the description switches the credits on, and a second one switches
        // them off again.
        QTest::mouseDClick(about->findChild<QLabel*>("Description"), Qt::LeftButton);
        EXPECT_TRUE(about->ShowsCredits());
        QTest::mouseDClick(about->findChild<QLabel*>("Description"), Qt::LeftButton);
        EXPECT_FALSE(about->ShowsCredits());
        // Closes the modal box so that the command below can return.
        about->accept();
    });
    Command(ID_APP_ABOUT);
    EXPECT_EQ(modal.Handled(), 1);
}

} // namespace
} // namespace velar::test
