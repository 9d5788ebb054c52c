// The effect dialogs driven as a user drives them: their controls, read-outs, Reset, OK that
// applies what the settings make, Cancel that changes nothing, and undo that gives the sound
// back exactly.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "document/DocumentSwitches.h"
#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "effects/EffectPreview.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/ui/AudioFixture.h"
#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/dialogs/UpDownControl.h"
#include "ui/effects/DynamicsDialog.h"
#include "ui/effects/DynamicsGraph.h"
#include "ui/effects/EffectCommands.h"
#include "ui/effects/EffectDialog.h"
#include "ui/effects/EqualizerDialog.h"
#include "ui/effects/FlangerDialog.h"
#include "ui/effects/ModulatorDialog.h"
#include "ui/effects/PanpotDialog.h"
#include "ui/effects/ReverbDialog.h"
#include "ui/effects/VolumeDialog.h"
#include "ui/view/SoundView.h"

namespace velar::test {
namespace {

// Looks a child up by object name and widget type together, so a name that belongs to another type
// counts as a miss. A miss records a test failure and returns null, so each caller must name a
// control the dialog really has.
template <class T>
T* Find(QWidget* w, const char* name)
{
    T* child = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Tries a label first and then a line edit, so one check works for read-outs of either kind. It
// calls findChild directly because Find would record a failure when the name is not a label; only
// a name that is neither fails, and then the text is empty.
QString TextOf(QWidget* w, const char* name)
{
    if (auto* label = w->findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
    if (auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->text();
    ADD_FAILURE() << name;
    return {};
}

// QPushButton::click does nothing on a disabled button, as with a real mouse. The test that
// presses buttons during a running effect relies on that.
void Click(QWidget* w, const char* name) { Find<QPushButton>(w, name)->click(); }

/// A scroll bar moved as the arrows move it, one step at a time.
void Step(QScrollBar* bar, int steps)
{
    // The sign of steps picks the direction and its size the number of single-step actions, so
    // -167 sends 167 separate decrements and 0 sends none. Each goes through triggerAction, the
    // path of an arrow press, instead of setting the value at once.
    for (int i = 0; i < std::abs(steps); ++i) bar->triggerAction(steps > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

/// A scroll bar's thumb dragged to a position.
void Drag(QScrollBar* bar, int position)
{
    // Qt emits sliderMoved only while the slider is down, so the press must come before the new
    // position and the release after it. Qt also limits the position to the bar's range.
    bar->setSliderDown(true);
    bar->setSliderPosition(position);
    bar->setSliderDown(false);
}

// Replaces the whole content of a field with real key events, one for each character, so whatever
// the dialog does on each key runs. The focus stays in the field afterwards, so typing alone never
// counts as leaving it.
void Type(QLineEdit* field, const QString& text)
{
    // Focus moves only inside the active window.
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    // With everything selected the first key replaces the old text. Typing "9" and then "0" in two
    // calls therefore leaves "0", not "90".
    field->selectAll();
    QTest::keyClicks(field, text);
}

/// Answers the next message box that opens with OK, noting its text: for boxes that open inside
/// an answer of the modal driver, which does not run again until that answer returns.
class NextBox : public QObject {
public:
    // Polls every 5 ms. A message box runs its own event loop, in which this timer still fires, so
    // the box can be answered while the code that opened it is still waiting.
    NextBox()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // While the effect dialog itself is the active modal widget the cast gives null, and
            // the poll simply waits for the next tick.
            if (!box) return;
            // The text is read before the click, because the click closes the box and its owner
            // may then destroy it.
            text = box->text();
            ++count;
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start(5);
    }
    // Hands over the last message and forgets it. A second Take without a new box in between gives
    // an empty text, so two equal expectations in a row prove that two boxes opened. The count is
    // left alone and covers the object's whole life.
    QString Take()
    {
        const QString t = text;
        text.clear();
        return t;
    }
    QString text;
    int count = 0;

private:
    QTimer m_timer;
};

// One row for each effect, shared by the tests below. The settings in expected must be exactly
// those that set leaves when it starts from the opening state; a change to one needs the same
// change to the other and to check.
struct DialogCase {
    const char* name;
    int command;
    std::function<void(QWidget*)> set;         // moves the controls
    std::function<void(QWidget*)> check;       // the read-outs after the moves
    std::function<EffectFactory()> expected;   // what the moves make
    std::function<void(QWidget*)> checkOpening; // the read-outs as the dialog opens (and after Reset)
};

std::vector<DialogCase> Cases()
{
    // The volume slider runs against its read-out: shown = 300 - value. Value 140 therefore shows
    // 160, and the opening value 200 shows 100.
    return {
        {"volume", ID_EFFECT_VOLUME, [](QWidget* d) { Find<QSlider>(d, "slider1188")->setValue(300 - 160); },
         [](QWidget* d) { EXPECT_EQ(TextOf(d, "static1210"), "160 "); }, [] { return FactoryOf(CVolumeParams{160}); },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "static1210"), "100 ");
             EXPECT_EQ(Find<QSlider>(d, "slider1188")->value(), 200);
             EXPECT_FALSE(Find<QProgressBar>(d, "progress1238")->isVisible());
         }},
        {"panpot crossfade", ID_EFFECT_PANPOT,
         [](QWidget* d) {
             Find<QRadioButton>(d, "radio1238")->click();
             // The bar counts in tenths: the drag to -800 and five single steps down give -805,
             // which reads "Left : 80.50". Using both kinds of move in one case proves that they
             // add up.
             Drag(Find<QScrollBar>(d, "scrollbar1232"), -800);
             Step(Find<QScrollBar>(d, "scrollbar1232"), -5);
             Drag(Find<QScrollBar>(d, "scrollbar1233"), 1000);
             Find<QCheckBox>(d, "check1246")->setChecked(true);
         },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "static1234"), "Left : 80.50");
             EXPECT_EQ(TextOf(d, "static1235"), "Right : 100.00");
             // Crossfade uses the other two bars only, so this one is disabled and its setting
             // stays 0 in the expected parameters.
             EXPECT_FALSE(Find<QScrollBar>(d, "scrollbar1231")->isEnabled());
         },
         [] { return FactoryOf(CPanpotParams{CPanpotParams::Crossfade, 0, -805, 1000, true}); },
         [](QWidget* d) {
             for (const char* r : {"static1240", "static1234", "static1235"}) EXPECT_EQ(TextOf(d, r), "Center");
             EXPECT_FALSE(Find<QLabel>(d, "static1242")->isVisible());
         }},
        {"reverb", ID_EFFECT_REVERB,
         [](QWidget* d) {
             Drag(Find<QScrollBar>(d, "scrollbar1256"), 120);
             Drag(Find<QScrollBar>(d, "scrollbar1257"), 2400);
             // This bar opens at 500, shown as 50; 167 steps down leave 333, shown as 33.3. The
             // drag to 655 on the next bar reads 65.5 in the same way.
             Step(Find<QScrollBar>(d, "scrollbar1261"), -167);
             Drag(Find<QScrollBar>(d, "scrollbar1262"), 655);
             // The field opens at 1, so three steps up give the 4 that is checked below.
             for (int i = 0; i < 3; ++i) Find<CUpDownControl>(d, "spin1266")->Step(1);
         },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "static1267"), "120");
             EXPECT_EQ(TextOf(d, "static1269"), "33.3");
             EXPECT_EQ(TextOf(d, "static1270"), "65.5");
             EXPECT_EQ(TextOf(d, "edit1191"), "4") << "the field follows the arrows";
         },
         [] { return FactoryOf(CReverbParams{120, 2400, 333, 655, 4}); },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "static1267"), "0");
             EXPECT_EQ(TextOf(d, "static1269"), "50");
             EXPECT_EQ(TextOf(d, "edit1191"), "1");
         }},
        {"flanger", ID_EFFECT_FLANGER,
         [](QWidget* d) {
             // Both sliders hold tenths, so 63 reads 6.3 and 25 reads 2.5, while the parameters
             // take the raw slider values.
             Find<QSlider>(d, "slider1187")->setValue(63);
             Find<QSlider>(d, "slider1188")->setValue(25);
         },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "static1203"), "6.3");
             EXPECT_EQ(TextOf(d, "static1204"), "2.5");
         },
         [] { return FactoryOf(CFlangerParams{63, 25}); }, [](QWidget* d) { EXPECT_EQ(TextOf(d, "static1203"), "0.0"); }},
        {"modulator", ID_EFFECT_MODULATOR,
         [](QWidget* d) {
             // The bar holds tenths, but a whole result is shown without decimals: 250 reads "25"
             // where 33 reads "3.3".
             Drag(Find<QScrollBar>(d, "scrollbar1221"), 250);
             Type(Find<QLineEdit>(d, "edit1224"), "12");
             Type(Find<QLineEdit>(d, "edit1225"), "-80");
             Drag(Find<QScrollBar>(d, "scrollbar1222"), 33);
             Find<CUpDownControl>(d, "spin1232")->Step(-1);
         },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "edit1226"), "25");
             EXPECT_EQ(TextOf(d, "edit1233"), "3.3");
             EXPECT_EQ(Find<CUpDownControl>(d, "spin1227")->Position(), 12) << "the arrows follow the field";
             EXPECT_EQ(TextOf(d, "edit1231"), "99");
         },
         [] {
             CModulatorParams p;
             // The order is that of the controls: 250 dragged, 12 and -80 typed; then 33 dragged,
             // 0 left untouched, and 99 from one step down.
             p.oscillators = {CModulatorOscillator{250, 12, -80}, CModulatorOscillator{33, 0, 99}};
             return FactoryOf(p);
         },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "edit1226"), "0");
             EXPECT_EQ(TextOf(d, "edit1225"), "100");
             EXPECT_EQ(TextOf(d, "edit1229"), "0");
         }},
        {"dynamics", ID_EFFECT_DYNAMICS,
         [](QWidget* d) {
             // The qualified name is needed: the scroll bar Drag of this unnamed namespace hides
             // the one in velar::test from plain lookup.
             auto* graph = Find<CDynamicsGraph>(d, "static1250");
             velar::test::Drag(graph, {125, 125}, {{100, 140}, {65, 150}});
             velar::test::Drag(graph, {241, 6}, {{241, 60}, {241, 120}});
         },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "edit1193"), "25.00");
             EXPECT_EQ(TextOf(d, "edit1192"), " 1.58");
             EXPECT_EQ(TextOf(d, "edit1191"), " 0.17");
         },
         [] {
             // Only the first and last point of each drag are tracked here, while the dialog also
             // sees the points between, such as (100, 140). The case thus requires that a drag's
             // result depends on where it was grabbed and where it ended, not on the way.
             CDynamicsCurve curve;
             curve.Track(125, 125);
             curve.Track(65, 150);
             curve.Track(241, 6);
             curve.Track(241, 120);
             return FactoryOf(curve.Params());
         },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "edit1193"), "50.00");
             EXPECT_EQ(TextOf(d, "edit1191"), " 1.00");
         }},
        {"equalizer", ID_EFFECT_EQUALIZER,
         [](QWidget* d) {
             // The equalizer sliders hold tenths with the sign turned round: -400 reads 40.0 and
             // 123 reads -12.3. The expected parameters keep the raw slider values in the order of
             // the slider names, so slider1190 is the fourth entry.
             Find<QSlider>(d, "slider1190")->setValue(-400);
             Find<QSlider>(d, "slider1187")->setValue(123);
             Find<QSlider>(d, "slider1193")->setValue(400);
         },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "static1199"), "40.0");
             EXPECT_EQ(TextOf(d, "static1202"), "-12.3");
             EXPECT_EQ(TextOf(d, "static1196"), "-40.0");
         },
         [] { return FactoryOf(CEqualizerParams{{123, 0, 0, -400, 0, 0, 400}}); },
         [](QWidget* d) {
             EXPECT_EQ(TextOf(d, "static1199"), "0.0");
             EXPECT_EQ(TextOf(d, "static1228"), "60Hz");
             EXPECT_EQ(TextOf(d, "static1234"), "15kHz");
         }},
    };
}

