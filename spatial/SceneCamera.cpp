/*
 * Builds the matrices of the 3D scene view and uses the same ones to find where a scene point lies
 * in the window. Project and ProjectedRadius take a point through ModelView, and SphereInPickBox
 * combines their results into a hit test. Mouse offsets are kept in whole pixels and become angles
 * only when ModelView is built, so moving back by the same pixels restores the view exactly.
 * Elements are stored as m[col * 4 + row], and a product applies its right factor first.
 */
#include "spatial/SceneCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velar {

SceneMatrix SceneMatrix::Identity()
{
    SceneMatrix r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
    return r;
}

SceneMatrix SceneMatrix::Translation(double x, double y, double z)
{
    SceneMatrix r = Identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

SceneMatrix SceneMatrix::Rotation(double degrees, double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    // A zero axis gives no direction to turn about and would divide by zero below.
    if (length == 0) return Identity();
    x /= length;
    y /= length;
    z /= length;
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    SceneMatrix r = Identity();
    r.m[0] = x * x * t + c;
    r.m[1] = y * x * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    return r;
}

SceneMatrix SceneMatrix::Perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    // Dividing by 360 rather than 180 gives half the field of view in radians: 45 degrees make 1 /
    // tan(22.5°), about 2.414.
    const double f = 1.0 / std::tan(fovyDegrees * std::numbers::pi / 360.0);
    SceneMatrix r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    // Together with m[14] this maps z = -zNear to -1 and z = -zFar to +1 after the division by w,
    // which m[11] sets to -z. zNear and zFar must differ.
    r.m[11] = -1.0;
    r.m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return r;
}

SceneMatrix SceneMatrix::Ortho(double left, double right, double bottom, double top, double zNear, double zFar)
{
    SceneMatrix r = Identity();
    r.m[0] = 2.0 / (right - left);
    r.m[5] = 2.0 / (top - bottom);
    r.m[10] = -2.0 / (zFar - zNear);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

SceneMatrix SceneMatrix::LookAt(const ScenePoint& eye, const ScenePoint& centre, const ScenePoint& up)
{
    const auto normalised = [](double x, double y, double z) {
        const double l = std::sqrt(x * x + y * y + z * z);
        // A zero vector stays zero instead of becoming NaN. This happens when eye and centre
        // coincide, or when up is parallel to the line of sight.
        return l > 0 ? std::array<double, 3>{x / l, y / l, z / l} : std::array<double, 3>{0, 0, 0};
    };
    const auto f = normalised(centre.x - eye.x, centre.y - eye.y, centre.z - eye.z);
    const auto s = normalised(f[1] * up.z - f[2] * up.y, f[2] * up.x - f[0] * up.z, f[0] * up.y - f[1] * up.x);
    const std::array<double, 3> u{s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    SceneMatrix r = Identity();
    for (int i = 0; i < 3; ++i) {
        r.m[i * 4 + 0] = s[static_cast<size_t>(i)];
        r.m[i * 4 + 1] = u[static_cast<size_t>(i)];
        r.m[i * 4 + 2] = -f[static_cast<size_t>(i)];
    }
    // The eye is moved to the origin before the axes are turned, so the translation has to be the
    // right factor.
    return r * Translation(-eye.x, -eye.y, -eye.z);
}

SceneMatrix SceneMatrix::operator*(const SceneMatrix& right) const
{
    SceneMatrix r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double v = 0;
            for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * right.m[col * 4 + k];
            r.m[col * 4 + row] = v;
        }
    return r;
}

std::array<double, 4> SceneMatrix::Apply(double x, double y, double z, double w) const
{
    std::array<double, 4> r{};
    for (int row = 0; row < 4; ++row) r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    return r;
}

void CSceneCamera::SetViewport(int width, int height)
{
    m_nWidth = std::max(width, 0);
    m_nHeight = std::max(height, 0);
}

double CSceneCamera::Aspect() const
{
    return m_nHeight == 0 ? static_cast<double>(m_nWidth) : static_cast<double>(m_nWidth) / m_nHeight;
}

void CSceneCamera::Turn(int dx, int dy)
{
    m_nOffsetX += dx;
    m_nOffsetY += dy;
}

void CSceneCamera::ResetView() { m_nOffsetX = m_nOffsetY = 0; }

SceneMatrix CSceneCamera::Projection() const
{
    // A zero aspect (a window of no width) would divide by zero in the projection.
    const double aspect = Aspect() > 0 ? Aspect() : 1.0;
    return SceneMatrix::Perspective(kFieldOfView, aspect, kNear, kFar);
}

SceneMatrix CSceneCamera::ModelView() const
{
    // Read from right to left: the half turn, the horizontal mouse turn, the vertical one, then
    // the move 700 units away. With the vertical turn after the horizontal one, vertical movement
    // tilts about the screen's horizontal axis however far the scene has been turned. 450 pixels
    // make 90 degrees.
    return SceneMatrix::Translation(0, 0, -kDistance) * SceneMatrix::Rotation(kDegreesPerPixel * m_nOffsetY, 1, 0, 0) *
           SceneMatrix::Rotation(kDegreesPerPixel * m_nOffsetX, 0, 1, 0) * SceneMatrix::Rotation(180.0, 0, 1, 0);
}

bool CSceneCamera::Project(const ScenePoint& p, double& wx, double& wy) const
{
    const auto eye = ModelView().Apply(p.x, p.y, p.z);
    const auto clip = Projection().Apply(eye[0], eye[1], eye[2], eye[3]);
    // w is the depth in front of the camera; dividing by a negative one would mirror a point
    // behind it into the window.
    if (clip[3] <= 0) return false;
    const double nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    wx = (nx + 1.0) * 0.5 * m_nWidth;
    // Normalised y runs up and window y runs down: at a height of 400, ny = 1 gives 0 and ny = -1
    // gives 400.
    wy = m_nHeight - (ny + 1.0) * 0.5 * m_nHeight;
    return true;
}

double CSceneCamera::ProjectedRadius(const ScenePoint& p, double radius) const
{
    const auto eye = ModelView().Apply(p.x, p.y, p.z);
    const double depth = -eye[2];
    // Past this test the distance is greater than the radius, so the square root below is of a
    // positive number.
    if (depth <= radius) return 0;
    const double f = 1.0 / std::tan(kFieldOfView * std::numbers::pi / 360.0);
    // The silhouette of a sphere seen from distance d has the half-angle asin(r / d).
    const double distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + depth * depth);
    // tan(asin(r / d)) equals r / sqrt(d² - r²). A sphere of radius 10 at the scene's origin, seen
    // in a window 600 pixels high, shows about 10.3 pixels.
    return f * radius / std::sqrt(distance * distance - radius * radius) * 0.5 * m_nHeight;
}

bool CSceneCamera::SphereInPickBox(const ScenePoint& p, double radius, double mx, double my, double boxSize) const
{
    double cx = 0, cy = 0;
    if (!Project(p, cx, cy)) return false;
    const double r = ProjectedRadius(p, radius);
    const double half = boxSize / 2;
    // Clamping the centre to the box gives the box's point nearest to it; the circle touches the
    // box when that point is within r. A centre 10 pixels right of the box with r = 12 hits, as
    // 100 ≤ 144. boxSize must not be negative, because clamp needs its bounds in order.
    const double nearestX = std::clamp(cx, mx - half, mx + half);
    const double nearestY = std::clamp(cy, my - half, my + half);
    const double dx = cx - nearestX, dy = cy - nearestY;
    return dx * dx + dy * dy <= r * r;
}

} // namespace velar
