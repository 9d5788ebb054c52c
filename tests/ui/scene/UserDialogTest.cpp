// The "User Defined" dialog driven as a user would, from the menu to OK: its result is the
// command-line tool's sample for sample; the point list follows the path and its editing;
// a moving source needs two points and the fields their ranges; presets go to
// "Usersound.ini" and come back; a listener's own SOFA set renders as `velar spatialize
// --sofa` does; Cancel in the progress window changes nothing; the preview plays and the
// status follows it.
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "spatial/BinauralRender.h"
#include "spatial/HrirSetChoice.h"
#include "spatial/SourcePath.h"
#include "spatial/UserScene.h"
#include "tests/spatial/SofaFixture.h"
#include "tests/ui/scene/SceneDialogFixture.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/MainFrame.h"
#include "ui/scene/HrirSetBox.h"
#include "ui/scene/PresetBox.h"
#include "ui/scene/SourcePositionDialog.h"
#include "ui/scene/SystemSceneView.h"
#include "ui/scene/SystemSoundDialog.h"
#include "ui/scene/UserSceneView.h"
#include "ui/scene/UserSoundDialog.h"
#include "ui/view/SoundView.h"

namespace velar::test {
namespace {

// Drives the user-defined 3D sound dialog through its real controls and checks what it leaves in
// the sound, the settings and the screen. Each test opens a generated sound, hands a callback to
// RunDialog and works inside it with clicks at scene positions, field edits and button presses;
// results are then checked in the callback or after the dialog has closed. Answers to nested
// message boxes and dialogs are queued on the shared modal driver, so they must be queued before
// the press that opens them. Rendered results are compared with the command-line tool run on the
// same file, with options derived from the dialog's own scene.
class UserDialogTest : public SceneDialogTest {
protected:
    // The callback is registered before the command is sent, because the command opens the dialog
    // the callback works on. Callers capture locals by reference and read them after this returns,
    // so whatever outlives the dialog must be copied out within the callback.
    void RunDialog(const std::function<void(CUserSoundDlg&)>& drive)
    {
        Drive<CUserSoundDlg>(drive);
        Command(ID_3D_USER_DEFINED);
    }