// Opens one sound with a fixed selection and keeps a copy from before any effect. Tests compute
// the expected result from that copy and compare it, or the copy itself, with the live sound byte
// by byte.
class EffectDialogsTest : public EditorTest {
protected:
    /// The editor on a stereo sound with frames 1500 … 6500 selected.
    CSoundDoc& Open()
    {
        // The switch is set before the editor starts, since the tests count undo steps and take
        // them back.
        kKeepUndoSteps.Write(1);
        const std::string path = files / "effects.wav";
        // The factor c+1 makes the two channels differ, so a mix-up between them shows. The
        // samples stay between -11000 and 11000: up to 9000 from the sine and up to 2000 from the
        // term added to it.
        WriteWav(path, 2, 44100, 8000, "int(9000*math.sin(f*0.013*(c+1)) + (f*7919 % 4001) - 2000)");
        Start({QString::fromStdString(path)});
        // The selection covers 6500 - 1500 = 5000 frames, the start and count the tests pass to
        // Applied. Frames are left on both sides of it, so an effect that writes outside the
        // selection fails the comparison.
        Child()->GetView()->SetSelection(1500, 6500);
        CSoundDoc& doc = Child()->GetDocument();
        original = std::make_unique<CWaveBuffer>(doc.Sound());
        return doc;
    }
    static bool Same(const CWaveBuffer& a, const CWaveBuffer& b)
    {
        // The sizes are compared first, so memcmp never reads past the shorter buffer. Only the
        // sample bytes count here, not the format or the markers.
        return a.GetDataSize() == b.GetDataSize() && std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetDataSize())) == 0;
    }
    std::unique_ptr<CWaveBuffer> original;
};

