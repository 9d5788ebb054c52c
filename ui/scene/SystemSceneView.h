#pragma once
#include <QOpenGLWidget>
#include <QTimer>

#include "ui/scene/ModelDisplayList.h"

namespace velar {

class CListenerModel;
class CSystemScene;

/// The system-defined dialog's scene window ("OPENGL View"): the listener model, the lattice,
/// the 26 numbered balls, the path line and the preview's moving ball, drawn with the matrices
/// of the scene's camera. A left press on a ball picks it, elsewhere it starts turning the
/// view. Draws what the scene and the model hold; owns neither.
class CSystemSceneView : public QOpenGLWidget {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 100;

    CSystemSceneView(CSystemScene& scene, const CListenerModel& model, QWidget* parent = nullptr);
    ~CSystemSceneView() override;

    CSystemScene& Scene() const { return m_scene; }
    /// The preview's 100 ms redraw, restarted; it stops itself when the scene says so.
    void StartPreviewTimer();
    bool IsTimerRunning() const { return m_timer.isActive(); }
    /// How many times the model's drawing list was built.
    int ModelCompilations() const { return m_modelList.Compilations(); }
    /// Frames drawn since the window was made.
    int FramesDrawn() const { return m_nFrames; }

signals:
    /// A ball counted for the pick rule.
    void ballPicked(int ball);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ReleaseGl();
    void DrawLattice();
    void DrawBalls();

    CSystemScene& m_scene;
    const CListenerModel& m_model;
    CModelDisplayList m_modelList;
    unsigned m_sphereList = 0;
    QTimer m_timer;
    QMetaObject::Connection m_contextGone;
    int m_nFrames = 0;
};

} // namespace velar
