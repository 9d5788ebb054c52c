#pragma once
#include <array>

namespace velar {

/// A point in scene coordinates: +X to the screen's right in the initial view, +Y up, +Z
/// toward the viewer; one unit is one scene unit (the lattice spans −150 … 150).
struct ScenePoint {
    double x = 0;
    double y = 0;
    double z = 0;
};

/// A 4 × 4 matrix in OpenGL's column-major order, so the window hands it to OpenGL as it is
/// and the picking here uses exactly what the window draws with.
struct SceneMatrix {
    std::array<double, 16> m{};

    static SceneMatrix Identity();
    static SceneMatrix Translation(double x, double y, double z);
    /// Rotation by degrees about the axis (x, y, z), as glRotated makes it.
    static SceneMatrix Rotation(double degrees, double x, double y, double z);
    /// gluPerspective: vertical field of view in degrees, aspect = width / height.
    static SceneMatrix Perspective(double fovyDegrees, double aspect, double zNear, double zFar);
    /// glOrtho.
    static SceneMatrix Ortho(double left, double right, double bottom, double top, double zNear, double zFar);
    /// gluLookAt: the eye at eye, looking at centre, up toward up.
    static SceneMatrix LookAt(const ScenePoint& eye, const ScenePoint& centre, const ScenePoint& up);

    SceneMatrix operator*(const SceneMatrix& right) const;
    /// The matrix applied to (x, y, z, w).
    std::array<double, 4> Apply(double x, double y, double z, double w = 1.0) const;
};

/// The system scene's view: perspective of 45 degrees from near 1 to far 2000, the camera 700
/// units from the listener, turned by the mouse at 0.2 degree per pixel (horizontal movement
/// about the vertical axis, vertical movement about the horizontal axis), looking the way the
/// listener looks.
class CSceneCamera {
public:
    static constexpr double kFieldOfView = 45.0;
    static constexpr double kNear = 1.0;
    static constexpr double kFar = 2000.0;
    static constexpr double kDistance = 700.0;
    static constexpr double kDegreesPerPixel = 0.2;

    /// The client size in pixels; the aspect is width / height, or the width itself when the
    /// height is 0.
    void SetViewport(int width, int height);
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    double Aspect() const;

    /// The accumulated mouse offsets in pixels.
    void Turn(int dx, int dy);
    void ResetView();
    int OffsetX() const { return m_nOffsetX; }
    int OffsetY() const { return m_nOffsetY; }

    SceneMatrix Projection() const;
    /// Camera and mouse turn, without the model's own turn.
    SceneMatrix ModelView() const;

    /// The window position (pixels, y down as the mouse reports it) of a scene point; false
    /// when the point lies behind the camera.
    bool Project(const ScenePoint& p, double& wx, double& wy) const;
    /// The radius in pixels that a sphere of the given radius at p shows on the screen.
    double ProjectedRadius(const ScenePoint& p, double radius) const;
    /// Whether a sphere at p touches the pick box of side boxSize pixels centred on the window
    /// position (mx, my).
    bool SphereInPickBox(const ScenePoint& p, double radius, double mx, double my, double boxSize) const;

private:
    int m_nWidth = 1;
    int m_nHeight = 1;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
};

} // namespace velar