// From a second window on the sound (Window > New Window), which has a selection of its own
// while the first has none: what is changed is the second window's selection.
TEST_F(EffectDialogsTest, OkAppliesWhatTheControlsSetAndUndoGivesTheSoundBack)
{
    CSoundDoc& doc = Open();
    CChildFrame* first = Child();
    Command(ID_WINDOW_NEW);
    ASSERT_NE(Child(), first);
    first->GetView()->SetSelection(0, 0);
    Child()->GetView()->SetSelection(1500, 6500);
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The answer is registered before the command, because Command does not return until the
        // dialog has closed.
        modal.Expect([&](QWidget* d) {
            c.checkOpening(d);
            c.set(d);
            c.check(d);
            Click(d, "button1");
        });
        Command(c.command);
        // The expected sound is computed from the untouched copy, so it does not depend on earlier
        // cases.
        EXPECT_TRUE(Same(doc.Sound(), *Applied(*original, c.expected(), 1500, 5000)));
        EXPECT_TRUE(doc.IsModified());
        // This is an assertion that ends the test, because the next line uses the record. Records
        // are numbered from 1.
        ASSERT_EQ(doc.Undo().GetRecordCount(), 1);
        EXPECT_EQ(doc.Undo().GetRecord(1)->GetLabel(), "Copy Sample");
        Command(ID_EDIT_UNDO);
        EXPECT_TRUE(Same(doc.Sound(), *original)) << "undo restores the sound exactly";
        // Clearing the steps and the modified flag lets the next case prove its own single step
        // and its own change.
        doc.Undo().Clear();
        doc.SetSoundModified(false);
    }
}

