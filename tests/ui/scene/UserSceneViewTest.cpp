// The user scene's window under a real X server: a click in any view puts the ball where the
// mouse was and shows it in the other views where their matrices say; a held button records
// 20 points a second at "Time" 100; a point placed in the turned front view lands under the
// mouse; the numbers, the grid and the measured directions show and hide.
#include <QImage>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "spatial/HrirSet.h"
#include "spatial/ListenerModel.h"
#include "spatial/UserScene.h"
#include "tests/ui/UiFixtures.h"
#include "tests/ui/scene/PixelChecks.h"
#include "ui/scene/UserSceneView.h"

namespace velar {
namespace {

constexpr int kUserWidth = 400;
constexpr int kUserHeight = 300;
const SceneColour kGreen{0.1f, 0.5f, 0.1f};
const SceneColour kDarkRed{0.4f, 0.0f, 0.0f};

class UserSceneViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.Load(VELAR_LISTENER_MODEL, kUserSceneModelMessages);
        ASSERT_TRUE(model.Messages().empty());
        view = std::make_unique<CUserSceneView>(scene, model);
        view->setMinimumSize(kUserWidth, kUserHeight);
        view->resize(kUserWidth, kUserHeight);
        view->SetClock([this] { return now; });
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), test::kExposedWithinMs)) << "the scene window was not shown";
        Frame();
    }
    QImage Frame()
    {
        QImage image = view->grabFramebuffer();
        EXPECT_EQ(image.size(), QSize(kUserWidth, kUserHeight));
        return image;
    }
    QPoint Seen(int v, const ScenePoint& p) const
    {
        const QPointF at = view->Project(view->Frame(v), p);
        return QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
    }

    long long now = 0;
    CUserScene scene;
    CListenerModel model;
    std::unique_ptr<CUserSceneView> view;
};

TEST_F(UserSceneViewTest, TheBallStandsWhereTheMouseMappedItInEveryView)
{
    // Away from the head, so nothing covers the ball in any view.
    const struct {
        QPoint click;
        CUserScene::View view;
        double sx, sy, sz;
    } cases[] = {
        {{170, 190}, CUserScene::FrontView, 70, 35, 0},
        {{30, 40}, CUserScene::LeftView, 70, 35, -70},
        {{360, 270}, CUserScene::TopView, -45, 35, 60},
        {{240, 20}, CUserScene::PerspectiveView, -60, 35, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, c.click);
        EXPECT_EQ(scene.CurrentView(), c.view);
        EXPECT_EQ(scene.Mapped().x, c.sx);
        EXPECT_EQ(scene.Mapped().y, c.sy);
        EXPECT_EQ(scene.Mapped().z, c.sz);
        const QImage frame = Frame();
        if (c.view != CUserScene::PerspectiveView) {
            const QPoint seen = Seen(c.view, scene.DrawnAt(scene.Fixed()));
            EXPECT_LE((seen - c.click).manhattanLength(), 2) << "under the mouse";
        }
        for (int v : {CUserScene::FrontView, CUserScene::LeftView, CUserScene::TopView})
            EXPECT_TRUE(BallLitAs(frame, Seen(v, scene.DrawnAt(scene.Fixed())), kGreen)) << "view " << v;
    }
}