    /// The window position of (a, b) pixels from a view's centre in the two coordinates it
    /// shows: Front (sx, sy), Left (sz, sy), Top (sz, sx), Perspective (sx, sz).
    static QPoint At(CUserSoundDlg& d, CUserScene::View view, int a, int b)
    {
        // The scene is split into four quarters, and each centre is measured up from the bottom
        // edge. Widget coordinates grow downwards, so b is subtracted: in an 800 by 600 scene,
        // (40, 30) in the front view is pixel (240, 420).
        const int w = d.Scene().Width(), h = d.Scene().Height();
        switch (view) {
        case CUserScene::FrontView: return {a + w / 4, (h - h / 4) - b};
        case CUserScene::LeftView: return {a + w / 4, (h - h / 4 - h / 2) - b};
        case CUserScene::TopView: return {a + w / 2 + w / 4, (h - h / 4) - b};
        default: return {a + w / 2 + w / 4, (h - h / 2 - h / 4) - b};
        }
    }
    static void Click(CUserSoundDlg& d, CUserScene::View view, int a, int b)
    {
        QTest::mouseClick(d.SceneView(), Qt::LeftButton, Qt::NoModifier, At(d, view, a, b));
    }
    static void DoubleClick(CUserSoundDlg& d, CUserScene::View view, int a, int b)
    {
        QTest::mouseDClick(d.SceneView(), Qt::LeftButton, Qt::NoModifier, At(d, view, a, b));
    }
    static void Moving(CUserSoundDlg& d) { Control<QRadioButton>(d, "radio1156")->click(); }
    // Qt emits textEdited only for typing by the user, not for setText, so the signal is sent by
    // hand; otherwise a dialog listening for it would not learn of the new value.
    static void SetField(CUserSoundDlg& d, const char* name, const QString& text)
    {
        auto* field = Control<QLineEdit>(d, name);
        field->setText(text);
        emit field->textEdited(text);
    }
public:
    /// Answers the next "Source Position Assignment" with these texts (the ball number only
    /// when given), after recording the ball number it proposed.
    void Assign(const QString& x, const QString& y, const QString& z, QString* proposed = nullptr, const QString& ball = {})
    {
        // This only queues the answer; the button that opens the assignment is pressed afterwards.
        // The lambda copies the pointer and not the string, so the caller's QString must live
        // until the assignment has been answered.
        modal.Expect([=](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Source Position Assignment");
            if (proposed) *proposed = Control<QLineEdit>(*w, "edit1177")->text();
            if (!ball.isEmpty()) Control<QLineEdit>(*w, "edit1177")->setText(ball);
            Control<QLineEdit>(*w, "edit1178")->setText(x);
            Control<QLineEdit>(*w, "edit1021")->setText(y);
            Control<QLineEdit>(*w, "edit1022")->setText(z);
            Control<QPushButton>(*w, "button1")->click();
        });
    }
protected:
    // Each row is the ball number followed by X, Y and Z, as shown in the table. Every cell must
    // hold an item, because the pointers are used without a test.
    static std::vector<std::array<QString, 4>> Rows(CUserSoundDlg& d)
    {
        std::vector<std::array<QString, 4>> rows;
        QTableWidget* list = d.PointList();
        for (int r = 0; r < list->rowCount(); ++r)
            rows.push_back({list->item(r, 0)->text(), list->item(r, 1)->text(), list->item(r, 2)->text(), list->item(r, 3)->text()});
        return rows;
    }
    /// `--path` for the scene's points, placed as the engine is given them: −X, Z, Y over
    /// distance, times a third.
    static QStringList PathOption(const CUserScene& s)
    {
        // The scene's present distance divides every point, including one placed while another
        // distance was set. With distance 17, X = 51 gives -51 / 3 / 17 = -1. Nine significant
        // digits are enough to carry a float through text unchanged.
        QStringList points;
        const float d = static_cast<float>(s.GetDistance());
        for (const UserPoint& p : s.Path())
            points << QString::asprintf("%.9g,%.9g,%.9g", static_cast<float>(-p.x) * 0.33333334f / d, static_cast<float>(p.z) * 0.33333334f / d,
                                        static_cast<float>(p.y) * 0.33333334f / d);
        // The points travel as one argument separated by semicolons, so the order of the path is
        // the order of the list.
        return {QStringLiteral("--path"), points.join(';')};
    }
};

// One row of the table below. `place` sets up the scene in the open dialog; `cli` then gives the
// matching tool options and may read the scene that `place` left. The selection is in frames with
// its end excluded, and selEnd 0 means none is made.
struct UserOkCase {
    const char* what;
    int channels;
    int selStart, selEnd;
    std::function<void(UserDialogTest&, CUserSoundDlg&)> place;
    std::function<QStringList(CUserSoundDlg&)> cli;
};

// The same input file goes through the dialog and through the tool, and the samples must be equal,
// not merely close. The four cases cover fixed and moving sources, mono and stereo, clicked and
// typed points, and a selection.
TEST_F(UserDialogTest, OkGivesWhatTheCommandLineToolGives)
{
    // Sideways has opposite signs in the scene and in the tool: 34 pixels towards negative X is
    // expected at position 1, and 68 pixels towards positive X at -2.
    const UserOkCase cases[] = {
        {"mono, fixed 34 pixels right in the top view", 1, 0, 0,
         [](UserDialogTest&, CUserSoundDlg& d) { Click(d, CUserScene::TopView, 0, -34); },
         [](CUserSoundDlg&) { return QStringList{"--position", "1,0,0"}; }},
        {"mono, three double clicks in three views", 1, 0, 0,
         [](UserDialogTest&, CUserSoundDlg& d) {
             Moving(d);
             DoubleClick(d, CUserScene::FrontView, 40, 30);
             DoubleClick(d, CUserScene::LeftView, -60, 20);
             DoubleClick(d, CUserScene::TopView, 50, -45);
         },
         [](CUserSoundDlg& d) { return PathOption(d.Scene()); }},
        {"stereo, a selection moving between two typed points", 2, 1000, 9000,
         [](UserDialogTest& t, CUserSoundDlg& d) {
             Moving(d);
             // Assign is called through a UserDialogTest reference from inside a class derived
             // from it, which C++ allows only for public members; that is why it sits outside the
             // fixture's protected part.
             t.Assign("51", "0", "0");
             Press(d, 1174);
             t.Assign("-20", "30", "-51");
             Press(d, 1174);
         },
         [](CUserSoundDlg& d) { return PathOption(d.Scene()) + QStringList{"--start", "1000", "--frames", "8000"}; }},
        {"stereo, fixed at distance 34", 2, 0, 0,
         [](UserDialogTest&, CUserSoundDlg& d) {
             SetField(d, "edit1016", "34");
             Click(d, CUserScene::FrontView, 68, 0);
         },
         [](CUserSoundDlg&) { return QStringList{"--position", "-2,0,0"}; }},
    };
    // The counter gives each case a file of its own, in1.wav to in4.wav, so no case reads or
    // overwrites another's input.
    int n = 0;
    for (const UserOkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = MakeSound(("in" + std::to_string(++n) + ".wav").c_str(), c.channels, 16, 11025);
        CSoundDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        if (c.selEnd) App().FrameOf(doc)->GetView()->SetSelection(c.selStart, c.selEnd);
        const std::vector<uint8_t> before = Bytes(doc->Sound());
        // Counted after the input was opened, so this number is also the index at which a newly
        // added document appears.
        const int documents = App().Documents().Count();
        bool applied = false;
        QStringList cli;
        RunDialog([&](CUserSoundDlg& d) {
            c.place(*this, d);
            // The options are read before OK is pressed, while the scene still holds exactly what
            // is about to be rendered. Applied is likewise read here, since the dialog is out of
            // reach once RunDialog returns.
            cli = c.cli(d);
            Press(d, 1);
            applied = d.Applied();
        });
        ASSERT_TRUE(applied);
        const CWaveBuffer expected = Cli(path, cli);
        // The channel count decides where the result goes. A mono sound is left alone and a new
        // document opens; a stereo sound is rewritten in place, so it becomes modified and a
        // single undo must restore it byte for byte.
        if (c.channels == 1) {
            ASSERT_EQ(App().Documents().Count(), documents + 1);
            CSoundDoc* result = App().Documents().At(documents);
            EXPECT_EQ(result->GetTitle(), "User_Sound_1");
            EXPECT_EQ(Samples(result->Sound()), Samples(expected));
            EXPECT_EQ(Bytes(doc->Sound()), before) << "a mono sound keeps its samples";
        } else {
            EXPECT_EQ(Samples(doc->Sound()), Samples(expected));
            EXPECT_TRUE(doc->IsModified());
            Command(ID_EDIT_UNDO);
            EXPECT_EQ(Bytes(doc->Sound()), before) << "the Copy Sample step brings the sound back";
        }
    }
}

// Each refusal is provoked on its own, with everything else valid, so the message shows which
// check spoke. Both OK and Preview must run the checks, and a refusal must leave the dialog open
// and the sound untouched.
TEST_F(UserDialogTest, AMovingSourceNeedsTwoPointsAndTheFieldsTheirRanges)
{
    CSoundDoc* doc = Open(MakeSound("stereo.wav", 2, 16, 4000));
    const std::vector<uint8_t> before = Bytes(doc->Sound());
    // Sized in advance because pointers to the elements are handed to the modal driver; growing
    // the vector later would leave them dangling.
    std::vector<QString> shown(4);
    RunDialog([&](CUserSoundDlg& d) {
        Moving(d);
        DoubleClick(d, CUserScene::FrontView, 40, 30);
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &shown[0]));
        Press(d, 1);
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &shown[1]));
        Press(d, 1005);
        EXPECT_FALSE(doc->Preview().IsPlaying());
        // A second point is added so that the point count no longer refuses and the distance check
        // is reached.
        DoubleClick(d, CUserScene::FrontView, -40, 30);
        SetField(d, "edit1016", "0");
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &shown[2]));
        Press(d, 1);
        // The distance is made valid again first, so that the time of 1, just below its lower
        // limit of 2, is the only thing left to refuse.
        SetField(d, "edit1016", "17");
        SetField(d, "edit1015", "1");
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &shown[3]));
        Press(d, 1005);
        EXPECT_EQ(d.Scene().RecordPeriod(), 50) << "the refused time was not taken";
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Applied());
    });
    EXPECT_EQ(shown[0], "A moving source needs at least two points.");
    EXPECT_EQ(shown[1], "A moving source needs at least two points.");
    EXPECT_EQ(shown[2], "Please enter an integer between 1 and 9999.");
    EXPECT_EQ(shown[3], "Please enter an integer between 2 and 9999.");
    EXPECT_EQ(Bytes(doc->Sound()), before);
    EXPECT_FALSE(doc->IsModified());
}

