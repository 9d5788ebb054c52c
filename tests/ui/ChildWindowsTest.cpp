// Child windows as a new user meets them: opened maximised, opened through the Open dialog
// (its messages and its progress), made narrow, and several windows on one sound.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QStatusBar>
#include <gtest/gtest.h>

#include "document/DocumentSwitches.h"
#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/DocCommands.h"
#include "ui/app/MainFrame.h"
#include "ui/transport/ProgressBar.h"
#include "ui/view/SoundView.h"

namespace velar::test {
namespace {

// Counts the paints of the status-bar progress and notes whether a file dialog was on the
// screen while it moved.
class ProgressPaints : public QObject {
public:
    ProgressPaints() { qApp->installEventFilter(this); }
    ~ProgressPaints() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == "StatusProgress") {
            ++paints;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QFileDialog*>(w) && w->isVisible()) dialogShown = true;
        }
        return false;
    }
    int paints = 0;
    bool dialogShown = false;
};

class ChildWindowsTest : public EditorTest {
protected:
    QString Wav(const char* name, int frames = 4000)
    {
        const std::string path = files / name;
        WriteWav(path, 2, 8000, frames, "int(9000 * math.sin(f / 30.0))");
        return QString::fromStdString(path);
    }
    // The Open command, choosing one file in its dialog; then answers whatever it shows.
    void OpenThroughTheDialog(const QString& path, ModalDriver::Answer then = {})
    {
        modal.Expect([path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QFileInfo(path).absolutePath());
            TypeFileName(*dialog, QFileInfo(path).fileName());
            static_cast<QDialog*>(dialog)->accept();
        });
        if (then) modal.Expect(then);
        Command(ID_FILE_OPEN);
    }
    QList<CChildFrame*> Frames() const
    {
        QList<CChildFrame*> frames;
        for (QMdiSubWindow* w : Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder)) frames << qobject_cast<CChildFrame*>(w);
        return frames;
    }
};

TEST_F(ChildWindowsTest, OpenAndMaximizeOpensAWindowThatFillsTheArea)
{
    kOpenAndMaximize.Write(1);
    const QString a = Wav("a.wav"), b = Wav("b.wav");
    Start({a});
    const QSize frame = Frame().size();
    for (const QString& path : {a, b}) {
        if (path == b) {
            App().OpenDocumentFile(b);
            Settle();
        }
        CChildFrame* child = Child();
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->isMaximized()) << child->windowTitle().toStdString();
        EXPECT_EQ(child->parentWidget(), Frame().MdiArea()->viewport()) << "inside the area, not a window of its own";
        EXPECT_EQ(child->geometry(), Frame().MdiArea()->viewport()->rect());
        // The view was laid out for the maximised size before its first update.
        EXPECT_GE(child->GetView()->width(), Frame().MdiArea()->viewport()->width() - 4);
    }
    EXPECT_EQ(Frame().size(), frame);
}

TEST_F(ChildWindowsTest, AFileTheOpenDialogCannotOpenIsShownAsFromTheCommandLine)
{
    const QString mp3 = QString::fromStdString(files / "song.mp3");
    WriteBytes(mp3.toStdString(), {1, 2, 3, 4});
    QString fromCommandLine, fromDialog;
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &fromCommandLine));
    Start({mp3});
    OpenThroughTheDialog(mp3, ModalDriver::PressAndRecord(QMessageBox::Ok, &fromDialog));
    EXPECT_FALSE(fromDialog.isEmpty());
    EXPECT_EQ(fromDialog, fromCommandLine);
    EXPECT_EQ(App().Documents().Count(), 0);
}

TEST_F(ChildWindowsTest, OpeningAndSavingPaintTheProgressOnlyWhenItMoves)
{
    // 30 seconds of stereo: 470 pieces of 2048 bytes for each of reading and writing.
    const QString path = Wav("long.wav", 8000 * 30);
    Start();
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"command line", [&] { Restart({path}); }},
        {"Open dialog", [&] { Restart(); OpenThroughTheDialog(path); }},
    };
    for (const Way& way : ways) {
        ProgressPaints paints;
        way.open();
        ASSERT_NE(Child(), nullptr) << way.name;
        EXPECT_EQ(Frame().StatusProgressIndicator()->ShownTexts(), QStringList{"Read sound file"}) << way.name;
        // A window that is not on the screen yet paints nothing; one that is, at most once per percent.
        EXPECT_LE(paints.paints, 110) << way.name;
        EXPECT_FALSE(paints.dialogShown) << way.name << ": the dialog is gone before the file is read";
    }
    ProgressPaints saving;
    ASSERT_TRUE(Child()->GetDocCommands()->DoSave());
    EXPECT_GT(saving.paints, 0) << "the window is on the screen now";
    EXPECT_LE(saving.paints, 110);
}