TEST_F(EffectDialogsTest, ResetGoesBackToTheOpeningSettingsAndCancelChangesNothing)
{
    CSoundDoc& doc = Open();
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        modal.Expect([&](QWidget* d) {
            c.set(d);
            // Three of the dialogs name their Reset button button1213, the others button3. A new
            // dialog has to be put on the right side of this test.
            Find<QPushButton>(d, qobject_cast<CFlangerDlg*>(d) || qobject_cast<CVolumeDlg*>(d) || qobject_cast<CGraphicEqDlg*>(d) ? "button1213" : "button3")
                ->click();
            c.checkOpening(d);
            // The controls are moved again after Reset, so that Cancel has changed settings to
            // throw away. Straight after Reset there would be little for it to discard.
            c.set(d);
            Click(d, "button2");
        });
        Command(c.command);
        EXPECT_TRUE(Same(doc.Sound(), *original));
        EXPECT_EQ(doc.Undo().GetRecordCount(), 0);
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(EffectDialogsTest, FieldsAreCheckedWhenLeftOrOnOkNeverWhileTyping)
{
    CSoundDoc& doc = Open();
    modal.Expect([&](QWidget* d) {
        NextBox box;
        auto* field = Find<QLineEdit>(d, "edit1191");
        // Both 9 and 0 lie outside 1 to 6, so the field holds a wrong value after each key and a
        // check made while typing would show up in the count.
        Type(field, "9");
        Type(field, "0");
        EXPECT_EQ(box.count, 0) << "no message while typing";
        // Leaving the field: the standard range message; then the field has the focus again.
        Find<QPushButton>(d, "PreviewButton")->setFocus();
        EXPECT_EQ(box.Take(), "Please enter an integer between 1 and 6.");
        // The event loop gets its turn before the focus is read. The count of 1 below then shows
        // that giving the focus back did not raise the message a second time.
        Settle();
        EXPECT_EQ(d->focusWidget(), field) << "the field has the focus again";
        EXPECT_EQ(box.count, 1);
        // OK with the value still out of range keeps the dialog open.
        Click(d, "button1");
        EXPECT_EQ(box.Take(), "Please enter an integer between 1 and 6.");
        EXPECT_TRUE(d->isVisible());
        Type(field, "2");
        Click(d, "button1");
    });
    Command(ID_EFFECT_REVERB);
    // All values but the last are the opening ones, so the refused 9 and 0 must have left no trace
    // in what OK applied.
    EXPECT_TRUE(Same(doc.Sound(), *Applied(*original, FactoryOf(CReverbParams{0, 0, 500, 500, 2}), 1500, 5000)));

    // The modulator's second amplitude is checked like the first.
    modal.Expect([&](QWidget* d) {
        NextBox box;
        // 301 is the first whole number above the limit, so the check also pins the edge of the
        // range.
        Type(Find<QLineEdit>(d, "edit1231"), "301");
        Click(d, "button1");
        EXPECT_EQ(box.Take(), "Please enter a number between -300 and 300.");
        Click(d, "button2");
    });
    Command(ID_EFFECT_MODULATOR);
}

TEST_F(EffectDialogsTest, ScrollBarsMoveByStepsAndDragsButNotByPages)
{
    Open();
    modal.Expect([&](QWidget* d) {
        auto* bar = Find<QScrollBar>(d, "scrollbar1231");
        // Neither the page action nor the jump to the maximum may move the bar: value and read-out
        // both stay at the centre.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(TextOf(d, "static1240"), "Center");
        Step(bar, -5);
        EXPECT_EQ(TextOf(d, "static1240"), "Left :  0.50");
        EXPECT_TRUE(Find<QLabel>(d, "static1242")->isVisible());
        // Ten steps from -5 cross the centre and end at +5, which reads 0.50 on the right.
        Step(bar, 10);
        EXPECT_EQ(TextOf(d, "static1240"), "Right : 0.50");
        Click(d, "button2");
    });
    Command(ID_EFFECT_PANPOT);
}

TEST_F(EffectDialogsTest, SliderKeysMoveTowardWhereTheSliderShowsMore)
{
    // Up and PageUp raise what the slider shows and Down and PageDown lower it; Home goes to
    // the top (or left) end and End to the bottom (or right) end, as the slider is drawn: the
    // vertical ones have their largest value at the top, the horizontal ones at the right.
    using After = std::pair<Qt::Key, const char*>;
    // The keys of a case are pressed one after another in the same dialog, so each expected text
    // builds on the one before. Reordering or removing a key changes all the relative steps after
    // it.
    struct Case {
        int command;
        QString slider, readout;
        std::vector<After> keys;
    };
    // An arrow is worth 0.1 and a page 1.0. From 1.0, one PageDown gives 0.0 and the next -1.0,
    // which takes the slider through zero.
    const std::vector<After> gain = {{Qt::Key_Up, "0.1"},         {Qt::Key_Down, "0.0"},      {Qt::Key_PageUp, "1.0"},
                                     {Qt::Key_PageDown, "0.0"},   {Qt::Key_PageDown, "-1.0"}, {Qt::Key_Home, "40.0"},
                                     {Qt::Key_End, "-40.0"}};
    std::vector<Case> cases = {
        {ID_EFFECT_VOLUME, "slider1188", "static1210",
         {{Qt::Key_Up, "101 "}, {Qt::Key_Down, "100 "}, {Qt::Key_PageUp, "110 "}, {Qt::Key_PageDown, "100 "}, {Qt::Key_PageDown, "90 "},
          {Qt::Key_Home, "300 "}, {Qt::Key_End, "0 "}}},
        {ID_EFFECT_FLANGER, "slider1187", "static1203",
         {{Qt::Key_Up, "0.1"}, {Qt::Key_PageUp, "1.1"}, {Qt::Key_Down, "1.0"}, {Qt::Key_PageDown, "0.0"}, {Qt::Key_End, "15.0"},
          {Qt::Key_Home, "0.0"}}},
    };
    // Slider names count up while read-out names count down: k = 0 pairs slider1187 with
    // static1202, and k = 3 pairs slider1190 with static1199.
    for (int k = 0; k < CEqualizerParams::kBands; ++k)
        cases.push_back({ID_EFFECT_EQUALIZER, QStringLiteral("slider%1").arg(1187 + k), QStringLiteral("static%1").arg(1202 - k), gain});
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider.toStdString());
        modal.Expect([&](QWidget* d) {
            auto* slider = d->findChild<QSlider*>(c.slider);
            ASSERT_NE(slider, nullptr);
            for (const auto& [key, shown] : c.keys) {
                QTest::keyClick(slider, key);
                EXPECT_EQ(TextOf(d, c.readout.toLatin1().constData()).toStdString(), shown) << QKeySequence(key).toString().toStdString();
            }
            Click(d, "button2");
        });
        Command(c.command);
        // The key checks sit inside the answer, so if no dialog opened they would be skipped
        // without a failure. This makes sure that the answer ran.
        EXPECT_TRUE(modal.AllAnswered());
    }
}