// One list is taken through adding, moving, editing, deleting, Reset and a change of mode. The
// steps build on each other: the points and the chosen row left by one are the starting state of
// the next.
TEST_F(UserDialogTest, ThePointListShowsTheStoredPointsThroughEveryEdit)
{
    Open(MakeSound("mono.wav", 1, 16, 2000));
    RunDialog([&](CUserSoundDlg& d) {
        EXPECT_FALSE(Control<QTableWidget>(d, "list1096")->isEnabled()) << "fixed mode: no list";
        Moving(d);
        EXPECT_FALSE(Control<QPushButton>(d, "button1175")->isEnabled()) << "nothing to edit";
        EXPECT_FALSE(Control<QPushButton>(d, "button1037")->isEnabled()) << "nothing to delete";

        QString proposed;
        Assign("10", "0", "-20", &proposed);
        Press(d, 1174);
        // The assignment proposes 2 although the list is still empty, while the point it adds is
        // listed as number 1.
        EXPECT_EQ(proposed, "2");
        DoubleClick(d, CUserScene::FrontView, 40, 30);
        // Stored coordinates are pixels times distance over 17. The same pixel (40, 30) is
        // therefore stored as 40, 30 at distance 17 and as 80, 60 at distance 34, and the earlier
        // point is not rescaled.
        SetField(d, "edit1016", "34");
        DoubleClick(d, CUserScene::FrontView, 40, 30);
        using Row = std::array<QString, 4>;
        EXPECT_EQ(Rows(d), (std::vector<Row>{{"1", "10", "0", "-20"}, {"2", "40", "30", "0"}, {"3", "80", "60", "0"}}))
            << "a later distance applies to the points placed after it";
        // In this dialog edit1022 shows X, here that of the point placed last. In the assignment
        // dialog the control of the same name holds Z, so check which dialog a name is looked up
        // in.
        EXPECT_EQ(Control<QLineEdit>(d, "edit1022")->text(), "80");
        EXPECT_TRUE(Control<QPushButton>(d, "button1037")->isEnabled());

        // A chosen row's point follows single clicks, and stays chosen.
        d.PointList()->selectRow(1);
        EXPECT_TRUE(d.Scene().IsPointEditing());
        // The top view gives Z = 15 and X = -10 pixels, stored doubled at distance 34 as 30 and
        // -20. Y is not shown in this view, yet it goes from 30 to 60, because its 30 pixels are
        // now taken at the new distance too.
        Click(d, CUserScene::TopView, 15, -10);
        EXPECT_EQ(Rows(d)[1], (Row{"2", "-20", "60", "30"}));
        EXPECT_TRUE(d.Scene().IsPointEditing());

        // A coordinate a preset cannot hold is refused, and the assignment stays open.
        QString refusal;
        {
            // This assignment is created directly rather than through the Edit button, so its
            // outcome can be asked for after accept() and the scene's points are not involved.
            CSourcePositionDlg ask(&d);
            ask.SetValues(2, 0, 60, 30, false);
            Control<QLineEdit>(ask, "edit1178")->setText(QStringLiteral("10000"));
            modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &refusal));
            ask.accept();
            // A refused accept() returns without finishing the dialog, so its result is still not
            // Accepted.
            EXPECT_NE(ask.result(), QDialog::Accepted);
        }
        EXPECT_EQ(refusal, "Please enter an integer between -999 and 9999.");
        // Edit keeps the ball number.
        modal.Expect([](QWidget* w) {
            EXPECT_TRUE(Control<QLineEdit>(*w, "edit1177")->isReadOnly());
            EXPECT_EQ(Control<QLineEdit>(*w, "edit1178")->text(), "-20");
            Control<QLineEdit>(*w, "edit1178")->setText(QStringLiteral("five"));
            Control<QPushButton>(*w, "button1")->click();
        });
        Press(d, 1175);
        EXPECT_EQ(Rows(d)[1], (Row{"2", "0", "60", "30"})) << "text that is not a number counts as 0";

        // Deleting the middle one of three, after asking.
        QString question;
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Yes, &question));
        Press(d, 1037);
        EXPECT_EQ(question, "Do you want to Delete?");
        EXPECT_EQ(Rows(d), (std::vector<Row>{{"1", "10", "0", "-20"}, {"2", "80", "60", "0"}}));
        // The selection is an index from 0 while the list numbers from 1, so index 1 is the row
        // shown as 2, the former third point. No selection is -1, as after Reset below.
        EXPECT_EQ(d.Scene().SelectedPoint(), 1) << "the selection moves to the point that took the place";

        Press(d, 1167);
        EXPECT_TRUE(Rows(d).empty());
        EXPECT_EQ(d.Scene().SelectedPoint(), -1);
        EXPECT_FALSE(Control<QPushButton>(d, "button1037")->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(d, "edit1016")->text(), "17") << "Reset shows the distance it restored";

        // A point is placed first, so that there is something for the switch to fixed mode to
        // remove.
        DoubleClick(d, CUserScene::FrontView, 40, 30);
        Control<QRadioButton>(d, "radio1155")->click();
        EXPECT_TRUE(Rows(d).empty()) << "fixed mode empties the list";
        Moving(d);
        EXPECT_TRUE(Rows(d).empty()) << "and moving mode does not bring it back";
    });
}

