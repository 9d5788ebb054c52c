/*
 * Draws the scene with fixed-function OpenGL and passes mouse input on to it. The scene object
 * holds the camera, the picks and the preview's state; the widget asks for a repaint after events
 * and reads that state anew in paintGL. Display lists for the spheres and the model live in the
 * OpenGL context, so they are released while it can still be made current, either when it is about
 * to go or in the destructor. Drawing order matters: the light is placed before the camera matrix
 * is loaded, and the balls switch on colour tracking that the end of the frame switches off.
 */
#include "ui/scene/SystemSceneView.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QMouseEvent>
#include <QOpenGLContext>

#include "spatial/SystemBalls.h"
#include "spatial/SystemScene.h"
#include "ui/scene/SceneLight.h"

namespace velar {

// The scene and the model are kept by reference and must outlive the widget.
CSystemSceneView::CSystemSceneView(CSystemScene& scene, const CListenerModel& model, QWidget* parent)
    : QOpenGLWidget(parent), m_scene(scene), m_model(model)
{
    setObjectName(QStringLiteral("view275"));
    setWindowTitle(QStringLiteral("OPENGL View"));
    setMinimumSize(200, 160);
    m_timer.setInterval(kTimerMs);
    // update() merely queues a paint, so the frame is drawn after TimerTick() has run, and the
    // last tick still gets its redraw.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        update();
        if (!m_scene.TimerTick()) m_timer.stop();
    });
}

CSystemSceneView::~CSystemSceneView()
{
    m_timer.stop();
    // The base class lets the context go after this part of the object is gone.
    disconnect(m_contextGone);
    ReleaseGl();
}

// Runs from the destructor and from the context's closing signal. Lists can be deleted only with
// their context current; without a context there is nothing to free. Zeroing the id keeps a second
// call from deleting it again.
void CSystemSceneView::ReleaseGl()
{
    if (!context()) return;
    makeCurrent();
    m_modelList.Release();
    if (m_sphereList) glDeleteLists(m_sphereList, 1);
    m_sphereList = 0;
    doneCurrent();
}

void CSystemSceneView::StartPreviewTimer()
{
    m_timer.start();
    update();
}

void CSystemSceneView::initializeGL()
{
    // The lists belong to the context: a new one (the window moved to another screen) needs new lists.
    disconnect(m_contextGone);
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &CSystemSceneView::ReleaseGl);
    const QColor face = palette().color(QPalette::Button);
    glClearColor(static_cast<float>(face.redF()), static_cast<float>(face.greenF()), static_cast<float>(face.blueF()), 1.0f);
    GLUquadric* quadric = gluNewQuadric();
    // Without a quadric the sphere list stays 0 and DrawBalls skips the spheres.
    if (quadric) {
        gluQuadricNormals(quadric, GLU_SMOOTH);
        m_sphereList = glGenLists(1);
        glNewList(m_sphereList, GL_COMPILE);
        gluSphere(quadric, CSystemScene::kBallRadius, 10, 10);
        glEndList();
        gluDeleteQuadric(quadric);
    }
}

void CSystemSceneView::resizeGL(int width, int height)
{
    m_scene.Camera().SetViewport(width, height);
    update();
}

void CSystemSceneView::paintGL()
{
    ++m_nFrames;
    // The camera gets logical pixels, the unit of the mouse positions passed to the scene, while
    // glViewport needs device pixels: a 400 by 300 widget at ratio 1.5 has a 600 by 450 viewport.
    m_scene.Camera().SetViewport(width(), height());
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glShadeModel(GL_SMOOTH);
    // Rescales normals to unit length after the model-view transform, which the lighting
    // calculation relies on.
    glEnable(GL_NORMALIZE);

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(m_scene.Camera().Projection().m.data());
    glMatrixMode(GL_MODELVIEW);
    // OpenGL transforms a light's position by the matrix current at the call, so the identity must
    // be loaded here and the camera's matrix only afterwards.
    glLoadIdentity();
    PlaceSceneLight();
    glEnable(GL_LIGHTING);
    glLoadMatrixd(m_scene.Camera().ModelView().m.data());

    // The half turn about y applies to the listener model alone, taking (x, y, z) to (-x, y, -z);
    // the pop restores the camera's matrix for the lattice and the balls.
    glPushMatrix();
    glRotated(180.0, 0.0, 1.0, 0.0);
    m_modelList.Draw(m_model);
    glPopMatrix();

    DrawLattice();
    DrawBalls();

    glDisable(GL_LIGHTING);
    // Left on, colour tracking would let glColor calls override the model's material in the next
    // frame.
    glDisable(GL_COLOR_MATERIAL);
    glFlush();
}

// Nine pairs (a, b) with three lines each, one along every axis, give 27 lines.
void CSystemSceneView::DrawLattice()
{
    glDisable(GL_LIGHTING);
    glColor3f(0.0f, 0.0f, 0.0f);
    glLineWidth(0.5f);
    const double h = CSystemScene::kLatticeHalf;
    const double at[3] = {-h, 0.0, h};
    glBegin(GL_LINES);
    for (double a : at)
        for (double b : at) {
            glVertex3d(-h, a, b);
            glVertex3d(h, a, b);
            glVertex3d(a, -h, b);
            glVertex3d(a, h, b);
            glVertex3d(a, b, -h);
            glVertex3d(a, b, h);
        }
    glEnd();
}

void CSystemSceneView::DrawBalls()
{
    glEnable(GL_LIGHTING);
    // The tracked material is chosen before tracking is enabled, since enabling copies the current
    // colour at once.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    // The balls take their colour as it is: no highlight of the model's material on them.
    const GLfloat none[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    auto sphereAt = [this](const ScenePoint& p) {
        glPushMatrix();
        glTranslated(p.x, p.y, p.z);
        if (m_sphereList) glCallList(m_sphereList);
        glPopMatrix();
    };
    for (int ball = 1; ball <= kSystemBallCount; ++ball) {
        const SceneColour c = m_scene.BallColour(ball);
        glColor3f(c.r, c.g, c.b);
        sphereAt(CSystemScene::BallScenePoint(ball));
    }
    const SceneColour path = CSystemScene::PathColour();
    glColor3f(path.r, path.g, path.b);
    if (m_scene.ShowsPathLine()) {
        const ScenePoint a = CSystemScene::BallScenePoint(m_scene.StartBall());
        const ScenePoint b = CSystemScene::BallScenePoint(m_scene.EndBall());
        // Unlit, so the line shows the path colour itself.
        glDisable(GL_LIGHTING);
        glLineWidth(2.0f);
        // A path along the lattice lies on one of its lines, at the same depth: it must win.
        glDepthFunc(GL_LEQUAL);
        glBegin(GL_LINES);
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
        glEnd();
        glDepthFunc(GL_LESS);
        glEnable(GL_LIGHTING);
    }
    ScenePoint moving;
    // The moving ball takes the path colour, still current from above. Its frame is counted only
    // when it was drawn.
    if (m_scene.PreviewBallPoint(moving)) {
        sphereAt(moving);
        m_scene.CountAnimationFrame();
    }
}

void CSystemSceneView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // A result of 0 means no ball was picked, so ball numbers start at 1 here as in DrawBalls.
    if (const int ball = m_scene.MousePress(at.x(), at.y())) emit ballPicked(ball);
    update();
}

void CSystemSceneView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_scene.MouseMove(at.x(), at.y())) update();
}

void CSystemSceneView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_scene.MouseRelease();
    update();
}

} // namespace velar