TEST_F(UserSceneViewTest, HoldingTheButtonRecordsTwentyPointsASecondAndTheyAreDrawn)
{
    scene.SetMovingMode();
    const QPoint at(60, 190); // front view, beside the head: sx = −40, sy = 35
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(view->IsRecordTimerRunning());
    now = 1000;
    // The timer takes what is due, however late a loaded machine runs it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene.Path().size() >= 20; }, 10000)) << "the record timer took the second that was due";
    EXPECT_EQ(scene.Path().size(), 20u);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(view->IsRecordTimerRunning());
    ASSERT_EQ(scene.Path().size(), 20u) << "one second at \"Time\" 100, however the timer ran";
    EXPECT_EQ(scene.Path().front(), (UserPoint{-40, 35, 0, CUserScene::FrontView}));
    EXPECT_EQ(scene.Path().back(), scene.Path().front());

    // A second stroke further right, two points: the path's points in dark red, the newest green.
    now = 2000;
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 250));
    now = 2100;
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 250));
    ASSERT_EQ(scene.Path().size(), 22u);
    const QImage shown = Frame();
    EXPECT_TRUE(BallLitAs(shown, Seen(CUserScene::TopView, scene.DrawnAt(scene.Path()[0])), kDarkRed));
    EXPECT_TRUE(BallLitAs(shown, Seen(CUserScene::FrontView, scene.DrawnAt(scene.Path()[21])), kGreen));

    // The numbers stand beside their points in white; the grid is grey.
    const QPoint label = Seen(CUserScene::LeftView, scene.DrawnAt(scene.Path()[21])) + QPoint(6, -10);
    const auto whiteNear = [&](const QImage& image) { return ColourNear(image, label + QPoint(6, 3), 8, qRgb(255, 255, 255), 10); };
    EXPECT_TRUE(whiteNear(shown));
    scene.showNumbers = false;
    view->update();
    EXPECT_FALSE(whiteNear(Frame()));
    const QPoint gridLine(kUserWidth / 4 + 20, kUserHeight / 2 + 8);
    EXPECT_TRUE(ColourNear(Frame(), gridLine, 1, qRgb(133, 133, 133), 4));
    scene.showGrid = false;
    view->update();
    EXPECT_FALSE(ColourNear(Frame(), gridLine, 1, qRgb(133, 133, 133), 4));
}

TEST_F(UserSceneViewTest, APointDoubleClickedInTheTurnedFrontViewLandsUnderTheMouse)
{
    scene.SetMovingMode();
    scene.SetRotateMode(true);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 225));
    for (int step = 1; step <= 5; ++step) QTest::mouseMove(view.get(), QPoint(100 + 20 * step, 225 - 10 * step));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 175));
    scene.SetRotateMode(false);
    ASSERT_TRUE(scene.HasCommittedRotation());
    EXPECT_TRUE(scene.Path().empty());

    const QPoint at(150, 200);
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(scene.Path().size(), 1u);
    const QPoint seen = Seen(CUserScene::FrontView, scene.DrawnAt(scene.Path()[0]));
    EXPECT_LE(std::abs(seen.x() - at.x()), 1);
    EXPECT_LE(std::abs(seen.y() - at.y()), 1);
    EXPECT_TRUE(BallLitAs(Frame(), seen, kDarkRed));
}

TEST_F(UserSceneViewTest, TheMeasuredDirectionsShowAsDotsRoundTheListener)
{
    const std::vector<MeasuredDirection>& measured = CHrirSet::BuiltIn().Measured();
    view->SetDirections(measured);
    // The right side seen from ahead, where the head covers none of it.
    const QPoint right = Seen(CUserScene::FrontView, CUserScene::DirectionPoint({0, 90}));
    const QRgb dot = qRgb(242, 191, 26);
    EXPECT_FALSE(ColourNear(Frame(), right, 2, dot, 6));
    scene.showDirections = true;
    view->update();
    const QImage shown = Frame();
    EXPECT_TRUE(ColourNear(shown, right, 2, dot, 6));
    EXPECT_TRUE(ColourNear(shown, Seen(CUserScene::TopView, CUserScene::DirectionPoint({0, 0})), 2, dot, 6)) << "ahead, from above";
    // Below −40 degrees the set holds nothing: no dot straight below in the front view.
    EXPECT_FALSE(ColourNear(shown, Seen(CUserScene::FrontView, CUserScene::DirectionPoint({-89, 0})) + QPoint(0, -2), 1, dot, 6));
}

TEST_F(UserSceneViewTest, TheMovingPreviewIsOnePerspectiveViewWithTheSourceOnItsWay)
{
    scene.SetMovingMode();
    scene.AddPoint(-90, 60, 0);
    scene.AddPoint(90, 60, 0);
    scene.StartPreview();
    scene.SetPreviewPercent(50);
    bool playing = true;
    view->StartAnimation([&] { return playing; });
    ScenePoint ball;
    ASSERT_TRUE(scene.PreviewBallPoint(ball));
    EXPECT_TRUE(BallLitAs(Frame(), Seen(CUserScene::NoView, {ball.x, ball.y + 4, ball.z}), kGreen));
    const int before = view->FramesDrawn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->FramesDrawn() - before >= 2; }, 10000)) << "the animation drew two frames";
    playing = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->IsAnimating(); }, 10000)) << "the animation stopped with the playback";
    EXPECT_FALSE(scene.IsPreviewing()) << "the four views come back";
}

} // namespace
} // namespace velar
