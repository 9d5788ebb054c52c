/*
 * Turns mouse positions in four views into stored integer points, and those points into drawing
 * and engine coordinates. Press, Move and DoubleClick pass the mouse through Map, which updates
 * m_mapped; Placed then scales that position, undoes the front view's committed turn and gives the
 * point to store. The fixed source, an edited point and a recording all take their coordinates
 * this way, so Map has to run before Placed. Drawing and rendering divide by the current distance,
 * so changing it moves points already stored.
 */
#include "spatial/UserScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velar {
namespace {

constexpr float kOneSeventeenth = 0.05882353f;
constexpr double kRadiansPerPixel = std::numbers::pi / 900.0; // 0.2 degree

// Takes a long long so that a large scaled value is clamped before it is narrowed to int.
int Held(long long v) { return static_cast<int>(std::clamp<long long>(v, CUserScene::kMinCoordinate, CUserScene::kMaxCoordinate)); }

} // namespace

void CUserScene::SetSize(int width, int height)
{
    m_nWidth = std::max(width, 1);
    m_nHeight = std::max(height, 1);
}

CUserScene::View CUserScene::ViewAt(int mx, int my) const
{
    const int w = m_nWidth, h = m_nHeight;
    // The middle row, my == h / 2, belongs to the upper views; Move's clamping relies on the same
    // split.
    if (mx < w / 2) return my > h / 2 ? FrontView : LeftView;
    return my > h / 2 ? TopView : PerspectiveView;
}

// In a 400 × 400 window, (150, 250) lies in the front view and gives x = 150 − 100 = 50 and y =
// 300 − 250 = 50, while z keeps the value an earlier view gave it.
CUserScene::View CUserScene::Map(int mx, int my)
{
    // Integer divisions throughout, so each quadrant's centre is where its views draw it.
    const int w = m_nWidth, h = m_nHeight;
    const View view = ViewAt(mx, my);
    switch (view) {
    case FrontView:
        m_mapped.x = mx - w / 4;
        m_mapped.y = (h - h / 4) - my;
        break;
    case LeftView:
        m_mapped.y = h - h / 4 - h / 2 - my;
        m_mapped.z = mx - w / 4;
        break;
    case TopView:
        m_mapped.x = (h - h / 4) - my;
        m_mapped.z = mx - w / 2 - w / 4;
        break;
    case PerspectiveView:
        m_mapped.x = mx - w / 2 - w / 4;
        m_mapped.z = h - h / 2 - h / 4 - my;
        break;
    case NoView:
        break;
    }
    return view;
}

int CUserScene::Scaled(double s) const
{
    const float v = static_cast<float>(m_nDistance) * static_cast<float>(s) * kOneSeventeenth;
    // Truncation works toward zero on both sides: at distance 20, s = 10 gives 11.76 and stores
    // 11, and s = −10 stores −11.
    return Held(static_cast<long long>(std::trunc(v)));
}

UserPoint CUserScene::Shown() const { return {Scaled(m_mapped.x), Scaled(m_mapped.y), Scaled(m_mapped.z), m_currentView}; }

UserPoint CUserScene::Placed(View view) const
{
    // Only the front view can be turned, so the other views need no more than scaling.
    if (view != FrontView || !HasCommittedRotation()) {
        UserPoint p = Shown();
        p.view = view;
        return p;
    }
    // The front view draws a point r turned by (a, b) about x then y; the point under the
    // mouse is r = Ry(−b) · Rx(−a) · s.
    const double a = -m_committed[0] * kRadiansPerPixel, b = -m_committed[1] * kRadiansPerPixel;
    const double sx = m_mapped.x, sy = m_mapped.y, sz = m_mapped.z;
    const double r1 = sx * std::cos(b) + std::sin(b) * (sz * std::cos(a) + sy * std::sin(a));
    const double r2 = sy * std::cos(a) - sz * std::sin(a);
    const double r3 = std::cos(b) * (sz * std::cos(a) + sy * std::sin(a)) - sx * std::sin(b);
    return {Scaled(r1), Scaled(r2), Scaled(r3), view};
}

void CUserScene::SetFixedMode()
{
    m_mode = Mode::Fixed;
    Clear();
}

// Unlike SetFixedMode this does not call Clear, so the path, the selection, the distance and the
// rotation survive.
void CUserScene::SetMovingMode()
{
    m_mode = Mode::Moving;
    m_bRecording = false;
    m_bPreviewing = false;
}

// The mode, the window size and the display toggles are left alone.
void CUserScene::Clear()
{
    m_path.clear();
    m_nDistance = kDefaultDistance;
    m_nRecordTime = kDefaultRecordTime;
    m_fDecay = kDefaultDecay;
    m_fixed = {};
    m_mapped = {};
    m_nSelected = -1;
    m_bPointEdit = false;
    m_currentView = NoView;
    m_bButtonDown = m_bRecording = false;
    m_bRotateMode = false;
    m_live[0] = m_live[1] = m_committed[0] = m_committed[1] = 0;
    m_bPreviewing = false;
    m_nPreviewPercent = 0;
}