TEST_F(EffectDialogsTest, PlaybackReportsMoveTheHiddenBarAndEndWithTheSelectCaption)
{
    CSoundDoc& doc = Open();
    struct Case {
        int command;
        const char* caption;
        const char* bar;
        const char* percent;
        const char* select;
    };
    for (const Case& c : {Case{ID_EFFECT_VOLUME, "static1217", "progress1238", "static1239", "Select Volume "},
                          Case{ID_EFFECT_FLANGER, "static1244", "progress1242", "static1243", "Select Delay Factor"},
                          Case{ID_EFFECT_EQUALIZER, "static1219", "progress1240", "static1241", "Select Tab Number or Delay Time"}}) {
        modal.Expect([&](QWidget* d) {
            // The dialog hears the sound's reports while it is open.
            ASSERT_EQ(doc.Sound().GetNotifyWindow(), dynamic_cast<IPlayNotify*>(d));
            ASSERT_EQ(doc.Preview().GetNotifyWindow(), dynamic_cast<IPlayNotify*>(d));
            // The report is delivered by hand, without any playback. 1357 is exactly half of 2714,
            // hence 50 on the bar and " 50%" in the label.
            doc.Sound().GetNotifyWindow()->OnPlayPosition(1357, 2714);
            EXPECT_EQ(Find<QProgressBar>(d, c.bar)->value(), 50);
            EXPECT_EQ(TextOf(d, c.percent), " 50%");
            EXPECT_FALSE(Find<QProgressBar>(d, c.bar)->isVisible());
            // A position equal to the end counts as finished: the caption changes to the Select
            // text and the bar goes back to 0.
            doc.Sound().GetNotifyWindow()->OnPlayPosition(2714, 2714);
            EXPECT_EQ(TextOf(d, c.caption), c.select);
            EXPECT_EQ(Find<QProgressBar>(d, c.bar)->value(), 0);
            Click(d, "button2");
        });
        Command(c.command);
        // Closing must take the dialog off the sound, or later reports would go to a dialog that
        // no longer exists.
        EXPECT_EQ(doc.Sound().GetNotifyWindow(), nullptr);
    }
}