TEST_F(UserDialogTest, DraggingRecordsAPathIntoTheList)
{
    Open(MakeSound("mono.wav", 1, 16, 2000));
    RunDialog([&](CUserSoundDlg& d) {
        long long now = 0;
        // The view takes its time from `now`, so recording depends on the steps below and not on
        // how fast the test runs. The time must be advanced before the mouse is moved.
        d.SceneView()->SetClock([&] { return now; });
        Moving(d);
        Control<QPushButton>(d, "buttonDirections")->click();
        EXPECT_TRUE(d.Scene().showDirections);
        // A curve round the head in the front view, a point every 50 ms for a second.
        QTest::mousePress(d.SceneView(), Qt::LeftButton, Qt::NoModifier, At(d, CUserScene::FrontView, -90, 0));
        for (int step = 1; step <= 20; ++step) {
            now = 50 * step;
            // The angle runs over half a circle: step 10 is at X = 0 and the full height of 70,
            // step 20 at X = 90 and height 0. The casts cut off fractions, so tiny rounding errors
            // in the cosine still give 0.
            const double a = 3.14159265 * step / 20;
            QTest::mouseMove(d.SceneView(), At(d, CUserScene::FrontView, static_cast<int>(-90 * std::cos(a)), static_cast<int>(70 * std::sin(a))));
        }
        QTest::mouseRelease(d.SceneView(), Qt::LeftButton, Qt::NoModifier, At(d, CUserScene::FrontView, 90, 0));
        // Twenty moves 50 ms apart, the recording period, give twenty points. Row index 9 holds
        // step 10, so the press at 0 ms left no row of its own.
        ASSERT_EQ(d.Scene().Path().size(), 20u);
        const auto rows = Rows(d);
        ASSERT_EQ(rows.size(), 20u);
        for (size_t i = 0; i < rows.size(); ++i) {
            const UserPoint& p = d.Scene().Path()[i];
            EXPECT_EQ(rows[i], (std::array<QString, 4>{QString::number(i + 1), QString::number(p.x), QString::number(p.y), QString::number(p.z)}));
        }
        EXPECT_EQ(rows[9][1], "0") << "half way the source is above the head";
        EXPECT_EQ(rows[19][1], "90");
        // A picture is written only when the environment variable names a file; no check depends
        // on it.
        if (const char* shot = std::getenv("VELAR_SCENE_SHOT")) {
            // The window as it is on the screen: the scene's frame as it was drawn over the controls.
            QPixmap window = d.grab();
            QPainter painter(&window);
            painter.drawImage(d.SceneView()->mapTo(&d, QPoint()), d.SceneView()->grabFramebuffer());
            // Painting is ended before the pixmap is saved, so that the painter no longer holds
            // it.
            painter.end();
            window.save(QString::fromLocal8Bit(shot));
        }
    });
}