void CUserScene::SetDistance(int distance) { m_nDistance = std::clamp(distance, kMinDistance, kMaxDistance); }

void CUserScene::SetRecordTime(int milliseconds) { m_nRecordTime = std::clamp(milliseconds, kMinRecordTime, kMaxRecordTime); }

UserPoint CUserScene::Clamped(int x, int y, int z, int view) const { return {Held(x), Held(y), Held(z), view}; }

void CUserScene::AddPoint(int x, int y, int z) { m_path.push_back(Clamped(x, y, z, NoView)); }

void CUserScene::InsertPoint(int index, int x, int y, int z)
{
    index = std::clamp(index, 0, static_cast<int>(m_path.size()));
    m_path.insert(m_path.begin() + index, Clamped(x, y, z, NoView));
    // Keeps the selection on the same point: with point 2 selected, an insertion at 2 moves it to
    // 3. With nothing selected, −1 is below any index and stays.
    if (m_nSelected >= index) ++m_nSelected;
}

bool CUserScene::SetPoint(int index, int x, int y, int z)
{
    if (index < 0 || index >= static_cast<int>(m_path.size())) return false;
    // Only the coordinates change; the view the point was placed in is carried over.
    m_path[static_cast<size_t>(index)] = Clamped(x, y, z, m_path[static_cast<size_t>(index)].view);
    return true;
}

bool CUserScene::DeletePoint(int index)
{
    if (index < 0 || index >= static_cast<int>(m_path.size())) return false;
    m_path.erase(m_path.begin() + index);
    if (m_path.empty()) {
        m_nSelected = -1;
        m_bPointEdit = false;
    } else if (m_nSelected > index || m_nSelected >= static_cast<int>(m_path.size())) {
        --m_nSelected;
    }
    return true;
}

void CUserScene::SelectPoint(int index)
{
    const bool valid = index >= 0 && index < static_cast<int>(m_path.size());
    m_nSelected = valid ? index : -1;
    m_bPointEdit = valid;
}

void CUserScene::Follow()
{
    if (m_mode == Mode::Fixed) {
        m_fixed = Placed(m_currentView);
        m_fixed.view = NoView;
    } else if (m_bPointEdit && m_nSelected >= 0) {
        m_path[static_cast<size_t>(m_nSelected)] = Placed(m_currentView);
    }
}

void CUserScene::Press(int mx, int my)
{
    m_nLastX = mx;
    m_nLastY = my;
    m_bButtonDown = true;
    // Cleared before the early return, so a press in rotation mode cannot leave an earlier
    // recording running.
    m_bRecording = false;
    if (m_bRotateMode) return;
    m_currentView = Map(mx, my);
    m_bRecording = m_mode == Mode::Moving && !m_bPointEdit;
    // RecordDue compares this count with the time since the press, so each recording has to start
    // from 0.
    m_nRecorded = 0;
    Follow();
}

bool CUserScene::Move(int mx, int my)
{
    if (!m_bButtonDown) return false;
    const int dx = mx - m_nLastX, dy = my - m_nLastY;
    // Stored before mx and my are clamped below, so the next movement is measured from the real
    // mouse position even outside the quadrant.
    m_nLastX = mx;
    m_nLastY = my;
    m_live[0] += dy;
    m_live[1] += dx;
    if (m_bRotateMode) return dx != 0 || dy != 0;
    // A drag stays in the view it started in: the position is mapped there, held to its quadrant.
    const int w = m_nWidth, h = m_nHeight;
    const bool left = m_currentView == FrontView || m_currentView == LeftView;
    const bool lower = m_currentView == FrontView || m_currentView == TopView;
    // In a 400 × 400 window a drag begun in the top view is held to x 200 to 399 and y 201 to 399,
    // so Map picks that view again.
    mx = left ? std::clamp(mx, 0, w / 2 - 1) : std::clamp(mx, w / 2, w - 1);
    my = lower ? std::clamp(my, h / 2 + 1, h - 1) : std::clamp(my, 0, h / 2);
    Map(mx, my);
    Follow();
    return true;
}

void CUserScene::Release(long long elapsedMs)
{
    // Has to come before the flag is cleared, because RecordDue adds nothing once m_bRecording is
    // false.
    if (m_bRecording) RecordDue(elapsedMs);
    m_bButtonDown = false;
    m_bRecording = false;
}

void CUserScene::Record()
{
    m_path.push_back(Placed(m_currentView));
    m_nSelected = static_cast<int>(m_path.size()) - 1;
    // With editing off, Follow leaves the recorded point where it is while the drag goes on.
    m_bPointEdit = false;
}

int CUserScene::RecordDue(long long elapsedMs)
{
    if (!m_bRecording) return 0;
    // With "Time" 100 the period is 50 ms, so 230 ms make 4 points due; if 3 are recorded, one is
    // added. A negative time counts as 0.
    const long long due = std::max<long long>(elapsedMs, 0) / std::max(RecordPeriod(), 1);
    int added = 0;
    for (; m_nRecorded < due; ++m_nRecorded, ++added) Record();
    return added;
}

