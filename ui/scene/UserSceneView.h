#pragma once
#include <QOpenGLWidget>
#include <QStaticText>
#include <QTimer>
#include <functional>
#include <vector>

#include "spatial/HrirRingTable.h"
#include "spatial/SceneCamera.h"
#include "ui/scene/ModelDisplayList.h"

class QPainter;

namespace velar {

class CListenerModel;
class CUserScene;

/// The user-defined dialog's four-view scene window: "Left", "Perspective", "Front" and
/// "Top" quadrants with the listener model, grids, the fixed ball or the path's numbered
/// points, the measured directions of the responses in use as dots round the listener, and
/// during a moving preview one perspective view with the source travelling along the path.
/// Hands the mouse to the scene, records a held button's points by the clock, and draws
/// what the scene and the model hold; owns neither.
class CUserSceneView : public QOpenGLWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 100;

    CUserSceneView(CUserScene& scene, const CListenerModel& model, QWidget* parent = nullptr);
    ~CUserSceneView() override;

    CUserScene& Scene() const { return m_scene; }
    /// The directions shown as dots (when the scene shows them).
    void SetDirections(std::vector<MeasuredDirection> directions);
    /// The preview's animation, repainting every 100 ms while isPlaying says the preview sound
    /// plays and the percent has not passed 99.
    void StartAnimation(std::function<bool()> isPlaying);
    bool IsAnimating() const { return m_animation.isActive(); }
    bool IsRecordTimerRunning() const { return m_record.isActive(); }
    /// Stops a recording under way (before a rendering), keeping what it recorded.
    void StopRecording();
    /// Milliseconds for recording by time; tests give their own clock.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    /// How a view draws scene points: its viewport (pixels from the window's top left), its
    /// projection and its model-view; the same matrices place the texts and the tests' probes.
    struct ViewFrame {
        QRect viewport;
        SceneMatrix projection;
        SceneMatrix modelView;
        bool mirrored = false;
    };
    /// The frame of view 1 … 4 (CUserScene::View) in the current size, or the preview's one
    /// perspective view for 0.
    ViewFrame Frame(int view) const;
    /// Window position (pixels, y down) of a scene point in a view.
    QPointF Project(const ViewFrame& frame, const ScenePoint& p) const;
    int FramesDrawn() const { return m_nFrames; }

signals:
    /// The path changed (a point recorded, placed or moved).
    void pathChanged();
    /// The last mapped position changed (the x=, y=, z= edits follow it).
    void positionChanged();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ReleaseGl();
    void OnRecordTimer();
    qint64 Elapsed() const { return m_clock() - m_nPressedAt; }
    void DrawView(int view);
    void DrawPreview();
    void DrawModel();
    void DrawGrid(const ViewFrame& frame, int view);
    void DrawDirections();
    void DrawSources(bool preview);
    void Sphere(const ScenePoint& at, double radius);
    void DrawTexts(QPainter& painter);

    CUserScene& m_scene;
    const CListenerModel& m_model;
    CModelDisplayList m_modelList;
    unsigned m_sphereList = 0;
    unsigned m_dotsList = 0; // the directions' dots, made again when they change
    bool m_bDotsChanged = true;
    std::vector<MeasuredDirection> m_directions;
    std::vector<QStaticText> m_numbers; // "%2d" of point n at n − 1, laid out once
    QTimer m_record;
    QTimer m_animation;
    std::function<bool()> m_isPlaying;
    std::function<qint64()> m_clock;
    qint64 m_nPressedAt = 0;
    QMetaObject::Connection m_contextGone;
    int m_nFrames = 0;
};

} // namespace velar