TEST_F(EffectDialogsTest, PanpotOnAMonoSoundAndEffectsOnAnEmptySoundSaySoWithoutADialog)
{
    kKeepUndoSteps.Write(1);
    const std::string mono = files / "mono.wav", empty = files / "empty.wav";
    WriteWav(mono, 1, 48000, 3000, "f % 300");
    WriteWav(empty, 2, 22050, 0, "0");
    Start({QString::fromStdString(mono)});
    QString message;
    modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &message));
    Command(ID_EFFECT_PANPOT);
    EXPECT_EQ(message, "Can not use Panpot/Crossfade in Mono File.");
    EXPECT_EQ(Child()->GetDocument().Undo().GetRecordCount(), 0);
    // At 48 kHz the band labels move with the rate.
    modal.Expect([&](QWidget* d) {
        // The label scales with the sample rate: the 60Hz shown at 44100 becomes 60 * 48000 /
        // 44100 = 65.3, shown as 65Hz.
        EXPECT_EQ(TextOf(d, "static1228"), "65Hz");
        EXPECT_EQ(TextOf(d, "static1231"), "1.1kHz");
        Click(d, "button2");
    });
    Command(ID_EFFECT_EQUALIZER);

    Restart({QString::fromStdString(empty)});
    for (int id : {ID_EFFECT_VOLUME, ID_EFFECT_REVERB, ID_EFFECT_DYNAMICS}) {
        // The message is emptied before each command, so an answer left from the previous effect
        // cannot satisfy the check.
        message.clear();
        modal.Expect(ModalDriver::PressAndRecord(QMessageBox::Ok, &message));
        Command(id);
        EXPECT_EQ(message, "The sound has no samples to change.") << id;
    }
}

