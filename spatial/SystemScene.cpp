/*
 * Keeps the picked balls, the preview and the mouse drag in step with each other. A mouse press is
 * turned into a ball number by the camera's pick test and goes through the same Pick as a preset's
 * balls. Ball number 0 means "nothing picked"; the Rendered functions replace it with a real ball
 * before positions are looked up, so rendering and the moving preview work without a pick.
 */
#include "spatial/SystemScene.h"

#include "spatial/SystemBalls.h"

namespace velar {

void CSystemScene::ClearPicks()
{
    m_nStartBall = 0;
    m_nEndBall = 0;
    m_bNextIsStart = true;
}

void CSystemScene::SetFixedMode()
{
    m_mode = Mode::Fixed;
    ClearPicks();
    EndPreview();
}

void CSystemScene::SetMovingMode()
{
    m_mode = Mode::Moving;
    ClearPicks();
    EndPreview();
}

void CSystemScene::Reset()
{
    m_camera.ResetView();
    ClearPicks();
    EndPreview();
    m_bDragging = false;
}

bool CSystemScene::Pick(int ball)
{
    if (ball < 1 || ball > kSystemBallCount) return false;
    if (m_mode == Mode::Fixed) {
        m_nStartBall = ball;
        return true;
    }
    if (m_bNextIsStart) {
        m_nStartBall = ball;
        // Dropping the old end keeps a new start from being joined to it: picks 3, 7, 12 leave
        // start 12 with no end, and the next pick sets the end.
        m_nEndBall = 0;
    } else {
        m_nEndBall = ball;
    }
    m_bNextIsStart = !m_bNextIsStart;
    return true;
}

void CSystemScene::SelectBalls(int start, int end)
{
    // Must come before the picks: it sets the phase back to start, so the first pick cannot land
    // as an end.
    SetMovingMode();
    Pick(start);
    Pick(end);
}

bool CSystemScene::IsHighlighted(int ball) const
{
    // An unset start or end is stored as 0, so without this test ball 0 would count as
    // highlighted.
    if (ball < 1) return false;
    return ball == m_nStartBall || (m_mode == Mode::Moving && ball == m_nEndBall);
}

int CSystemScene::RenderedStartBall() const { return m_nStartBall ? m_nStartBall : kDefaultBall; }

int CSystemScene::RenderedEndBall() const { return m_nEndBall ? m_nEndBall : RenderedStartBall(); }

namespace {

SourcePosition BallPosition(int ball)
{
    SourcePosition p;
    // The result can be ignored because callers pass a rendered ball, which is a number Pick
    // accepted or the default.
    SystemBallPosition(ball, p);
    return p;
}

} // namespace

SourcePosition CSystemScene::FixedPosition() const { return BallPosition(RenderedStartBall()); }

SourcePosition CSystemScene::PathStart() const { return BallPosition(RenderedStartBall()); }

SourcePosition CSystemScene::PathEnd() const { return BallPosition(RenderedEndBall()); }

void CSystemScene::StartPreview()
{
    m_bPreviewing = true;
    m_nPreviewPercent = 0;
}

void CSystemScene::SetPreviewPercent(int percent)
{
    m_nPreviewPercent = percent;
    if (percent > 99) m_bPreviewing = false;
}

void CSystemScene::EndPreview() { m_bPreviewing = false; }

bool CSystemScene::TimerTick()
{
    if (m_bPreviewing && m_nPreviewPercent <= kTimerEndPercent) return true;
    m_bPreviewing = false;
    return false;
}

ScenePoint CSystemScene::BallScenePoint(int ball)
{
    SourcePosition p;
    if (!SystemBallPosition(ball, p)) return {};
    const double height = p.z < 0 ? -kLatticeHalf : p.z > 0 ? kLatticeHalf : 0.0;
    // The sound's +x is the listener's right; the camera looks the way the listener does from
    // behind, so the right side is drawn at −X, which the camera's half turn shows on the right.
    return {-kLatticeHalf * p.x, height, kLatticeHalf * p.y};
}

SceneColour CSystemScene::BallColour(int ball) const
{
    if (IsHighlighted(ball)) return {0.1f, 0.5f, 0.1f};
    // The limits follow the numbering by layer: 1 to 9 ahead, 10 to 17 level, 18 to 26 behind.
    if (ball <= 9) return {0.0f, 0.0f, 1.0f};
    if (ball <= 17) return {0.4f, 0.4f, 0.8f};
    return {0.0f, 0.4f, 0.6f};
}

bool CSystemScene::ShowsPathLine() const { return m_mode == Mode::Moving && m_nStartBall && m_nEndBall; }

bool CSystemScene::PreviewBallPoint(ScenePoint& at) const
{
    if (!m_bPreviewing || m_mode != Mode::Moving) return false;
    const ScenePoint a = BallScenePoint(RenderedStartBall()), b = BallScenePoint(RenderedEndBall());
    // From ball 4 (X = −150) to ball 6 (X = 150), 25 percent gives X = −150 + 300 · 0.25 = −75.
    const double t = m_nPreviewPercent * 0.01;
    at = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    return true;
}

int CSystemScene::BallAt(int mx, int my) const
{
    int hit = 0;
    // The pixel's centre, as the pick box of the pixel under the mouse is centred.
    const double x = mx + 0.5, y = my + 0.5;
    // The loop does not stop at the first hit, so a later ball replaces an earlier one.
    for (int ball = 1; ball <= kSystemBallCount; ++ball)
        if (m_camera.SphereInPickBox(BallScenePoint(ball), kBallRadius, x, y, kPickBox)) hit = ball;
    return hit;
}

int CSystemScene::MousePress(int mx, int my)
{
    m_bDragging = true;
    m_nLastX = mx;
    m_nLastY = my;
    const int ball = BallAt(mx, my);
    // A press on empty space gives ball 0, which Pick refuses, so the drag stays on and later
    // moves turn the view.
    if (!Pick(ball)) return 0;
    m_bDragging = false;
    return ball;
}

bool CSystemScene::MouseMove(int mx, int my)
{
    if (!m_bDragging) return false;
    const int dx = mx - m_nLastX, dy = my - m_nLastY;
    m_nLastX = mx;
    m_nLastY = my;
    if (dx == 0 && dy == 0) return false;
    m_camera.Turn(dx, dy);
    return true;
}

} // namespace velar