// The file is compared as whole text, so spacing, blank lines and the order of sections are part
// of what must stay the same. It starts with one preset, then a second is added and deleted again.
TEST_F(UserDialogTest, PresetsAreSavedAndReadBackInUsersoundIni)
{
    const std::string ini = settings.File("Usersound.ini");
    {
        // The stream is a temporary, closed at the end of this statement, so the preset is on disk
        // before the dialog opens and reads it.
        std::ofstream(ini) << "[Round]\npoint Count=  2\nPoints=10  0   -20 0   5   34  \n";
    }
    Open(MakeSound("mono.wav", 1, 16, 2000));
    RunDialog([&](CUserSoundDlg& d) {
        Moving(d);
        auto* combo = Control<QComboBox>(d, "combo1028");
        ASSERT_EQ(combo->count(), 1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal that loads the preset is sent by hand.
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        using Row = std::array<QString, 4>;
        EXPECT_EQ(Rows(d), (std::vector<Row>{{"1", "10", "0", "-20"}, {"2", "0", "5", "34"}}));

        DoubleClick(d, CUserScene::FrontView, -7, 74);
        modal.Expect([](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Enter the name of the preset");
            // The leading blanks must not reach the file: the section is expected as [Up].
            w->findChild<QLineEdit*>()->setText(QStringLiteral("  Up"));
            qobject_cast<QDialog*>(w)->accept();
        });
        Press(d, 1179);
        // Each coordinate takes four characters, padded on the right: "-7  74  0   " is the point
        // just placed. This is why values outside -999 to 9999 cannot be stored. The sections are
        // separated by a blank line.
        EXPECT_EQ(ReadText(ini), "[Round]\npoint Count=  2\nPoints=10  0   -20 0   5   34  \n\n[Up]\npoint Count=  3\n"
                                 "Points=10  0   -20 0   5   34  -7  74  0   \n");
        QString question;
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Yes, &question));
        Press(d, 1180);
        EXPECT_EQ(question, "\"Up\"Will you delete the preset?");
        // Deleting removes the section but keeps the blank line that was written before it.
        EXPECT_EQ(ReadText(ini), "[Round]\npoint Count=  2\nPoints=10  0   -20 0   5   34  \n\n");
        EXPECT_EQ(combo->currentText(), "Round") << "the preset before the deleted one is chosen";
        EXPECT_EQ(Rows(d), (std::vector<Row>{{"1", "10", "0", "-20"}, {"2", "0", "5", "34"}})) << "and loaded";
    });
}

