// The user scene without a window: the four views' mapping of mouse positions, the one
// scaling of every placed point, recording by time while the button is held, point editing,
// the front view's rotation, the preview's ball and the positions the engine is given.
#include <cmath>
#include <gtest/gtest.h>

#include "spatial/UserScene.h"

namespace velar {
namespace {

class UserSceneTest : public ::testing::Test {
protected:
    void SetUp() override { scene.SetSize(400, 300); }
    CUserScene scene;
};

TEST_F(UserSceneTest, EachViewMapsItsQuadrantAndKeepsTheCoordinateItDoesNotShow)
{
    // W = 400, H = 300: centres Left (100, 75), Perspective (300, 75), Front (100, 225), Top (300, 225).
    const struct {
        int mx, my;
        CUserScene::View view;
        double sx, sy, sz;
    } cases[] = {
        {150, 250, CUserScene::FrontView, 50, -25, 0},       // right of and below the front view's centre
        {300, 50, CUserScene::PerspectiveView, 0, -25, 25},  // sy kept from the front view
        {50, 100, CUserScene::LeftView, 0, -25, -50},        // sx kept
        {350, 200, CUserScene::TopView, 25, -25, 50},        // sy kept
        {199, 150, CUserScene::LeftView, 25, -75, 99},       // my = H/2 is still the upper half
        {200, 151, CUserScene::TopView, 74, -75, -100},
        {0, 299, CUserScene::FrontView, -100, -74, -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << ", " << c.my);
        EXPECT_EQ(scene.ViewAt(c.mx, c.my), c.view);
        EXPECT_EQ(scene.Map(c.mx, c.my), c.view);
        EXPECT_EQ(scene.Mapped().x, c.sx);
        EXPECT_EQ(scene.Mapped().y, c.sy);
        EXPECT_EQ(scene.Mapped().z, c.sz);
    }
}

TEST_F(UserSceneTest, EveryPlacedPointHoldsDistanceTimesPixelsOverSeventeen)
{
    const struct {
        int distance;
        double s;
        int stored;
    } cases[] = {{17, 50, 50}, {17, -25, -25}, {34, 50, 100}, {34, -25, -50}, {1, 50, 2}, {1, -50, -2},
                 {10, 51, 30}, {9999, 100, 9999}, {9999, -100, -999}};
    for (const auto& c : cases) {
        scene.SetDistance(c.distance);
        EXPECT_EQ(scene.Scaled(c.s), c.stored) << c.distance << " · " << c.s;
    }
    scene.SetDistance(0);
    EXPECT_EQ(scene.GetDistance(), 1) << "no division by zero";
    scene.SetRecordTime(1);
    EXPECT_EQ(scene.RecordPeriod(), 1) << "no timer of 0 ms";
    scene.SetRecordTime(100);

    // A click, a drag and a double-click all store what the x=, y=, z= edits show, and a
    // later distance applies only to points placed after it.
    scene.SetDistance(34);
    scene.SetMovingMode();
    EXPECT_TRUE(scene.DoubleClick(150, 250));
    scene.Press(300, 250);
    scene.Move(310, 240);
    scene.Release(50);
    ASSERT_EQ(scene.Path().size(), 2u);
    EXPECT_EQ(scene.Path()[0], (UserPoint{100, -50, 0, CUserScene::FrontView}));
    EXPECT_EQ(scene.Path()[1], (UserPoint{-30, -50, 20, CUserScene::TopView}));
    EXPECT_EQ(scene.Shown(), (UserPoint{-30, -50, 20, CUserScene::TopView}));
    scene.SetDistance(17);
    EXPECT_EQ(scene.Path()[0], (UserPoint{100, -50, 0, CUserScene::FrontView}));
    scene.DoubleClick(150, 250);
    EXPECT_EQ(scene.Path()[2], (UserPoint{50, -25, 10, CUserScene::FrontView}));
}

TEST_F(UserSceneTest, HoldingTheButtonRecordsAPointEveryHalfTime)
{
    scene.SetMovingMode();
    scene.Press(150, 250);
    EXPECT_TRUE(scene.IsRecording());
    EXPECT_EQ(scene.RecordDue(49), 0);
    EXPECT_EQ(scene.RecordDue(500), 10);
    scene.Release(1000);
    EXPECT_FALSE(scene.IsRecording());
    ASSERT_EQ(scene.Path().size(), 20u) << "one second at \"Time\" 100";
    for (const UserPoint& p : scene.Path()) EXPECT_EQ(p, (UserPoint{50, -25, 0, CUserScene::FrontView}));
    EXPECT_EQ(scene.SelectedPoint(), 19) << "the newest point is the selected one";
    EXPECT_FALSE(scene.IsPointEditing());

    // Moving while recording: the points follow the mouse.
    scene.Clear();
    scene.SetRecordTime(2);
    scene.Press(100, 225);
    scene.RecordDue(3);
    scene.Move(120, 205);
    scene.Release(5);
    ASSERT_EQ(scene.Path().size(), 5u);
    EXPECT_EQ(scene.Path()[2], (UserPoint{0, 0, 0, CUserScene::FrontView}));
    EXPECT_EQ(scene.Path()[3], (UserPoint{20, 20, 0, CUserScene::FrontView}));

    // A drag stays in its view however far the mouse goes.
    scene.Press(100, 225);
    scene.Move(390, 10);
    EXPECT_EQ(scene.Mapped().x, 99);
    EXPECT_EQ(scene.Mapped().y, 74);
    scene.Release(0);

    // No recording in fixed mode or while turning.
    scene.SetFixedMode();
    scene.Press(150, 250);
    EXPECT_FALSE(scene.IsRecording());
    EXPECT_EQ(scene.Fixed(), (UserPoint{50, -25, 0, 0}));
    scene.Move(160, 240);
    EXPECT_EQ(scene.Fixed(), (UserPoint{60, -15, 0, 0})) << "the fixed ball follows the drag";
    scene.Release(1000);
    EXPECT_TRUE(scene.Path().empty());
    scene.SetMovingMode();
    scene.SetRotateMode(true);
    scene.Press(150, 250);
    EXPECT_FALSE(scene.IsRecording());
}

TEST_F(UserSceneTest, APointBeingEditedFollowsClicksUntilADoubleClickPlacesIt)
{
    scene.SetMovingMode();
    for (int i = 0; i < 3; ++i) scene.AddPoint(i, i, i);
    scene.SelectPoint(1);
    EXPECT_TRUE(scene.IsPointEditing());
    scene.Press(150, 250);
    EXPECT_FALSE(scene.IsRecording()) << "a click moves the point, it records nothing";
    scene.Release(1000);
    EXPECT_EQ(scene.Path().size(), 3u);
    EXPECT_EQ(scene.Path()[1], (UserPoint{50, -25, 0, CUserScene::FrontView}));
    EXPECT_TRUE(scene.IsPointEditing()) << "a single click keeps editing";
    scene.DoubleClick(300, 50);
    EXPECT_EQ(scene.Path()[1], (UserPoint{0, -25, 25, CUserScene::PerspectiveView}));
    EXPECT_FALSE(scene.IsPointEditing());
    scene.DoubleClick(300, 60);
    EXPECT_EQ(scene.Path().size(), 4u) << "without editing a double click appends";

    // Deleting keeps the selection on a point that exists.
    scene.SelectPoint(3);
    EXPECT_TRUE(scene.DeletePoint(3));
    EXPECT_EQ(scene.SelectedPoint(), 2);
    EXPECT_TRUE(scene.DeletePoint(0));
    EXPECT_EQ(scene.SelectedPoint(), 1);
    EXPECT_FALSE(scene.DeletePoint(5));
    scene.DeletePoint(0);
    scene.DeletePoint(0);
    EXPECT_EQ(scene.SelectedPoint(), -1);
    EXPECT_FALSE(scene.IsPointEditing());

    // Typed points are held to what a preset can store.
    scene.AddPoint(20000, -5000, 9999);
    scene.InsertPoint(-3, 1, 2, 3);
    EXPECT_EQ(scene.Path()[0], (UserPoint{1, 2, 3, 0}));
    EXPECT_EQ(scene.Path()[1], (UserPoint{9999, -999, 9999, 0}));
}

TEST_F(UserSceneTest, APointPlacedInTheTurnedFrontViewIsDrawnUnderTheMouse)
{
    scene.SetMovingMode();
    scene.SetRotateMode(true);
    scene.Press(100, 225);
    scene.Move(175, 165); // 75 pixels right, 60 up: 15 and −12 degrees
    scene.Release(0);
    double aboutX = 0, aboutY = 0;
    scene.FrontTurn(aboutX, aboutY);
    EXPECT_DOUBLE_EQ(aboutX, -12.0);
    EXPECT_DOUBLE_EQ(aboutY, 15.0);
    scene.SetRotateMode(false);
    EXPECT_TRUE(scene.HasCommittedRotation());
    EXPECT_TRUE(scene.Path().empty()) << "turning records nothing";

    scene.SetDistance(34);
    for (const auto& [mx, my] : {std::pair{150, 250}, std::pair{60, 180}}) {
        scene.DoubleClick(mx, my);
        const ScenePoint drawn = scene.DrawnAt(scene.Path().back());
        const SceneMatrix turn = SceneMatrix::Rotation(aboutX, 1, 0, 0) * SceneMatrix::Rotation(aboutY, 0, 1, 0);
        const auto seen = turn.Apply(drawn.x, drawn.y, drawn.z);
        EXPECT_NEAR(seen[0], scene.Mapped().x, 1.0);
        EXPECT_NEAR(seen[1], scene.Mapped().y, 1.0);
    }
    // The other views are not turned: their points are placed as mapped.
    scene.DoubleClick(350, 200);
    EXPECT_EQ(scene.Path().back(), (UserPoint{50, scene.Scaled(scene.Mapped().y), 100, CUserScene::TopView}));
}

TEST_F(UserSceneTest, TheEngineGetsTheFixedSourceAtHalfAndThePathAtAThird)
{
    // 34 pixels right of the listener in the top view: X = −34, rendered at (1, 0, 0).
    scene.Press(300, 225 + 34);
    scene.Release(0);
    EXPECT_EQ(scene.Fixed(), (UserPoint{-34, 0, 0, 0}));
    const SourcePosition fixed = scene.FixedRenderPosition();
    EXPECT_FLOAT_EQ(fixed.x, 1.0f);
    EXPECT_FLOAT_EQ(fixed.y, 0.0f);
    EXPECT_FLOAT_EQ(fixed.z, 0.0f);
    // Twice the distance, twice the numbers, the same place.
    scene.SetDistance(34);
    scene.Press(300, 225 + 34);
    scene.Release(0);
    EXPECT_EQ(scene.Fixed().x, -68);
    EXPECT_FLOAT_EQ(scene.FixedRenderPosition().x, 1.0f);

    scene.SetMovingMode();
    scene.SetDistance(17);
    scene.AddPoint(-51, 0, 0);
    scene.AddPoint(0, 51, 0);
    scene.AddPoint(0, 0, 51);
    const SourcePath path = scene.RenderPath();
    ASSERT_EQ(path.Points().size(), 3u);
    EXPECT_FLOAT_EQ(path.Points()[0].x, 51.0f * 0.33333334f / 17.0f);
    EXPECT_FLOAT_EQ(path.Points()[1].z, 1.0f);
    EXPECT_FLOAT_EQ(path.Points()[2].y, 1.0f);
}

TEST_F(UserSceneTest, ThePreviewBallTravelsByLengthAndClearRestoresTheDefaults)
{
    scene.SetMovingMode();
    scene.AddPoint(0, 0, 0);
    scene.AddPoint(100, 0, 0);
    scene.AddPoint(100, 0, 10);
    ScenePoint at;
    EXPECT_FALSE(scene.PreviewBallPoint(at));
    // 110 long: the first segment is 100 of it, the second 10; a whole percent of a segment.
    const struct {
        int percent;
        double x, z;
    } cases[] = {{0, 0, 0}, {50, 55, 0}, {90, 99, 0}, {95, 100, 4.5}, {99, 100, 8.9}};
    for (const auto& c : cases) {
        scene.StartPreview();
        scene.SetPreviewPercent(c.percent);
        ASSERT_TRUE(scene.PreviewBallPoint(at)) << c.percent;
        EXPECT_NEAR(at.x, c.x, 1.001) << c.percent;
        EXPECT_NEAR(at.z, c.z, 0.101) << c.percent;
    }
    scene.SetPreviewPercent(100);
    EXPECT_FALSE(scene.PreviewBallPoint(at)) << "past 99 percent the preview has ended";
    scene.StartPreview();
    EXPECT_TRUE(scene.AnimationTick(true));
    EXPECT_FALSE(scene.AnimationTick(false)) << "the sound stopped: so does the animation";
    EXPECT_FALSE(scene.IsPreviewing());

    scene.SetDistance(40);
    scene.SetRecordTime(10);
    scene.SetDecay(2.5f);
    scene.SelectPoint(1);
    scene.Clear();
    EXPECT_TRUE(scene.Path().empty());
    EXPECT_EQ(scene.GetDistance(), 17);
    EXPECT_EQ(scene.GetRecordTime(), 100);
    EXPECT_FLOAT_EQ(scene.GetDecay(), 1.5f);
    EXPECT_EQ(scene.SelectedPoint(), -1);
    EXPECT_TRUE(scene.IsMoving()) << "Reset keeps the mode";
    scene.AddPoint(1, 1, 1);
    scene.SetFixedMode();
    EXPECT_TRUE(scene.Path().empty()) << "fixed mode empties the path";
}

} // namespace
} // namespace velar
