// The system scene's window under a real X server with Mesa's software OpenGL: every ball shows
// its colour where the scene's own matrices project it, the mouse picks and turns as the
// analytic pick says, the path and the preview ball are drawn, and the model's drawing list is
// built once per load.
#include <QImage>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

#include "spatial/ListenerModel.h"
#include "spatial/SystemBalls.h"
#include "spatial/SystemScene.h"
#include "tests/ui/UiFixtures.h"
#include "ui/scene/SystemSceneView.h"
#include "tests/ui/scene/PixelChecks.h"

namespace velar {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

class SceneViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.Load(VELAR_LISTENER_MODEL);
        ASSERT_TRUE(model.Messages().empty());
        view = std::make_unique<CSystemSceneView>(scene, model);
        view->resize(kWidth, kHeight);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), test::kExposedWithinMs)) << "the scene window was not shown";
        Frame();
    }

    /// What the window shows now.
    QImage Frame()
    {
        QImage image = view->grabFramebuffer();
        EXPECT_EQ(image.size(), QSize(kWidth, kHeight));
        return image;
    }
    QPoint Projected(const ScenePoint& p) const
    {
        double x = 0, y = 0;
        EXPECT_TRUE(scene.Camera().Project(p, x, y));
        return QPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    }
    QPoint BallPoint(int ball) const { return Projected(CSystemScene::BallScenePoint(ball)); }
    void Click(const QPoint& at) { QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at); }

    /// Whether the ball stands in front of everything at its projected centre: no nearer ball
    /// covers that point, nor the head's box.
    bool Unhidden(int ball) const
    {
        const ScenePoint p = CSystemScene::BallScenePoint(ball);
        const auto depth = [this](const ScenePoint& q) { return -scene.Camera().ModelView().Apply(q.x, q.y, q.z)[2]; };
        const QPoint at = BallPoint(ball);
        for (int other = 1; other <= kSystemBallCount; ++other) {
            if (other == ball) continue;
            const ScenePoint q = CSystemScene::BallScenePoint(other);
            if (depth(q) < depth(p) && scene.Camera().SphereInPickBox(q, CSystemScene::kBallRadius, at.x(), at.y(), 4)) return false;
        }
        // The head, turned half round as the window draws it, inside its extents.
        const auto& e = model.Extents();
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9, nearest = 1e9;
        for (int corner = 0; corner < 8; ++corner) {
            const ScenePoint c{-e[corner & 1 ? 1 : 0], e[corner & 2 ? 3 : 2], -e[corner & 4 ? 5 : 4]};
            double x = 0, y = 0;
            scene.Camera().Project(c, x, y);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            nearest = std::min(nearest, depth(c));
        }
        const bool behindHead = at.x() >= left && at.x() <= right && at.y() >= top && at.y() <= bottom && depth(p) > nearest;
        return !behindHead;
    }

    CSystemScene scene;
    CListenerModel model;
    std::unique_ptr<CSystemSceneView> view;
};

TEST_F(SceneViewTest, EveryBallShowsItsColourWhereItProjects)
{
    const QImage first = Frame();
    int checked = 0;
    for (int ball = 1; ball <= kSystemBallCount; ++ball) {
        if (!Unhidden(ball)) continue;
        SCOPED_TRACE("ball " + std::to_string(ball));
        EXPECT_TRUE(BallLitAs(first, BallPoint(ball), scene.BallColour(ball)));
        ++checked;
    }
    EXPECT_GE(checked, 22) << "only ball 5 behind the head and ball 22, and a few low balls, may be hidden";
    EXPECT_FALSE(Unhidden(5));

    // A quarter turn brings ball 5 out from behind the head.
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    for (int x = 5; x <= 455; x += 30) QTest::mouseMove(view.get(), QPoint(x, 5));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(455, 5));
    EXPECT_EQ(scene.Camera().OffsetX(), 450);
    ASSERT_TRUE(Unhidden(5));
    EXPECT_TRUE(BallLitAs(Frame(), BallPoint(5), scene.BallColour(5)));

    // The background is the colour of the window's buttons.
    const QColor face = view->palette().color(QPalette::Button);
    EXPECT_TRUE(ColourNear(Frame(), QPoint(kWidth - 3, 3), 0, face.rgb(), 1));
}