bool CUserScene::DoubleClick(int mx, int my)
{
    if (m_mode != Mode::Moving || m_bRotateMode) return false;
    m_currentView = Map(mx, my);
    if (m_bPointEdit && m_nSelected >= 0) {
        m_path[static_cast<size_t>(m_nSelected)] = Placed(m_currentView);
        m_bPointEdit = false;
    } else {
        m_path.push_back(Placed(m_currentView));
    }
    return true;
}

void CUserScene::SetRotateMode(bool on)
{
    // Move also adds ordinary drags to m_live, so switching off twice would commit them as a
    // rotation, and switching on twice would lose the turn in progress.
    if (on == m_bRotateMode) return;
    m_bRotateMode = on;
    if (on) {
        m_live[0] = m_live[1] = 0;
    } else {
        m_committed[0] = m_live[0];
        m_committed[1] = m_live[1];
    }
}

void CUserScene::FrontTurn(double& aboutX, double& aboutY) const
{
    const double* angles = m_bRotateMode ? m_live : m_committed;
    aboutX = angles[0] * kDegreesPerPixel;
    aboutY = angles[1] * kDegreesPerPixel;
}

void CUserScene::StartPreview()
{
    m_bPreviewing = true;
    m_nPreviewPercent = 0;
}

void CUserScene::SetPreviewPercent(int percent)
{
    m_nPreviewPercent = percent;
    if (percent > 99) m_bPreviewing = false;
}

bool CUserScene::AnimationTick(bool stillPlaying)
{
    if (m_bPreviewing && m_nPreviewPercent <= 99 && stillPlaying) return true;
    m_bPreviewing = false;
    return false;
}

ScenePoint CUserScene::DrawnAt(const UserPoint& p) const
{
    // The inverse of Scaled apart from its truncation: at distance 34 a mouse offset of 10 is
    // stored as 20 and drawn at 10 again.
    const double k = 17.0 / m_nDistance;
    return {p.x * k, p.y * k, p.z * k};
}

// Measures each segment as drawn, then walks along them until the percent's share of the total
// length is reached.
bool CUserScene::PreviewBallPoint(ScenePoint& at) const
{
    if (!m_bPreviewing || m_mode != Mode::Moving || m_path.empty()) return false;
    std::vector<ScenePoint> points;
    for (const UserPoint& p : m_path) points.push_back(DrawnAt(p));
    std::vector<double> lengths;
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y, dz = points[i].z - points[i - 1].z;
        lengths.push_back(std::sqrt(dx * dx + dy * dy + dz * dz));
        total += lengths.back();
    }
    at = points.front();
    // A single point, or points that all coincide, have no length to walk, so the ball rests on
    // the first point.
    if (!(total > 0)) return true;
    const double wanted = total * std::clamp(m_nPreviewPercent, 0, 100) / 100.0;
    double walked = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        // The last segment is accepted regardless, so rounding in the summed lengths cannot leave
        // the ball without a place.
        if (walked + lengths[i] >= wanted || i + 1 == lengths.size()) {
            // With segments of 30 and 10 at 50 percent, wanted is 20; 20 / 30 is cut to 0.66,
            // which puts the ball 19.8 along the first. A segment without length gives 0 instead
            // of a division by zero.
            const double inside = lengths[i] > 0 ? std::clamp(std::floor((wanted - walked) / lengths[i] * 100.0) / 100.0, 0.0, 1.0) : 0.0;
            const ScenePoint& a = points[i];
            const ScenePoint& b = points[i + 1];
            at = {a.x + (b.x - a.x) * inside, a.y + (b.y - a.y) * inside, a.z + (b.z - a.z) * inside};
            return true;
        }
        walked += lengths[i];
    }
    return true;
}

SourcePosition CUserScene::RenderPosition(const UserPoint& p, int distance, float factor)
{
    const float d = static_cast<float>(distance);
    // Swaps axes as well as scaling: the scene's left-pointing X is negated, its Z (ahead) becomes
    // y and its Y (up) becomes z.
    return {static_cast<float>(-p.x) * factor / d, static_cast<float>(p.z) * factor / d, static_cast<float>(p.y) * factor / d};
}

ScenePoint CUserScene::DirectionPoint(const MeasuredDirection& d)
{
    const double e = d.elevation * std::numbers::pi / 180.0, a = d.azimuth * std::numbers::pi / 180.0;
    // Clockwise azimuth: 90 is the listener's right, which is −X here.
    return {-kDirectionRadius * std::cos(e) * std::sin(a), kDirectionRadius * std::sin(e), kDirectionRadius * std::cos(e) * std::cos(a)};
}

SourcePath CUserScene::RenderPath() const
{
    std::vector<SourcePosition> points;
    // Uses the distance of the moment: a point stored at 51 renders at 1 for distance 17 and at
    // 0.5 for distance 34.
    for (const UserPoint& p : m_path) points.push_back(RenderPosition(p, m_nDistance, kPathFactor));
    return SourcePath(std::move(points));
}

} // namespace velar
