#pragma once
#include <vector>

#include "spatial/HrirRingTable.h"
#include "spatial/SceneCamera.h"
#include "spatial/SourceDirection.h"
#include "spatial/SourcePath.h"

namespace velar {

/// One point of the user scene: integer coordinates in the scene's units (X toward the
/// listener's left, Y up, Z ahead) and the view it was placed in (0 when typed or loaded).
struct UserPoint {
    int x = 0;
    int y = 0;
    int z = 0;
    int view = 0;
    bool operator==(const UserPoint&) const = default;
};

/// What the user-defined dialog's four-view scene holds apart from its window: the mode, the
/// fixed source and the path with its selected point, the mapping of mouse positions in the
/// four views to scene coordinates, the recording of a path while the button is held, the
/// rotation of the front view, the display toggles and the preview's animation.
///
/// The window (W × H pixels) is split into four quadrants: "Left" top left, "Perspective" top
/// right, "Front" bottom left, "Top" bottom right. A mouse position maps to pixels from its
/// quadrant's centre (sx toward the listener's left, sy up, sz ahead; the coordinate a view
/// does not show keeps its value), and every point placed from the mouse is stored as
/// distance · s / 17, truncated and held to kMinCoordinate … kMaxCoordinate, so that one unit
/// is one pixel at the default distance. Typed and loaded points are stored as given (held to
/// the same range). Points are drawn at stored · 17 / distance, where they render.
class CUserScene {
public:
    enum class Mode { Fixed = 0, Moving = 1 };
    enum View { NoView = 0, FrontView = 1, LeftView = 2, TopView = 3, PerspectiveView = 4 };

    static constexpr int kDefaultDistance = 17;
    static constexpr int kDefaultRecordTime = 100;
    static constexpr float kDefaultDecay = 1.5f;
    static constexpr int kMinDistance = 1;
    static constexpr int kMaxDistance = 9999;
    /// "Time": milliseconds per two recorded points; 2 gives a point every millisecond.
    static constexpr int kMinRecordTime = 2;
    static constexpr int kMaxRecordTime = 9999;
    /// What a preset's four characters hold.
    static constexpr int kMinCoordinate = -999;
    static constexpr int kMaxCoordinate = 9999;
    static constexpr double kDegreesPerPixel = 0.2;
    static constexpr double kBallRadius = 5.0;
    static constexpr double kPreviewBallRadius = 6.0;
    /// The engine places a stored point at stored · factor / distance: at the default distance
    /// a fixed source 34 pixels from the centre, and a path point 51, stand at distance 1.
    static constexpr float kFixedFactor = 0.5f;
    static constexpr float kPathFactor = 0.33333334f;

    // --- window and mapping ------------------------------------------------------------------
    void SetSize(int width, int height);
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    /// The view under a window position (pixels, y down).
    View ViewAt(int mx, int my) const;
    /// Maps a window position into the scene coordinates of its view (the others keep their
    /// values) and returns the view.
    View Map(int mx, int my);
    /// The last mapped position, pixels from the quadrants' centres.
    const ScenePoint& Mapped() const { return m_mapped; }
    /// distance · s / 17 truncated toward zero (1/17 as a float), held to the coordinate range.
    int Scaled(double s) const;
    /// The point the last mapped position places in a view: scaled, and for the front view
    /// turned back by its committed rotation, so it lands where the turned view showed it.
    UserPoint Placed(View view) const;
    /// The last mapped position as the x=, y=, z= edits show it (scaled, unrotated).
    UserPoint Shown() const;

    // --- mode and parameters -------------------------------------------------------------------
    Mode GetMode() const { return m_mode; }
    bool IsMoving() const { return m_mode == Mode::Moving; }
    /// Fixed mode; the scene is cleared (Clear).
    void SetFixedMode();
    void SetMovingMode();
    /// The path emptied, distance 17, "Time" 100, decay 1.5, the fixed source at the listener,
    /// the rotation and the views' state back to their start, no point selected, no preview.
    void Clear();
    /// Takes effect for points placed afterwards; stored points keep their values. Held to
    /// kMinDistance … kMaxDistance.
    void SetDistance(int distance);
    int GetDistance() const { return m_nDistance; }
    /// Held to kMinRecordTime … kMaxRecordTime.
    void SetRecordTime(int milliseconds);
    int GetRecordTime() const { return m_nRecordTime; }
    /// Milliseconds between recorded points: "Time" / 2.
    int RecordPeriod() const { return m_nRecordTime / 2; }
    void SetDecay(float decay) { m_fDecay = decay; }
    float GetDecay() const { return m_fDecay; }

    // --- the fixed source and the path ---------------------------------------------------------
    const UserPoint& Fixed() const { return m_fixed; }
    const std::vector<UserPoint>& Path() const { return m_path; }
    /// A typed or loaded point, held to the coordinate range, appended or inserted at index
    /// (held to 0 … size).
    void AddPoint(int x, int y, int z);
    void InsertPoint(int index, int x, int y, int z);
    /// Changes the coordinates of a point; false when there is no such point.
    bool SetPoint(int index, int x, int y, int z);
    /// Removes a point; the selection stays on the point that takes its place (or the new
    /// last one). False when there is no such point.
    bool DeletePoint(int index);
    /// The point the next placement moves (point-edit mode), or −1 to end point editing.
    void SelectPoint(int index);
    /// The selected point, −1 for none. A recorded point becomes selected without editing.
    int SelectedPoint() const { return m_nSelected; }
    bool IsPointEditing() const { return m_bPointEdit; }