TEST_F(ChildWindowsTest, ANarrowWindowGivesUpItsStatusPanesAndTilingKeepsTheMainWindow)
{
    Start({Wav("1.wav"), Wav("2.wav"), Wav("3.wav"), Wav("4.wav"), Wav("5.wav"), Wav("6.wav")});
    Frame().resize(900, 700);
    Settle();
    CChildFrame* child = Child();
    child->showNormal();
    child->resize(220, 170);
    Settle();
    EXPECT_LE(child->width(), 230) << "a child is not held at the width of its status panes";
    EXPECT_GE(child->GetView()->height(), 60);
    const QSize frame = Frame().size();
    Command(ID_WINDOW_TILE);
    EXPECT_EQ(Frame().size(), frame) << "tiling fits the windows into the area";
    for (CChildFrame* c : Frames()) EXPECT_TRUE(Frame().MdiArea()->viewport()->rect().contains(c->geometry())) << c->windowTitle().toStdString();
    Command(ID_WINDOW_CASCADE);
    const int area = Frame().MdiArea()->viewport()->height();
    for (CChildFrame* c : Frames()) EXPECT_GE(c->GetView()->Layout().wave.height(), area / 3) << c->windowTitle().toStdString();
}

TEST_F(ChildWindowsTest, NewWindowShowsTheSameSoundWithItsOwnViewAndTheFirstStaysItsOwner)
{
    Start({Wav("a.wav")});
    CChildFrame* first = Child();
    CSoundDoc& doc = first->GetDocument();
    Frame().Commands().UpdateStates();
    ASSERT_TRUE(Frame().Commands().Action(ID_WINDOW_NEW)->isEnabled());
    Command(ID_WINDOW_NEW);
    ASSERT_EQ(Frames().size(), 2);
    CChildFrame* second = Child();
    ASSERT_NE(second, first);
    EXPECT_EQ(&second->GetDocument(), &doc);
    EXPECT_EQ(App().Documents().Count(), 1);
    EXPECT_EQ(first->windowTitle(), "a.wav:1");
    EXPECT_EQ(second->windowTitle(), "a.wav:2");
    EXPECT_EQ(doc.Sound().GetOwnerView(), first->GetView()) << "playback still reports to the first window";

    // Its own selection and zoom; an edit shows in both at once.
    second->GetView()->SetSelection(1000, 3000);
    EXPECT_FALSE(first->GetView()->HasSelection());
    second->GetView()->ZoomTimeInFull();
    EXPECT_NE(first->GetView()->Geometry().time.range, second->GetView()->Geometry().time.range);
    const QImage before = first->GetView()->RenderWaveArea();
    {
        CEditScope edit(doc, "Copy Sample", 0, 4000);
        for (int f = 0; f < 4000; ++f)
            for (int c = 0; c < 2; ++c) edit.Sound().SetSample(c, f, 0);
        edit.SamplesWritten(0);
    }
    Settle();
    EXPECT_NE(first->GetView()->RenderWaveArea(), before) << "the other window shows the edit too";
    EXPECT_EQ(second->GetView()->GetSelEnd(), 3000);
    EXPECT_TRUE(doc.IsModified());

    // Closing one of two windows asks nothing and leaves the sound open.
    second->close();
    Settle();
    ASSERT_EQ(Frames().size(), 1);
    EXPECT_EQ(first->windowTitle(), "a.wav");
    Command(ID_WINDOW_NEW);
    // The first window goes: the other one takes the sound's reports.
    first->close();
    Settle();
    ASSERT_EQ(Frames().size(), 1);
    CChildFrame* last = Frames().front();
    EXPECT_EQ(doc.Sound().GetOwnerView(), last->GetView());
    EXPECT_EQ(App().Documents().Count(), 1);
    // The last window asks about the modified sound.
    modal.Expect(ModalDriver::Press(QMessageBox::No));
    last->close();
    Settle();
    EXPECT_EQ(App().Documents().Count(), 0);
}

} // namespace
} // namespace velar::test