// Two windows on one sound (Window > New Window), each with its own selection. An effect run
// from the second window changes that window's selection, once, whatever is pressed in its
// dialog while it runs: a second OK or Enter does not join the edit, Cancel and Esc do not close
// the dialog under it, Preview does not start.
TEST_F(EffectDialogsTest, AnEffectChangesItsWindowsSelectionOnceWhateverIsPressedWhileItRuns)
{
    kKeepUndoSteps.Write(1);
    const std::string path = files / "long.wav";
    // The sound is long so that the effect works through several blocks and the event loop turns
    // between them. With a short one the presses might come only after the run, which the
    // assertion on pressed reports.
    WriteWav(path, 2, 44100, 400000, "int(9000*math.sin(f*0.013*(c+1)) + (f*7919 % 4001) - 2000)");
    Start({QString::fromStdString(path)});
    CChildFrame* first = Child();
    Command(ID_WINDOW_NEW);
    CChildFrame* second = Child();
    ASSERT_NE(second, first);
    CSoundDoc& doc = second->GetDocument();
    // This test does not go through Open, so it takes its own copy to compute the expected result
    // from.
    const CWaveBuffer before(doc.Sound());
    second->GetView()->SetSelection(30000, 370000);
    ASSERT_FALSE(first->GetView()->HasSelection());

    NextBox box; // a message inside the run would wait for an answer
    // Filled in while the effect runs and checked after the command returns. The starting values
    // of pressed, enabled and open are the failing ones, so a callback that never ran cannot pass
    // for a good result.
    struct {
        bool pressed = false, enabled = true, previewing = false, open = false;
        int progress = 0;
    } during;
    modal.Expect([&](QWidget* d) {
        auto* dialog = qobject_cast<CEffectDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        Find<QSlider>(d, "slider1187")->setValue(63);
        Find<QSlider>(d, "slider1188")->setValue(25);
        // The event loop turns first inside the run, between two of its blocks.
        QTimer::singleShot(0, d, [&during, d, dialog] {
            during.pressed = true;
            during.enabled = d->isEnabled() && Find<QPushButton>(d, "button1")->isEnabled();
            during.progress = VisibleProgressWindows();
            Click(d, "button1");
            QTest::keyClick(d, Qt::Key_Return);
            Click(d, "PreviewButton");
            during.previewing = dialog->IsPreviewing();
            Click(d, "button2");
            QTest::keyClick(d, Qt::Key_Escape);
            during.open = d->isVisible();
        });
        Click(d, "button1");
    });
    Command(ID_EFFECT_FLANGER);
    ASSERT_TRUE(during.pressed) << "the effect ended before the event loop turned";
    EXPECT_EQ(during.progress, 1);
    EXPECT_FALSE(during.enabled) << "the dialog stands disabled while it applies";
    EXPECT_FALSE(during.previewing);
    EXPECT_TRUE(during.open) << "Cancel and Esc do not close the dialog under the run";
    // The length is 370000 - 30000 = 340000 frames. A second OK that got through would run the
    // flanger over its own output and give other bytes.
    EXPECT_TRUE(Same(doc.Sound(), *Applied(before, FactoryOf(CFlangerParams{63, 25}), 30000, 340000)))
        << "one application over the second window's selection";
    EXPECT_EQ(doc.Undo().GetRecordCount(), 1);
    EXPECT_EQ(box.count, 0) << box.text.toStdString();
}

