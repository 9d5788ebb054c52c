// The play meter as the user sees it: each meter rendered to an image at the levels that
// matter, the strip a new level repaints, the bar's two layouts, the scale and label commands
// with what they store, the context menu, and the set-up from the sound and the view.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <fstream>
#include <gtest/gtest.h>

#include "audio/LevelMeterModel.h"
#include "tests/ui/AudioFixture.h"
#include "ui/transport/LevelMeter.h"
#include "ui/transport/PlayMeterBar.h"

namespace velar::test {
namespace {

constexpr QRgb kBlack = 0xFF000000u;

/// How many rows (vertical meter) or columns (horizontal) of the inner area the bar covers,
/// counted along the middle line of the meter.
int Filled(const QImage& image)
{
    const bool vertical = image.height() > image.width();
    const int length = vertical ? image.height() - 2 : image.width() - 2;
    int filled = 0;
    for (int i = 0; i < length; ++i) {
        const QRgb p = vertical ? image.pixel(image.width() / 2, 1 + i) : image.pixel(1 + i, image.height() / 2);
        if (p != kBlack) ++filled;
    }
    return filled;
}

struct LevelCase {
    const char* name;
    int width, height;
    int type;
    int fullScalePlusOne;
    int peak;
    int filled; ///< of 300 inner pixels
};

class LevelMeterImage : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelMeterImage, TheBarReachesItsLevel)
{
    const LevelCase& c = GetParam();
    CLevelMeter meter(CPlayMeterBar::kLeftMeterId, "left", nullptr);
    meter.resize(c.width, c.height);
    meter.ShowLabels(0);
    meter.SetType(c.type);
    meter.SetReference(c.fullScalePlusOne);
    meter.SetLevel(c.peak);
    const QImage image = meter.Render();
    EXPECT_EQ(Filled(image), c.filled) << c.name;
    if (c.filled > 0) {
        // The bar is cut from the colour scale so that each colour stays at its level: the
        // bottom of a vertical bar is the scale's bottom colour.
        const bool vertical = c.height > c.width;
        const QRgb bottom = vertical ? image.pixel(c.width / 2, c.height - 2) : image.pixel(1, c.height / 2);
        const QRgb scaleBottom = CLevelMeter::BarPicture().pixel(30, vertical ? 299 : 150);
        EXPECT_NEAR(qGreen(bottom), qGreen(scaleBottom), 40) << c.name;
        EXPECT_NEAR(qRed(bottom), qRed(scaleBottom), 40) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlayMeter, LevelMeterImage,
    ::testing::Values(
        // 0 dB is also the state before any level came: it is drawn empty.
        LevelCase{"full scale on -30 dB", 24, 302, kMeter30dB, 65536, 32768, 0},
        // 16384 is 6.02 dB below full scale: 80 % of the -30 dB meter.
        LevelCase{"half scale on -30 dB", 24, 302, kMeter30dB, 65536, 16384, 240},
        LevelCase{"half scale on -60 dB", 24, 302, kMeter60dB, 65536, 16384, 270},
        LevelCase{"-30 dB on -90 dB", 24, 302, kMeter90dB, 65536, 1036, 200},
        LevelCase{"silence on -60 dB", 24, 302, kMeter60dB, 65536, 0, 0},
        LevelCase{"below the floor", 24, 302, kMeter30dB, 65536, 10, 0},
        // On the absolute scale an 8-bit peak of 64 fills half of the meter.
        LevelCase{"8-bit 64 absolute", 24, 302, kMeterAbsolute, 256, 64, 150},
        LevelCase{"8-bit 128 absolute", 24, 302, kMeterAbsolute, 256, 128, 300},
        LevelCase{"16-bit half absolute, lying", 302, 24, kMeterAbsolute, 65536, 16384, 150},
        LevelCase{"16-bit half on -30 dB, lying", 302, 24, kMeter30dB, 65536, 16384, 240}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(LevelMeterRepaint, ANewLevelRepaintsOnlyTheStripBetweenTheOldAndTheNewEnd)
{
    CLevelMeter meter(CPlayMeterBar::kLeftMeterId, "left", nullptr);
    meter.resize(24, 302);
    meter.SetType(kMeterAbsolute);
    meter.SetReference(65536);
    struct Step {
        int peak;
        QRect strip;
    };
    // Inner rows 1 … 300; the bar of value v ends at row 301 − v × 300 ÷ 32768.
    const Step steps[] = {
        {16384, QRect(QPoint(1, 151), QPoint(22, 300))},
        {24576, QRect(QPoint(1, 76), QPoint(22, 150))},
        {24576, QRect()},
        {8192, QRect(QPoint(1, 76), QPoint(22, 225))},
        {0, QRect(QPoint(1, 226), QPoint(22, 300))},
    };
    for (const Step& s : steps) {
        meter.SetLevel(s.peak);
        EXPECT_EQ(meter.LastInvalidated(), s.strip) << s.peak;
    }
}

TEST(LevelMeterLabels, TicksAndLabelsAreDrawnInTheTickColourWhereTheyFit)
{
    CLevelMeter meter(CPlayMeterBar::kLeftMeterId, "left", nullptr);
    meter.SetType(kMeter30dB);
    meter.SetTickColor(QColor(255, 255, 0));
    auto ticked = [&meter](int w, int h) {
        meter.resize(w, h);
        const QImage image = meter.Render();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                // Texts are smoothed: any clearly yellow pixel counts.
                if (const QRgb p = image.pixel(x, y); qRed(p) > 128 && qGreen(p) > 128 && qBlue(p) < 100) ++n;
        return n;
    };
    meter.ShowLabels(0);
    EXPECT_EQ(ticked(60, 302), 0);
    meter.ShowLabels(-1);
    const int ticks = 10 * 4;
    // Wide enough for "-30 ": ticks and texts.
    EXPECT_GT(ticked(60, 302), ticks + 50);
    // Too narrow for any text: the ticks alone.
    EXPECT_EQ(ticked(8, 302), ticks);
}

class PlayMeterBarTest : public VirtualAudioTest {
protected:
    CPlayMeterBar* Bar() const { return Frame().PlayMeterBar(); }
    bool Checked(int id)
    {
        Frame().Commands().UpdateStates();
        return Frame().Commands().Action(id)->isChecked();
    }
};

TEST_F(PlayMeterBarTest, ATallBarStandsItsMetersSideBySideAndAWideOneAboveEachOther)
{
    Start();
    QWidget* face = Bar()->widget();
    struct Case {
        int w, h;
        QRect left, right;
    };
    const Case cases[] = {
        // 2 px and 4 px margins, split at half the width, 2 px more on each side of each half.
        {60, 200, QRect(QPoint(4, 4), QPoint(27, 195)), QRect(QPoint(32, 4), QPoint(55, 195))},
        {300, 60, QRect(QPoint(4, 4), QPoint(295, 27)), QRect(QPoint(4, 32), QPoint(295, 55))},
    };
    for (const Case& c : cases) {
        face->resize(c.w, c.h);
        Bar()->LayoutMeters();
        EXPECT_EQ(Bar()->LeftMeter()->geometry(), c.left) << c.w;
        EXPECT_EQ(Bar()->RightMeter()->geometry(), c.right) << c.w;
    }
    // The wide bar's meters lie: a level fills them from the left.
    Bar()->SetFullScale(65536);
    Bar()->SetMeterType(kMeterAbsolute);
    Bar()->SetLeftLevel(16384);
    const QImage image = Bar()->LeftMeter()->Render();
    EXPECT_NE(image.pixel(5, 12), kBlack);
    EXPECT_EQ(image.pixel(image.width() - 5, 12), kBlack);
    EXPECT_EQ(Bar()->LeftMeter()->windowTitle(), "Sound play left meter");
    EXPECT_EQ(Bar()->LeftMeter()->objectName(), "meter16385");
    EXPECT_EQ(Bar()->RightMeter()->objectName(), "meter16386");
}

TEST_F(PlayMeterBarTest, TheBarStartsDockedAtTheRightAtItsSize)
{
    Start();
    EXPECT_EQ(Frame().dockWidgetArea(Bar()), Qt::RightDockWidgetArea);
    EXPECT_EQ(Bar()->windowTitle(), "Play Meter");
    EXPECT_GE(Bar()->widget()->width(), CPlayMeterBar::kWidth);
    EXPECT_GE(Bar()->widget()->height(), CPlayMeterBar::kHeight);
    // Two meters side by side, each taller than wide.
    EXPECT_GT(Bar()->LeftMeter()->height(), Bar()->LeftMeter()->width());
    EXPECT_LT(Bar()->LeftMeter()->geometry().right(), Bar()->RightMeter()->geometry().left());
}

TEST_F(PlayMeterBarTest, TheStoredScaleIsReadWhenTheBarIsMade)
{
    struct Case {
        const char* stored; // nullptr: no key
        int type;
    };
    for (const Case c : {Case{nullptr, 0}, Case{"2", 2}, Case{"3", 3}, Case{"7", 1}, Case{"-1", 1}}) {
        ProfileFile options = SettingsFile("Options.ini");
        if (c.stored)
            options.WriteString(kPlayingMeterType.section, kPlayingMeterType.key, c.stored);
        else
            options.DeleteKey(kPlayingMeterType.section, kPlayingMeterType.key);
        Restart();
        EXPECT_EQ(Frame().GetMeterType(), c.type) << (c.stored ? c.stored : "none");
        EXPECT_EQ(Bar()->LeftMeter()->Model().GetType(), c.type);
        EXPECT_EQ(Bar()->RightMeter()->Model().GetType(), c.type);
    }
}

TEST_F(PlayMeterBarTest, ScaleCommandsAreCheckedAndStoredAndTheNextStartShowsThem)
{
    Start();
    const int ids[] = {ID_METER_30DB, ID_METER_60DB, ID_METER_90DB, ID_METER_ABSOLUTE};
    const int floors[] = {-30, -60, -90, -90};
    for (int type = 0; type < 4; ++type) {
        Command(ids[type]);
        EXPECT_EQ(kPlayingMeterType.Read(), type);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Checked(ids[i]), i == type) << type;
        EXPECT_EQ(Bar()->LeftMeter()->Model().GetFloor(), floors[type]);
    }
    Restart();
    const CLevelMeterModel& left = Bar()->LeftMeter()->Model();
    EXPECT_EQ(left.GetType(), kMeterAbsolute);
    EXPECT_EQ(left.Ticks(20, 300)[5].label, "50%");
}

TEST_F(PlayMeterBarTest, ShowLevelTogglesTheLabelsAndStoresTheSwitch)
{
    struct Case {
        const char* stored;
        bool shownAtStart;
        int storedAfterToggle;
    };
    // A stored 1 shows the labels, and the command hides them like any other shown value.
    for (const Case c : {Case{"0", false, -1}, Case{"-1", true, 0}, Case{"1", true, 0}}) {
        SettingsFile("Options.ini").WriteString(kShowLabels.section, kShowLabels.key, c.stored);
        Restart();
        EXPECT_EQ(Frame().GetLabels() != 0, c.shownAtStart) << c.stored;
        EXPECT_EQ(Checked(ID_METER_SHOW_LEVEL), c.shownAtStart) << c.stored;
        Command(ID_METER_SHOW_LEVEL);
        EXPECT_EQ(kShowLabels.Read(), c.storedAfterToggle) << c.stored;
        EXPECT_EQ(Checked(ID_METER_SHOW_LEVEL), !c.shownAtStart) << c.stored;
        EXPECT_EQ(Bar()->LeftMeter()->Model().GetLabels() != 0, !c.shownAtStart);
        EXPECT_EQ(Bar()->RightMeter()->Model().GetLabels() != 0, !c.shownAtStart);
    }
}

TEST_F(PlayMeterBarTest, ARightClickOnAMeterOpensTheMeterMenuWithTheCurrentChoices)
{
    Start();
    Command(ID_METER_90DB);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), Bar()->RightMeter()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Bar()->RightMeter(), &click);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible() && m->objectName() == kPopupMeter) menu = m;
    ASSERT_NE(menu, nullptr);
    QStringList items;
    QString checked;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            items << "-";
            continue;
        }
        items << a->text();
        if (a->isChecked()) checked += a->text() + ";";
    }
    EXPECT_EQ(items, (QStringList{"-&30 dB to 0 dB", "-&60 dB to 0 dB", "-&90 dB to 0 dB", "&Absolute Gain", "-", "Show Level"}));
    EXPECT_EQ(checked, "-&90 dB to 0 dB;");
    // Choosing from it works as the menu command does.
    for (QAction* a : menu->actions())
        if (a->text() == "&Absolute Gain") a->trigger();
    menu->close();
    Settle();
    EXPECT_EQ(Frame().GetMeterType(), kMeterAbsolute);
    EXPECT_EQ(kPlayingMeterType.Read(), kMeterAbsolute);
}