// One set is chosen and used, another is refused, and the choice is then followed into the
// settings and the other 3D dialog. The final check there returns the setting to the built-in set.
TEST_F(UserDialogTest, ASofaSetChosenHereRendersAsTheCommandLineToolDoes)
{
    VELAR_NEEDS_TOOL("ncgen");
    SofaLayout layout;
    layout.directions = FewDirections();
    const std::string sofa = files / "mine.sofa";
    ASSERT_EQ(MakeSofaFile(sofa, layout), "");
    // The layout is changed only after the first file was written, so the two files differ just in
    // the number of receivers, and the refusal can have no other cause.
    layout.receivers = 1;
    const std::string one = files / "one.sofa";
    ASSERT_EQ(MakeSofaFile(one, layout), "");

    const std::string path = MakeSound("stereo.wav", 2, 16, 6000);
    CSoundDoc* doc = Open(path);
    QStringList cli;
    QString refusal;
    RunDialog([&](CUserSoundDlg& d) {
        auto* name = Control<QLabel>(d, "staticHrtf");
        EXPECT_EQ(name->text(), "Built-in (MIT KEMAR)");
        ASSERT_TRUE(d.Responses().Choose(QString::fromStdString(sofa)));
        EXPECT_EQ(name->text(), "mine.sofa");
        EXPECT_EQ(d.Responses().Choice().Responses().SampleRate(), 22050) << "resampled to the sound's rate";
        EXPECT_EQ(d.Responses().Choice().Responses().Measured().size(), 10u);
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &refusal));
        // A refused file must not disturb the set already in use, which the name on the label and
        // the later rendering both confirm.
        EXPECT_FALSE(d.Responses().Choose(QString::fromStdString(one)));
        EXPECT_EQ(name->text(), "mine.sofa");
        Moving(d);
        DoubleClick(d, CUserScene::FrontView, 40, 30);
        DoubleClick(d, CUserScene::TopView, -50, 20);
        cli = PathOption(d.Scene()) + QStringList{"--sofa", QString::fromStdString(sofa)};
        Press(d, 1);
    });
    EXPECT_EQ(refusal.toStdString(), one + " has 1 receiver; a set needs two, the left and the right ear. The responses in use stay as they were.");
    EXPECT_EQ(Samples(doc->Sound()), Samples(Cli(path, cli)));
    EXPECT_EQ(kHrirSetFile.Read(), sofa);

    // The other 3D dialog renders with the kept set too.
    Drive<CSystemSoundDlg>([](CSystemSoundDlg& d) {
        EXPECT_EQ(Control<QLabel>(d, "staticHrtf")->text(), "mine.sofa");
        Control<QPushButton>(d, "buttonBuiltIn")->click();
        EXPECT_EQ(Control<QLabel>(d, "staticHrtf")->text(), "Built-in (MIT KEMAR)");
    });
    // The callback for the system dialog was registered just above; this command opens the dialog
    // and runs it.
    Command(ID_3D_SYSTEM_DEFINED);
    // An empty setting stands for the built-in set, so going back to it also clears the kept path.
    EXPECT_EQ(kHrirSetFile.Read(), "");
}