// The progress window's Cancel stops reverberation, flanger and equalizer, which then leave the
// sound and every step of a full undo store as they were; the other effects do not look at it.
TEST_F(EffectDialogsTest, TheProgressCancelStopsTheEffectsThatHearItAndCostsNoUndoStep)
{
    CSoundDoc& doc = Open();
    // Fills the undo store to its depth. Each pass ends its own edit scope at the closing brace,
    // so it leaves one step, and each writes a different frame and value.
    for (int i = 0; i < CUndoManager::kDocumentDepth; ++i) {
        CEditScope edit(doc, kCopySampleLabel, 0, 100);
        edit.Sound().SetSample(0, i, 1000 + i);
        edit.SamplesWritten(i);
    }
    ASSERT_EQ(doc.Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const bool hearsCancel = name == "reverb" || name == "flanger" || name == "equalizer";
        const CWaveBuffer before(doc.Sound());
        // The oldest step is remembered by address. In a full store a new step costs the oldest
        // one, so the same address afterwards shows that none was pushed out.
        const CUndoCommand* oldest = doc.Undo().GetRecord(1);
        ProgressWatch cancel(PressCancel);
        modal.Expect([&](QWidget* d) {
            c.set(d);
            Click(d, "button1");
        });
        Command(c.command);
        // A progress window must appear for every effect, including those that ignore its Cancel;
        // otherwise the case would prove nothing about cancelling.
        EXPECT_GE(cancel.Seen(), 1);
        EXPECT_EQ(doc.Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
        if (hearsCancel) {
            EXPECT_TRUE(Same(doc.Sound(), before));
            EXPECT_EQ(doc.Undo().GetRecord(1), oldest) << "the oldest step stays";
        } else {
            // The comparison starts from the sound as it was before this case, not from the opened
            // one, because the effects that ignore Cancel are not undone and their changes add up
            // from case to case.
            EXPECT_TRUE(Same(doc.Sound(), *Applied(before, c.expected(), 1500, 5000)));
        }
    }
}

// After every effect dialog, and after the progress window of the effects applied, the keyboard
// is back in the window the command came from: its view has the focus.
TEST_F(EffectDialogsTest, FocusComesBackToTheSoundsViewAfterEveryDialogAndProgressWindow)
{
    Open();
    // A second window is opened so that focus returning to the sound's first window would be
    // noticed.
    Command(ID_WINDOW_NEW);
    CChildFrame* window = Child();
    for (const DialogCase& c : Cases())
        for (const char* button : {"button1", "button2"}) {
            SCOPED_TRACE(std::string(c.name) + " closed with " + button);
            modal.Expect([&](QWidget* d) { Click(d, button); });
            Command(c.command);
            EXPECT_TRUE(FocusComesTo(window->GetView())) << FocusWidgetName();
        }
}

// Every dialog's Preview on the virtual device: it plays through the effect while the controls
// move, and closing the dialog ends it with the sound as it was.
class EffectPreviewWindowsTest : public VirtualAudioTest {};

TEST_F(EffectPreviewWindowsTest, EveryDialogPreviewsUntilItClosesAndNeverChangesTheSound)
{
    kKeepUndoSteps.Write(1);
    Start();
    CSoundDoc* doc = OpenPattern("preview", 2, 16, 44100, 30000);
    ASSERT_NE(doc, nullptr);
    const CWaveBuffer original(doc->Sound());
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        modal.Expect([&](QWidget* d) {
            Click(d, "PreviewButton");
            EXPECT_TRUE(doc->Sound().IsPlaying());
            // The preview works as the sound's refill processor, so what is played can differ
            // while the stored samples stay as they are.
            EXPECT_NE(doc->Sound().GetRefillProcessor(), nullptr);
            // Playback loops, so it does not run out while the controls are moved and the test
            // waits.
            EXPECT_TRUE(doc->Sound().IsLooping());
            Advance(4096);
            c.set(d);
            Advance(4096);
            EXPECT_TRUE(doc->Sound().IsPlaying()) << "a change does not stop it";
            Settle();
            // Real time passes here so that timers in the dialog can fire; the button must still
            // offer Stop afterwards.
            QTest::qWait(150);
            EXPECT_EQ(Find<QPushButton>(d, "PreviewButton")->text(), "Stop");
            Click(d, "button2");
        });
        Command(c.command);
        EXPECT_TRUE(doc->Sound().IsStopped());
        // The processor must be gone once the dialog has closed, or the next ordinary playback
        // would still run through the effect.
        EXPECT_EQ(doc->Sound().GetRefillProcessor(), nullptr);
        EXPECT_EQ(0, std::memcmp(doc->Sound().GetData(), original.GetData(), static_cast<size_t>(original.GetDataSize())));
        EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
        EXPECT_FALSE(doc->IsModified());
    }
}

// The preview plays the selection of the window the command came from, not the first window's.
TEST_F(EffectPreviewWindowsTest, ThePreviewPlaysTheSelectionOfTheWindowItRunsFrom)
{
    Start();
    CSoundDoc* doc = OpenPattern("two windows", 2, 16, 44100, 30000);
    ASSERT_NE(doc, nullptr);
    // The two windows get selections that do not overlap, so a preview that took its range from
    // the wrong window cannot match by chance.
    View(doc)->SetSelection(100, 200);
    Command(ID_WINDOW_NEW);
    ASSERT_NE(Child()->GetView(), View(doc));
    Child()->GetView()->SetSelection(5000, 9000);
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        modal.Expect([&](QWidget* d) {
            Click(d, "PreviewButton");
            // The sound holds its processor through a general interface. The cast both proves that
            // it is the effect preview and gives access to its range.
            const auto* preview = dynamic_cast<const CEffectPreview*>(doc->Sound().GetRefillProcessor());
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->StartFrame(), 5000);
            EXPECT_EQ(preview->EndFrame(), 9000);
            Click(d, "button2");
        });
        Command(c.command);
    }
}

} // namespace
} // namespace velar::test