TEST_F(SceneViewTest, ClicksPickTheLastBallDrawnAndTurnTheViewElsewhere)
{
    // Ball 22 (behind, level) stands in front of ball 5 (ahead, level); both project to the middle.
    EXPECT_EQ(BallPoint(5), BallPoint(22));
    Click(BallPoint(22));
    EXPECT_EQ(scene.StartBall(), 22);
    EXPECT_TRUE(BallLitAs(Frame(), BallPoint(22), {0.1f, 0.5f, 0.1f})) << "the picked ball is green";
    EXPECT_EQ(scene.Camera().OffsetX(), 0);

    // A press beside every ball starts a drag, which turns the view as the mouse moves.
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(view.get(), QPoint(20, 120));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 120));
    EXPECT_EQ(scene.Camera().OffsetY(), 100);
    EXPECT_EQ(scene.StartBall(), 22);
}

TEST_F(SceneViewTest, MovingModeDrawsThePathAndThePreviewBall)
{
    scene.SetMovingMode();
    Click(BallPoint(1));
    Click(BallPoint(9));
    ASSERT_EQ(scene.StartBall(), 1);
    ASSERT_EQ(scene.EndBall(), 9);
    const ScenePoint a = CSystemScene::BallScenePoint(1), b = CSystemScene::BallScenePoint(9);
    const auto along = [&](double t) { return ScenePoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; };
    const QRgb line = qRgb(153, 51, 51);
    const QPoint onLine = Projected(along(0.15));
    EXPECT_TRUE(ColourNear(Frame(), onLine, 1, line)) << "the path is drawn from the start to the end";

    scene.StartPreview();
    scene.SetPreviewPercent(30);
    view->update();
    const QImage playing = Frame();
    EXPECT_TRUE(BallLitAs(playing, Projected(along(0.3)), CSystemScene::PathColour())) << "the moving ball at 30 percent";
    EXPECT_GT(scene.AnimationFrames(), 0);

    Click(BallPoint(3)); // a third pick: a new start, no end
    EXPECT_FALSE(ColourNear(Frame(), onLine, 1, line)) << "no path until the next end";
}

TEST_F(SceneViewTest, ThePreviewTimerRedrawsUntilPlaybackNearsItsEnd)
{
    scene.SetMovingMode();
    scene.StartPreview();
    view->StartPreviewTimer();
    const int before = view->FramesDrawn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->FramesDrawn() - before >= 2; }, 10000)) << "the preview timer redrew twice";
    EXPECT_TRUE(view->IsTimerRunning());
    scene.SetPreviewPercent(96);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->IsTimerRunning(); }, 10000)) << "the preview timer stopped near the end";
    EXPECT_FALSE(scene.IsPreviewing());
}

TEST_F(SceneViewTest, TheModelIsBuiltOncePerLoadAndDrawnWhereTheHeadIs)
{
    // Above ball 22, where the back of the head is, beside the lattice's middle line.
    const QPoint head = BallPoint(22) + QPoint(12, -40);
    const QColor face = view->palette().color(QPalette::Button);
    for (int i = 0; i < 4; ++i) {
        view->update();
        Frame();
    }
    EXPECT_EQ(view->ModelCompilations(), 1);
    EXPECT_FALSE(ColourNear(Frame(), head, 0, face.rgb(), 6)) << "the head is drawn";

    model.Load("/nonexistent/listener.3ds");
    EXPECT_EQ(model.Messages(), std::vector<std::string>{"No File Exist!!"});
    view->update();
    const QImage without = Frame();
    EXPECT_EQ(view->ModelCompilations(), 2);
    EXPECT_TRUE(ColourNear(without, head, 0, face.rgb(), 1)) << "no model: the background shows where the head was";
    EXPECT_TRUE(BallLitAs(without, BallPoint(13), scene.BallColour(13))) << "the rest of the scene is drawn";
}

} // namespace
} // namespace velar
