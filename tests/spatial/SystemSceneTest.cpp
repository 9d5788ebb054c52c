// The system scene without a window: the pick rule and its phases, the positions a rendering
// takes, the preview's animation, and the analytic pick through the camera's own matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "spatial/SystemBalls.h"
#include "spatial/SystemScene.h"

namespace velar {
namespace {

// Looks up a ball's position for use as an expected value. The check is non-fatal because a fatal
// assertion cannot stand in a function that returns a value.
SourcePosition Ball(int n)
{
    SourcePosition p;
    EXPECT_TRUE(SystemBallPosition(n, p));
    return p;
}

// One sequence of picks and the state it must leave. A start or end of 0 means that no ball is
// chosen.
struct PickCase {
    const char* what;
    bool moving;
    std::vector<int> picks;
    int start, end;
    bool nextIsStart;
};

TEST(SystemScenePicks, PhasesAndIgnoredNames)
{
    const PickCase cases[] = {
        {"fixed: the last ball counts", false, {4, 9}, 9, 0, true},
        {"fixed: names outside 1…26 change nothing", false, {13, 0, 27, -1}, 13, 0, true},
        {"moving: start then end", true, {6, 4}, 6, 4, true},
        {"moving: a third pick starts over", true, {4, 9, 2}, 2, 0, false},
        {"moving: the model's name 0 keeps the phase", true, {7, 0, 8}, 7, 8, true},
        {"moving: start and end on one ball", true, {5, 5}, 5, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSystemScene scene;
        // The mode comes before the picks, because switching it clears them.
        if (c.moving) scene.SetMovingMode();
        for (int ball : c.picks) scene.Pick(ball);
        EXPECT_EQ(scene.StartBall(), c.start);
        EXPECT_EQ(scene.EndBall(), c.end);
        EXPECT_EQ(scene.NextPickIsStart(), c.nextIsStart);
        // The line needs both ends, so it is absent in fixed mode and after a third pick, which
        // leaves 2 as the start and 0 as the end.
        EXPECT_EQ(scene.ShowsPathLine(), c.moving && c.start && c.end);
    }
}

TEST(SystemScenePicks, RenderedPositionsFollowWhatTheSceneShows)
{
    CSystemScene scene;
    // Nothing picked: straight ahead, for the fixed source and both ends of the path.
    EXPECT_EQ(scene.FixedPosition(), Ball(5));
    EXPECT_EQ(scene.PathStart(), Ball(5));
    EXPECT_EQ(scene.PathEnd(), Ball(5));

    // The scene is still in its initial fixed mode here, so one pick is enough to decide the
    // position.
    scene.Pick(13);
    EXPECT_EQ(scene.FixedPosition(), Ball(13));
    scene.Reset();
    EXPECT_EQ(scene.StartBall(), 0);
    EXPECT_EQ(scene.FixedPosition(), Ball(5)) << "after Reset the scene shows no pick";

    scene.SetMovingMode();
    scene.Pick(6);
    scene.Pick(4);
    EXPECT_EQ(scene.PathStart(), Ball(6));
    EXPECT_EQ(scene.PathEnd(), Ball(4));
    scene.Pick(9); // a third pick: a new start, no end yet
    EXPECT_EQ(scene.PathStart(), Ball(9));
    EXPECT_EQ(scene.PathEnd(), Ball(9));
    // With no end chosen, the path begins and ends on ball 9, so even its last position, 1000 of
    // 1000, has not moved.
    EXPECT_EQ(scene.Path().PositionAt(1000, 1000), Ball(9));

    scene.SetFixedMode();
    EXPECT_EQ(scene.StartBall(), 0);
    EXPECT_EQ(scene.FixedPosition(), Ball(5)) << "a mode switch clears the picks";
}

TEST(SystemScenePicks, PresetBallsLoadAsAMovingSource)
{
    CSystemScene scene;
    scene.Pick(3);
    // The scene starts in fixed mode with ball 3 picked. Loading must switch it to moving and
    // replace the pick; as the end is still open, the next pick sets the end and not a new start.
    scene.SelectBalls(12, 0); // saved in fixed mode: the end is 0
    EXPECT_TRUE(scene.IsMoving());
    EXPECT_EQ(scene.StartBall(), 12);
    EXPECT_EQ(scene.EndBall(), 0);
    EXPECT_FALSE(scene.NextPickIsStart());
    scene.SelectBalls(6, 4);
    EXPECT_EQ(scene.StartBall(), 6);
    EXPECT_EQ(scene.EndBall(), 4);
}

TEST(SystemScenePicks, HighlightsAndColours)
{
    CSystemScene scene;
    const SceneColour green{0.1f, 0.5f, 0.1f};
    // The three samples cover the three unpicked colours; 17 and 18 are neighbours on either side
    // of a change of colour.
    EXPECT_EQ(scene.BallColour(1), (SceneColour{0, 0, 1}));
    EXPECT_EQ(scene.BallColour(17), (SceneColour{0.4f, 0.4f, 0.8f}));
    EXPECT_EQ(scene.BallColour(18), (SceneColour{0, 0.4f, 0.6f}));
    scene.Pick(17);
    EXPECT_EQ(scene.BallColour(17), green);
    scene.SetMovingMode();
    scene.Pick(2);
    scene.Pick(20);
    EXPECT_EQ(scene.BallColour(2), green);
    EXPECT_EQ(scene.BallColour(20), green);
    // The pick made in fixed mode was dropped by the switch, so ball 17 is back in its own colour
    // while both ends of the path are green.
    EXPECT_EQ(scene.BallColour(17), (SceneColour{0.4f, 0.4f, 0.8f}));
}

TEST(SystemScenePreview, AnimationAndTimer)
{
    CSystemScene scene;
    scene.SetMovingMode();
    scene.Pick(6);
    scene.Pick(4);
    ScenePoint at;
    // Two chosen ends are not enough: there is no moving ball to draw until the preview has been
    // started.
    EXPECT_FALSE(scene.PreviewBallPoint(at));
    scene.StartPreview();
    scene.SetPreviewPercent(50);
    ASSERT_TRUE(scene.PreviewBallPoint(at));
    const ScenePoint a = CSystemScene::BallScenePoint(6), b = CSystemScene::BallScenePoint(4);
    // At 50 percent the ball stands midway between its two ends, so each coordinate is their mean.
    EXPECT_DOUBLE_EQ(at.x, (a.x + b.x) / 2);
    EXPECT_DOUBLE_EQ(at.z, (a.z + b.z) / 2);
    EXPECT_TRUE(scene.TimerTick());
    // Passing 95 percent does not end the preview by itself; the next tick does so and reports
    // that the timer is to stop. At 100 percent, as checked below, the preview ends at once
    // without a tick.
    scene.SetPreviewPercent(96);
    EXPECT_FALSE(scene.TimerTick()) << "the timer stops past 95 percent";
    EXPECT_FALSE(scene.IsPreviewing());

    scene.StartPreview();
    scene.SetPreviewPercent(100);
    EXPECT_FALSE(scene.IsPreviewing()) << "playback's end ends the preview";
    // Started again because the call above has ended it; otherwise the check after Reset would
    // prove nothing.
    scene.StartPreview();
    scene.Reset();
    EXPECT_FALSE(scene.IsPreviewing());
}

// The camera with a 600 × 400 viewport, as the tests of the window use it too.
CSystemScene SceneOfSize(int width, int height)
{
    CSystemScene scene;
    scene.Camera().SetViewport(width, height);
    return scene;
}

TEST(SystemSceneCamera, OverlappingBallsPickTheLastDrawn)
{
    CSystemScene scene = SceneOfSize(600, 400);
    double x5 = 0, y5 = 0, x22 = 0, y22 = 0;
    ASSERT_TRUE(scene.Camera().Project(CSystemScene::BallScenePoint(5), x5, y5));
    ASSERT_TRUE(scene.Camera().Project(CSystemScene::BallScenePoint(22), x22, y22));
    // Ahead and behind, level with the head: both in the middle of the first view.
    EXPECT_NEAR(x5, 300, 1e-9);
    EXPECT_NEAR(y22, 200, 1e-9);
    EXPECT_NEAR(x5, x22, 1e-9);
    // Both balls cover the centre of the view, so a hit test that stops at the first match would
    // return 5. Ball 22 is the one nearer to the viewer.
    EXPECT_EQ(scene.BallAt(300, 200), 22);
    EXPECT_EQ(scene.BallAt(5, 5), 0) << "empty space picks nothing";
}

TEST(SystemSceneCamera, TheListenersRightIsOnTheRightOfTheFirstView)
{
    CSystemScene scene = SceneOfSize(600, 400);
    double xRight = 0, xLeft = 0, yAbove = 0, yBelow = 0, y = 0;
    ASSERT_TRUE(scene.Camera().Project(CSystemScene::BallScenePoint(13), xRight, y));
    ASSERT_TRUE(scene.Camera().Project(CSystemScene::BallScenePoint(14), xLeft, y));
    // The variable y only takes the coordinate that is not needed: the vertical one for the two
    // side balls, the horizontal one for balls 16 and 11.
    ASSERT_TRUE(scene.Camera().Project(CSystemScene::BallScenePoint(16), y, yAbove));
    ASSERT_TRUE(scene.Camera().Project(CSystemScene::BallScenePoint(11), y, yBelow));
    EXPECT_GT(xRight, 300);
    EXPECT_LT(xLeft, 300);
    // Window coordinates grow downwards, so the ball above the head has the smaller y; 200 is the
    // middle of the 400 pixel height.
    EXPECT_LT(yAbove, 200);
    EXPECT_GT(yBelow, 200);
    // Ahead is farther from the viewer than behind: it looks smaller.
    EXPECT_LT(scene.Camera().ProjectedRadius(CSystemScene::BallScenePoint(5), 10),
              scene.Camera().ProjectedRadius(CSystemScene::BallScenePoint(22), 10));
}

TEST(SystemSceneCamera, DragTurnsAFifthOfADegreePerPixel)
{
    CSystemScene scene = SceneOfSize(600, 400);
    EXPECT_EQ(scene.MousePress(10, 10), 0);
    EXPECT_TRUE(scene.IsDragging()) << "a press on empty space starts turning the view";
    // The first move stays at the point of the press and adds nothing. The other nine add 50
    // pixels each, 450 in all, and at 0.2 degrees a pixel that is a turn of 90 degrees.
    for (int x = 10; x <= 460; x += 50) scene.MouseMove(x, 10);
    scene.MouseRelease();
    EXPECT_EQ(scene.Camera().OffsetX(), 450);
    // A quarter turn: the right and left balls now stand in the middle, one behind the other,
    // and ball 5 ahead has moved to the side.
    double x13 = 0, x14 = 0, x5 = 0, y = 0;
    scene.Camera().Project(CSystemScene::BallScenePoint(13), x13, y);
    scene.Camera().Project(CSystemScene::BallScenePoint(14), x14, y);
    scene.Camera().Project(CSystemScene::BallScenePoint(5), x5, y);
    EXPECT_NEAR(x13, 300, 1e-6);
    EXPECT_NEAR(x14, 300, 1e-6);
    // A wide margin is enough here: it tells a real turn from a view that stayed put, in which
    // ball 5 would still be at 300.
    EXPECT_GT(std::abs(x5 - 300), 100);
    // The matrix on the right acts first: the scene is turned by its fixed 180 degrees, then by
    // the 90 of the drag, and only then moved 700 units away from the eye. Moving it first would
    // swing the scene around the viewer instead of turning it in place.
    const SceneMatrix expected = SceneMatrix::Translation(0, 0, -700) * SceneMatrix::Rotation(90, 0, 1, 0) *
                                 SceneMatrix::Rotation(180, 0, 1, 0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(scene.Camera().ModelView().m[i], expected.m[i], 1e-9) << i;
}

TEST(SystemSceneCamera, APickEndsTheDragAndResetRestoresTheView)
{
    CSystemScene scene = SceneOfSize(600, 400);
    scene.SetMovingMode();
    // The press lands on a ball, so it counts as a pick and the move that follows must leave the
    // view alone.
    EXPECT_EQ(scene.MousePress(300, 200), 22);
    EXPECT_FALSE(scene.IsDragging());
    EXPECT_FALSE(scene.MouseMove(400, 200));
    EXPECT_EQ(scene.Camera().OffsetX(), 0);

    // The corner is empty space, so this press does start a drag. There is no release before
    // Reset, which therefore has to end the drag as well as undo the offset.
    scene.MousePress(0, 0);
    scene.MouseMove(0, 100);
    EXPECT_EQ(scene.Camera().OffsetY(), 100);
    scene.Reset();
    EXPECT_EQ(scene.Camera().OffsetY(), 0);
    EXPECT_FALSE(scene.IsDragging());
    EXPECT_EQ(scene.StartBall(), 0);
    EXPECT_TRUE(scene.IsMoving()) << "Reset keeps the mode";
}

TEST(SystemSceneCamera, AWindowWithoutHeightUsesItsWidthAsAspect)
{
    CSceneCamera camera;
    camera.SetViewport(300, 0);
    // A height of 0 would make the division fail; it counts as 1, which gives 300 / 1.
    EXPECT_DOUBLE_EQ(camera.Aspect(), 300.0);
    camera.SetViewport(300, 150);
    EXPECT_DOUBLE_EQ(camera.Aspect(), 2.0);
    const SceneMatrix p = camera.Projection();
    // In a perspective matrix the vertical scale is the horizontal one times the aspect, so the
    // ratio of these two diagonal elements gives back 300 / 150 = 2, whatever the angle of view.
    EXPECT_NEAR(p.m[5] / p.m[0], 2.0, 1e-12);
}

} // namespace
} // namespace velar