TEST_F(PlayMeterBarTest, ASoundWindowSetsTheMeterToItsScaleAndTheViewsColours)
{
    // A colour scheme whose background and grid colours are easy to tell.
    {
        std::ofstream ini(settings.File("Display.ini"));
        ini << "[__SOUND_UPDATE_SECTION]\nWave Form=0,255,128,\nBackground=10,20,30,\nGrid And Marker=200,100,50,\n";
    }
    Start();
    struct Case {
        int bits;
        int reference;
    };
    for (const Case c : {Case{8, 128}, Case{16, 32768}, Case{8, 128}}) {
        CSoundDoc* doc = OpenPattern("scale", 1, c.bits, 8000, 1000);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Bar()->LeftMeter()->Model().GetReference(), c.reference) << c.bits;
        EXPECT_EQ(Bar()->RightMeter()->Model().GetReference(), c.reference) << c.bits;
    }
    const CLevelMeterModel& model = Bar()->LeftMeter()->Model();
    EXPECT_EQ(model.GetBackColor(), 0x0A141Eu);
    EXPECT_EQ(model.GetTickColor(), 0xC86432u);
    const QImage image = Bar()->LeftMeter()->Render();
    ASSERT_GT(image.width(), 2);
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(10, 20, 30)) << image.width() << "x" << image.height();
}

TEST_F(PlayMeterBarTest, PlayingASoundOfOtherBitsTakesItsScale)
{
    Start();
    CSoundDoc* narrow = OpenPattern("narrow", 1, 8, 8000, 8000);
    CSoundDoc* wide = OpenPattern("wide", 1, 16, 8000, 8000);
    ASSERT_EQ(Bar()->LeftMeter()->Model().GetReference(), 32768);
    // The 8-bit sound plays from its window: the meter measures it against 8-bit full scale.
    Frame().MdiArea()->setActiveSubWindow(App().FrameOf(narrow));
    Settle();
    Command(ID_REMOCON_PLAY);
    EXPECT_EQ(Bar()->LeftMeter()->Model().GetReference(), 128);
    Command(ID_REMOCON_STOP);
    (void)wide;
}

} // namespace
} // namespace velar::test