// A set kept from an earlier choice whose file has gone: the dialog says the built-in set is
// used, once, and forgets the file. The dialogs are opened here rather than from the menu, so
// that a message where none belongs is noted instead of standing in the dialog's place.
TEST_F(UserDialogTest, AKeptSofaSetWhoseFileHasGoneIsForgottenForTheBuiltInSet)
{
    const std::string gone = files / "gone.sofa";
    // The path of a file that was never created is stored before any dialog opens, because the
    // dialog looks at the kept set when it comes up.
    kHrirSetFile.Write(gone);
    CSoundDoc* doc = Open(MakeSound("mono.wav", 1, 16, 2000));
    QString shown;
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &shown));
    // One answer is queued for two openings. The first uses it up, so a message at the second has
    // no answer waiting and is caught by the check on unexpected windows below.
    for (int opening : {1, 2}) {
        SCOPED_TRACE(opening);
        CUserSoundDlg dialog(*doc, App().FrameOf(doc)->GetView(), &Frame());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        Settle(); // the message, if any, is shown once the dialog is up
        EXPECT_EQ(Control<QLabel>(dialog, "staticHrtf")->text(), "Built-in (MIT KEMAR)");
        EXPECT_EQ(kHrirSetFile.Read(), "");
        dialog.reject();
    }
    EXPECT_EQ(shown.toStdString(), gone + " cannot be read: No such file or directory. The built-in set is used from now on.");
    EXPECT_TRUE(modal.Unexpected().isEmpty()) << "the second opening said: " << modal.Unexpected().join(" | ").toStdString();
}

// The status line is as high before the first preview as during it: the four views keep their
// size, so a click lands on the same scene coordinates as before.
TEST_F(UserDialogTest, TheFirstPreviewLeavesTheViewsTheirSize)
{
    Open(MakeSound("mono.wav", 1, 16, 22050));
    RunDialog([&](CUserSoundDlg& d) {
        const QSize scene = d.SceneView()->size(), dialog = d.size();
        // The pixel is worked out once and reused for both clicks. Working it out again after the
        // preview would follow a changed view size and hide the very shift this test looks for.
        const QPoint pixel = At(d, CUserScene::FrontView, 40, 30);
        QTest::mouseClick(d.SceneView(), Qt::LeftButton, Qt::NoModifier, pixel);
        const QString x = Control<QLineEdit>(d, "edit1022")->text(), y = Control<QLineEdit>(d, "edit1023")->text();
        Press(d, 1005);
        ASSERT_FALSE(Control<QProgressBar>(d, "progress1221")->isHidden());
        // Pending events are handled first, so that any change of layout caused by showing the
        // progress bar has happened before the sizes are compared.
        Settle();
        EXPECT_EQ(d.SceneView()->size(), scene);
        EXPECT_EQ(d.size(), dialog);
        // The same button stops the running preview, so the second click meets the scene in its
        // ordinary state again.
        Press(d, 1005);
        QTest::mouseClick(d.SceneView(), Qt::LeftButton, Qt::NoModifier, pixel);
        EXPECT_EQ(Control<QLineEdit>(d, "edit1022")->text(), x);
        EXPECT_EQ(Control<QLineEdit>(d, "edit1023")->text(), y);
    });
}

// While the rendering runs, everything else in the dialog is tried from inside the progress
// window's callback. Only its Cancel may have an effect, and cancelling must leave no samples,
// undo record or modified mark behind.
TEST_F(UserDialogTest, CancellingTheProgressWritesNothingAndOnlyCancelAnswers)
{
    CSoundDoc* doc = Open(MakeSound("long.wav", 2, 16, 3 * 22050));
    const std::vector<uint8_t> before = Bytes(doc->Sound());
    RunDialog([&](CUserSoundDlg& d) {
        Click(d, CUserScene::FrontView, 60, 0);
        // Both start at the opposite of what is expected, so the checks fail if the progress
        // window never appears and the callback does not run.
        bool sceneEnabled = true, oneWindow = false;
        // The watch must exist before OK is pressed, because the callback runs while that press is
        // still being handled.
        ProgressWatch tryEverything([&](QWidget* progress) {
            d.reject();
            Press(d, 1);
            Press(d, 1005);
            Press(d, 1167);
            Moving(d);
            sceneEnabled = d.SceneView()->isEnabled();
            oneWindow = VisibleProgressWindows() == 1;
            // Cancel comes last, since it ends the rendering that the attempts above need to be
            // running.
            PressCancel(progress);
        });
        Press(d, 1);
        EXPECT_EQ(tryEverything.Seen(), 1);
        EXPECT_FALSE(sceneEnabled);
        EXPECT_TRUE(oneWindow) << "no second rendering started";
        EXPECT_FALSE(d.Scene().IsMoving()) << "no mode change under the rendering";
        EXPECT_TRUE(d.isVisible()) << "the dialog stays for another try";
        EXPECT_FALSE(d.Applied());
        EXPECT_EQ(Bytes(doc->Sound()), before);
        EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    });
    EXPECT_FALSE(doc->IsModified());
}

