#pragma once
#include "spatial/SceneCamera.h"
#include "spatial/SourceDirection.h"
#include "spatial/SourcePath.h"

namespace velar {

/// A colour as OpenGL takes it, 0 … 1 per channel.
struct SceneColour {
    float r = 0;
    float g = 0;
    float b = 0;
    bool operator==(const SceneColour&) const = default;
};

/// What the system-defined dialog's scene holds apart from its window: the mode, the picked
/// balls and the pick phase, the positions a rendering takes from them, the preview's
/// animation, the camera and the mouse drag. The window draws from it and hands it the mouse.
///
/// The positions always follow what the scene shows: ball 5 (straight ahead) while nothing
/// is picked, and a moving source whose end is not picked yet stays at its start.
class CSystemScene {
public:
    enum class Mode { Fixed = 0, Moving = 1 };

    static constexpr int kDefaultBall = 5;
    static constexpr double kBallRadius = 10.0;
    static constexpr double kLatticeHalf = 150.0;
    static constexpr double kPickBox = 5.0;
    /// Percent of playback after which the preview's animation ends by itself.
    static constexpr int kTimerEndPercent = 95;

    Mode GetMode() const { return m_mode; }
    bool IsMoving() const { return m_mode == Mode::Moving; }
    /// Changing the mode clears the picked balls and the preview; a moving scene's next pick
    /// sets the start.
    void SetFixedMode();
    void SetMovingMode();
    /// The initial view again, no balls picked, no preview, no drag; the mode stays.
    void Reset();

    /// The pick rule for a ball number (anything outside 1 … 26 is ignored). Fixed mode: the
    /// ball becomes the fixed ball. Moving mode: the phase alternates start, end, start …;
    /// a start clears the end. True when the ball counted.
    bool Pick(int ball);
    /// A preset's balls: moving mode, then start and end picked by the pick rule.
    void SelectBalls(int start, int end);
    /// The fixed ball, or in moving mode the start ball; 0 for none.
    int StartBall() const { return m_nStartBall; }
    int EndBall() const { return m_nEndBall; }
    bool NextPickIsStart() const { return m_bNextIsStart; }
    bool IsHighlighted(int ball) const;
    /// The balls a rendering uses: the start (or fixed) ball, else ball 5; the end ball, else
    /// the start.
    int RenderedStartBall() const;
    int RenderedEndBall() const;

    /// Where a fixed source renders from.
    SourcePosition FixedPosition() const;
    /// The moving source's straight line from the start to the end.
    SourcePosition PathStart() const;
    SourcePosition PathEnd() const;
    SourcePath Path() const { return SourcePath::Line(PathStart(), PathEnd()); }

    // --- preview ---------------------------------------------------------------------------
    void StartPreview();
    /// Playback's percent (0 … 100); over 99 ends the preview.
    void SetPreviewPercent(int percent);
    void EndPreview();
    bool IsPreviewing() const { return m_bPreviewing; }
    int PreviewPercent() const { return m_nPreviewPercent; }
    /// One tick of the 100 ms redraw timer: false when the timer should stop (the preview
    /// passed kTimerEndPercent or has ended), which also ends the preview.
    bool TimerTick();
    /// Frames of the preview animation drawn so far.
    int AnimationFrames() const { return m_nAnimationFrames; }
    void CountAnimationFrame() { ++m_nAnimationFrames; }

    // --- drawing ---------------------------------------------------------------------------
    /// Where ball 1 … 26 is drawn: 150 scene units per grid step, the listener's right on
    /// the right of the initial view, ahead away from the viewer, the layer below the head
    /// 150 units down (not 75) so the lattice stays a cube.
    static ScenePoint BallScenePoint(int ball);
    SceneColour BallColour(int ball) const;
    static SceneColour PathColour() { return {0.6f, 0.2f, 0.2f}; }
    /// Moving mode with both ends picked.
    bool ShowsPathLine() const;
    /// The moving preview's ball, start + (end − start) · percent / 100 between the balls
    /// the rendering uses; false when none is drawn.
    bool PreviewBallPoint(ScenePoint& at) const;

    // --- camera and mouse --------------------------------------------------------------------
    CSceneCamera& Camera() { return m_camera; }
    const CSceneCamera& Camera() const { return m_camera; }
    /// The ball under a window position (pixels, y down) with the camera's matrices: the last
    /// ball in drawing order whose sphere touches the 5 × 5 pick box; 0 for none.
    int BallAt(int mx, int my) const;
    /// Left button down: starts a drag and picks; a pick ends the drag at once. Returns the
    /// ball that counted, or 0.
    int MousePress(int mx, int my);
    /// Mouse movement: while dragging the view turns by the movement; true when it turned.
    bool MouseMove(int mx, int my);
    void MouseRelease() { m_bDragging = false; }
    bool IsDragging() const { return m_bDragging; }

    /// The "Decay[1-3]" value: kept for the scene, not used by the rendering.
    void SetDecay(float decay) { m_fDecay = decay; }
    float GetDecay() const { return m_fDecay; }

private:
    void ClearPicks();

    Mode m_mode = Mode::Fixed;
    int m_nStartBall = 0;
    int m_nEndBall = 0;
    bool m_bNextIsStart = true;
    bool m_bPreviewing = false;
    int m_nPreviewPercent = 0;
    int m_nAnimationFrames = 0;
    CSceneCamera m_camera;
    bool m_bDragging = false;
    int m_nLastX = 0;
    int m_nLastY = 0;
    float m_fDecay = 1.5f;
};

} // namespace velar