    // --- mouse --------------------------------------------------------------------------------
    /// Left button down. Fixed mode: the ball moves there. Moving mode: with a point being
    /// edited, that point moves there; otherwise recording starts (unless the rotation mode
    /// is on). In the rotation mode the press only starts turning the front view.
    void Press(int mx, int my);
    /// Movement with the button down: the live angles follow; the fixed ball or the edited
    /// point follows the mouse; a recording takes its points where the mouse now is. True
    /// when what the scene shows changed.
    bool Move(int mx, int my);
    /// Left button up: the recording takes the points due until now and stops.
    void Release(long long elapsedMs);
    /// A double click (moving mode only): the edited point moves there and editing ends, or a
    /// new point is appended. True when a point was stored.
    bool DoubleClick(int mx, int my);
    bool IsButtonDown() const { return m_bButtonDown; }
    /// Whether a recording runs (its timer should).
    bool IsRecording() const { return m_bRecording; }
    /// Appends, at the current position, the points due by elapsedMs since the press: one
    /// at every RecordPeriod(), so a busy machine does not thin the path out. Returns how many.
    int RecordDue(long long elapsedMs);
    View CurrentView() const { return m_currentView; }

    // --- rotation of the front view ------------------------------------------------------------
    /// On: the live angles start at 0 and follow drags; off: they become the committed angles.
    void SetRotateMode(bool on);
    bool IsRotateMode() const { return m_bRotateMode; }
    /// Degrees the front view is turned about the horizontal axis, then the vertical one:
    /// the live angles in the rotation mode, the committed ones otherwise.
    void FrontTurn(double& aboutX, double& aboutY) const;
    bool HasCommittedRotation() const { return m_committed[0] != 0.0 || m_committed[1] != 0.0; }

    // --- display toggles -------------------------------------------------------------------------
    bool showGrid = true;
    bool showNumbers = true;
    /// The measured directions of the responses in use, as dots around the listener.
    bool showDirections = false;

    // --- preview -------------------------------------------------------------------------------
    void StartPreview();
    /// Playback's percent (0 … 100); over 99 ends the preview.
    void SetPreviewPercent(int percent);
    void EndPreview() { m_bPreviewing = false; }
    bool IsPreviewing() const { return m_bPreviewing; }
    int PreviewPercent() const { return m_nPreviewPercent; }
    /// One tick of the animation timer: false (the preview ended) once the percent passed 99
    /// or the preview sound stopped.
    bool AnimationTick(bool stillPlaying);
    /// Where the moving preview's ball is drawn: at the percent's share of the path's length,
    /// the position inside its segment taken to whole percent. False when none is drawn.
    bool PreviewBallPoint(ScenePoint& at) const;

    // --- drawing and rendering -------------------------------------------------------------------
    /// Where a stored point is drawn: stored · 17 / distance.
    ScenePoint DrawnAt(const UserPoint& p) const;
    /// The engine's position of the fixed source (+x right, +y ahead, +z up).
    SourcePosition FixedRenderPosition() const { return RenderPosition(m_fixed, m_nDistance, kFixedFactor); }
    /// The engine's path through the points.
    SourcePath RenderPath() const;
    static SourcePosition RenderPosition(const UserPoint& p, int distance, float factor);
    /// Radius of the sphere the measured directions are shown on, scene units: where a path
    /// point at distance 1 stands at the default distance.
    static constexpr double kDirectionRadius = 51.0;
    /// Where a measured direction is shown: on that sphere round the listener.
    static ScenePoint DirectionPoint(const MeasuredDirection& d);

private:
    UserPoint Clamped(int x, int y, int z, int view) const;
    void Follow(); // the fixed ball or the edited point to the mapped position
    void Record();

    int m_nWidth = 1;
    int m_nHeight = 1;
    Mode m_mode = Mode::Fixed;
    int m_nDistance = kDefaultDistance;
    int m_nRecordTime = kDefaultRecordTime;
    float m_fDecay = kDefaultDecay;
    ScenePoint m_mapped;
    UserPoint m_fixed;
    std::vector<UserPoint> m_path;
    int m_nSelected = -1;
    bool m_bPointEdit = false;
    View m_currentView = NoView;
    bool m_bButtonDown = false;
    bool m_bRecording = false;
    long long m_nRecorded = 0; // points of this recording so far
    int m_nLastX = 0;
    int m_nLastY = 0;
    bool m_bRotateMode = false;
    double m_live[2] = {0, 0};      // pixels: vertical, horizontal movement
    double m_committed[2] = {0, 0}; // pixels
    bool m_bPreviewing = false;
    int m_nPreviewPercent = 0;
};

} // namespace velar