// However the dialog and its progress window close, the keyboard is back in the sound's window.
TEST_F(UserDialogTest, FocusComesBackToTheSoundsWindowAfterTheDialogAndItsProgress)
{
    CSoundDoc* doc = Open(MakeSound("focus.wav", 2, 16, 22050));
    ASSERT_NE(doc, nullptr);
    // The sound now has two windows, so it is not enough for the focus to reach the sound: it must
    // reach the window held here.
    Command(ID_WINDOW_NEW);
    CChildFrame* window = Child();
    const struct {
        const char* what;
        std::function<void(UserDialogTest&, CUserSoundDlg&)> close;
    } cases[] = {
        {"OK after a cancelled rendering", [](UserDialogTest&, CUserSoundDlg& d) {
             {
                 // The watch lives only in this inner block. Once it is gone, the second OK is no
                 // longer cancelled and can render to the end and close the dialog.
                 ProgressWatch cancel(PressCancel);
                 Press(d, 1);
             }
             Press(d, 1);
         }},
        {"Cancel after a preview", [](UserDialogTest&, CUserSoundDlg& d) {
             Press(d, 1005);
             Press(d, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunDialog([&](CUserSoundDlg& d) {
            Click(d, CUserScene::FrontView, 60, 0);
            c.close(*this, d);
        });
        EXPECT_TRUE(FocusComesTo(window->GetView())) << FocusWidgetName();
    }
}

// Three ways for a preview to end are tried in turn: running out, a second press of the button,
// and closing the dialog. The status text tells the first two apart.
TEST_F(UserDialogTest, ThePreviewPlaysTheSceneFollowsAndTheStatusSaysHowItEnded)
{
    CSoundDoc* doc = Open(MakeSound("mono.wav", 1, 16, 22050));
    RunDialog([&](CUserSoundDlg& d) {
        auto* button = Control<QPushButton>(d, "button1005");
        auto* status = Control<QLabel>(d, "static1220");
        auto* bar = Control<QProgressBar>(d, "progress1221");
        EXPECT_EQ(status->text(), "Position Your Sound Sources");
        Moving(d);
        DoubleClick(d, CUserScene::FrontView, -60, 40);
        DoubleClick(d, CUserScene::FrontView, 60, 40);
        Press(d, 1005);
        ASSERT_TRUE(doc->Preview().IsPlaying());
        EXPECT_EQ(button->text(), "Stop");
        EXPECT_EQ(status->text(), "");
        EXPECT_FALSE(bar->isHidden());
        EXPECT_TRUE(d.Scene().IsPreviewing());
        EXPECT_TRUE(d.SceneView()->IsAnimating());
        // The test moves the output on by hand and lets the dialog handle events after each block.
        // The limit of 100 blocks makes a preview that does not stop fail the check below instead
        // of hanging the test.
        for (int i = 0; i < 100 && !doc->Preview().IsStopped(); ++i) {
            devices.AdvanceOutput(2048);
            Settle();
        }
        EXPECT_TRUE(doc->Preview().IsStopped());
        EXPECT_EQ(status->text(), "Drag the selected point to a new position");
        EXPECT_EQ(button->text(), "Preview");
        EXPECT_TRUE(bar->isHidden());
        // The scene may go on previewing after the sound has stopped, so its return is waited for,
        // at most 10 seconds, rather than checked at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.Scene().IsPreviewing(); }, 10000)) << "the four views come back";

        Press(d, 1005);
        ASSERT_TRUE(doc->Preview().IsPlaying());
        Press(d, 1005);
        EXPECT_FALSE(doc->Preview().IsPlaying());
        EXPECT_EQ(status->text(), "Select the position of the sound source");

        Press(d, 1005);
        ASSERT_TRUE(doc->Preview().IsPlaying());
        Press(d, 2);
        EXPECT_FALSE(doc->Preview().IsPlaying()) << "closing the dialog stops the preview";
    });
    // The preview belongs to the document and outlives the dialog, so it must not keep pointing at
    // a window that is gone.
    EXPECT_EQ(doc->Preview().GetNotifyWindow(), nullptr);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
} // namespace velar::test
