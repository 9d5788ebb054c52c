/*
 * Draws the scene and the listener model with fixed-function OpenGL, in four quadrants or in one
 * full-window view during a moving preview, then paints border, names and point numbers over it
 * with QPainter. Frame gives the viewport and matrices of a view, and both the GL drawing and the
 * number placement use it, so numbers land on their points. Mouse events go to the scene in window
 * pixels. While the scene records, a timer and the mouse moves both ask it for the points due by a
 * clock counted from the press. Display lists belong to the GL context and must be released while
 * it still exists.
 */
#include "ui/scene/UserSceneView.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <memory>

#include "spatial/UserScene.h"
#include "ui/scene/SceneLight.h"

namespace velar {
namespace {

// Half the depth of the flat views' box, which reaches from -10000 to 10000. The flat grids lie
// one unit inside its far end.
constexpr double kDepth = 10000.0;
// In pixels for the flat views, which draw one unit per pixel. The perspective floor uses twice
// this step.
constexpr double kGridStep = 20.0;
// The head at the size of the scene's units: a path point at distance 1 (51 pixels at the
// default distance) stands well outside it, as a source a metre away would.
constexpr double kModelScale = 0.4;
// Shared by the perspective quadrant and the preview: the eye looks along -z and slightly down,
// dropping 50 units over a distance of 400.
const ScenePoint kEye{0, 50, 300};
const ScenePoint kCentre{0, 0, -100};
const ScenePoint kUp{0, 1, 0};

struct Colour {
    float r, g, b;
};
// Also marks the selected path point and the travelling preview ball.
constexpr Colour kFixedBall{0.1f, 0.5f, 0.1f};
constexpr Colour kPoint{0.4f, 0.0f, 0.0f};
constexpr Colour kPathLine{0.6f, 0.2f, 0.2f};
constexpr Colour kGrid{0.52f, 0.52f, 0.52f};
constexpr Colour kDot{0.95f, 0.75f, 0.1f};

// Columns of the model-view that shows (sx, sy, sz) as (screen right, screen up, toward the viewer).
SceneMatrix Axes(const std::array<double, 3>& x, const std::array<double, 3>& y, const std::array<double, 3>& z)
{
    // The array is column-major, as glLoadMatrixd expects, so x fills the first column and says
    // where the scene's x axis goes. With the left view's columns {0,0,1}, {0,1,0}, {1,0,0}, the
    // point (10, 20, 30) becomes (30, 20, 10).
    SceneMatrix m = SceneMatrix::Identity();
    for (int i = 0; i < 3; ++i) {
        m.m[static_cast<size_t>(i)] = x[static_cast<size_t>(i)];
        m.m[static_cast<size_t>(4 + i)] = y[static_cast<size_t>(i)];
        m.m[static_cast<size_t>(8 + i)] = z[static_cast<size_t>(i)];
    }
    return m;
}

void SetColour(const Colour& c) { glColor3f(c.r, c.g, c.b); }

} // namespace

CUserSceneView::CUserSceneView(CUserScene& scene, const CListenerModel& model, QWidget* parent)
    : QOpenGLWidget(parent), m_scene(scene), m_model(model)
{
    setObjectName(QStringLiteral("view256"));
    setWindowTitle(QStringLiteral("OPENGL View"));
    setMinimumSize(320, 240);
    // The lambda shares ownership of the timer, so it lives as long as the function that reads it.
    // Only differences of this clock are used, so its starting point does not matter.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_clock = [clock] { return clock->elapsed(); };
    // Qt's default coarse timers may be off by about five percent of the interval, which would
    // show in the spacing of recorded points.
    m_record.setTimerType(Qt::PreciseTimer);
    connect(&m_record, &QTimer::timeout, this, &CUserSceneView::OnRecordTimer);
    m_animation.setInterval(kAnimationMs);
    connect(&m_animation, &QTimer::timeout, this, [this] {
        // An empty m_isPlaying counts as not playing, as calling an empty std::function would
        // throw. The update below also runs on the tick that stops the timer, so the last state
        // gets drawn.
        if (!m_scene.AnimationTick(m_isPlaying && m_isPlaying())) m_animation.stop();
        update();
    });
}

CUserSceneView::~CUserSceneView()
{
    m_record.stop();
    m_animation.stop();
    // The base class lets the context go after this part of the object is gone.
    disconnect(m_contextGone);
    ReleaseGl();
}

void CUserSceneView::ReleaseGl()
{
    // Without a context no list has been made. This is the case when the widget is destroyed
    // before it was ever shown.
    if (!context()) return;
    makeCurrent();
    m_modelList.Release();
    if (m_sphereList) glDeleteLists(m_sphereList, 1);
    if (m_dotsList) glDeleteLists(m_dotsList, 1);
    // Zeroed names make a second call harmless, and the dirty flag has the dots compiled again if
    // a new context follows. The sphere is made again by initializeGL.
    m_sphereList = m_dotsList = 0;
    m_bDotsChanged = true;
    doneCurrent();
}

void CUserSceneView::SetDirections(std::vector<MeasuredDirection> directions)
{
    m_directions = std::move(directions);
    // Only marks the dots as stale: the GL context need not be current here, so the list is
    // rebuilt in DrawDirections during the next painting.
    m_bDotsChanged = true;
    update();
}

void CUserSceneView::StartAnimation(std::function<bool()> isPlaying)
{
    m_isPlaying = std::move(isPlaying);
    m_animation.start();
    update();
}

void CUserSceneView::StopRecording()
{
    if (!m_scene.IsRecording()) return;
    // Ends the recording the way a mouse release does. The elapsed time goes to the scene before
    // the timer stops, and the early return avoids a needless pathChanged.
    m_scene.Release(Elapsed());
    m_record.stop();
    emit pathChanged();
    update();
}

void CUserSceneView::OnRecordTimer()
{
    // Recording may have ended inside the scene without the timer being told, so the timer stops
    // itself here.
    if (!m_scene.IsRecording()) {
        m_record.stop();
        return;
    }
    // Points are due by the time since the press, not by the number of ticks. A tick that adds
    // none sends no signal and causes no repaint.
    if (m_scene.RecordDue(Elapsed()) > 0) {
        emit pathChanged();
        update();
    }
}

void CUserSceneView::initializeGL()
{
    // Qt calls initializeGL again when the widget gets a new context, for example after a move to
    // another top-level window. Dropping the old connection first leaves exactly one.
    disconnect(m_contextGone);
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &CUserSceneView::ReleaseGl);
    GLUquadric* quadric = gluNewQuadric();
    // If no quadric can be had, m_sphereList stays 0 and Sphere draws nothing.
    if (quadric) {
        gluQuadricNormals(quadric, GLU_SMOOTH);
        m_sphereList = glGenLists(1);
        glNewList(m_sphereList, GL_COMPILE);
        // Compiled once with radius 1; Sphere scales it to the size wanted.
        gluSphere(quadric, 1.0, 10, 10);
        glEndList();
        gluDeleteQuadric(quadric);
    }
}

void CUserSceneView::resizeGL(int width, int height)
{
    m_scene.SetSize(width, height);
    update();
}

CUserSceneView::ViewFrame CUserSceneView::Frame(int view) const
{
    // A size of at least one pixel keeps the aspect ratio below from dividing by zero.
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    ViewFrame f;
    if (view == CUserScene::NoView) {
        f.viewport = QRect(0, 0, w, h);
        f.projection = SceneMatrix::Perspective(45.0, static_cast<double>(w) / h, 1.0, 2000.0);
        f.modelView = SceneMatrix::LookAt(kEye, kCentre, kUp);
        return f;
    }
    const bool right = view == CUserScene::PerspectiveView || view == CUserScene::TopView;
    const bool lower = view == CUserScene::FrontView || view == CUserScene::TopView;
    // The right and lower halves take the odd pixel, so no gap is left: a width of 101 gives a
    // left half of 50 and a right half that starts at 50 and is 51 wide.
    const int x0 = right ? w / 2 : 0, vw = right ? w - w / 2 : w / 2;
    const int y0 = lower ? h / 2 : 0, vh = lower ? h - h / 2 : h / 2;
    f.viewport = QRect(x0, y0, vw, vh);
    if (view == CUserScene::PerspectiveView) {
        f.projection = SceneMatrix::Perspective(45.0, static_cast<double>(vw) / std::max(vh, 1), 1.0, 800.0);
        f.modelView = SceneMatrix::LookAt(kEye, kCentre, kUp);
        return f;
    }
    // One unit per pixel, centred where the mouse mapping puts each quadrant's centre.
    const double cx = right ? w / 2 + w / 4 : w / 4;
    const double cy = lower ? h - h / 4 : h - h / 4 - h / 2;
    // Window y runs down and scene y up, hence cy minus y. In a 400 by 300 window the front view
    // has x0 = 0, vw = 200, cx = 100, y0 = 150, vh = 150 and cy = 225, which gives -100 to 100
    // across and -75 to 75 upward.
    f.projection = SceneMatrix::Ortho(x0 - cx, x0 + vw - cx, cy - (y0 + vh), cy - y0, -kDepth, kDepth);
    switch (view) {
    case CUserScene::FrontView: {
        double aboutX = 0, aboutY = 0;
        m_scene.FrontTurn(aboutX, aboutY);
        // The right-hand matrix applies first: points turn about y, then about x.
        f.modelView = SceneMatrix::Rotation(aboutX, 1, 0, 0) * SceneMatrix::Rotation(aboutY, 0, 1, 0);
        break;
    }
    case CUserScene::LeftView:
        // Ahead to the right, seen from the listener's left: a mirror image, so the near side
        // is the left one.
        f.modelView = Axes({0, 0, 1}, {0, 1, 0}, {1, 0, 0});
        // Mirroring reverses the winding of every triangle. LoadFrame reads this flag to swap the
        // front face, as back-face culling would otherwise remove the visible side.
        f.mirrored = true;
        break;
    default: // Top: ahead to the right, the listener's left up, seen from above
        // With these columns the point (10, 20, 30) becomes (30, 10, 20): z runs right, x runs up
        // and y points at the viewer.
        f.modelView = Axes({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        break;
    }
    return f;
}

QPointF CUserSceneView::Project(const ViewFrame& frame, const ScenePoint& p) const
{
    const auto eye = frame.modelView.Apply(p.x, p.y, p.z);
    const auto clip = frame.projection.Apply(eye[0], eye[1], eye[2], eye[3]);
    // Guards the division below; flat views have w = 1 anyway.
    const double w = clip[3] != 0 ? clip[3] : 1.0;
    const QRect& v = frame.viewport;
    // Maps -1 … 1 to the viewport with y turned over. The middle of a viewport at (200, 150) sized
    // 200 by 150 comes out as (300, 225).
    return {v.x() + (clip[0] / w + 1.0) * 0.5 * v.width(), v.y() + (1.0 - (clip[1] / w + 1.0) * 0.5) * v.height()};
}

void CUserSceneView::paintGL()
{
    ++m_nFrames;
    m_scene.SetSize(width(), height());
    QPainter painter(this);
    // Raw GL calls must stay between beginNativePainting and endNativePainting, because QPainter
    // keeps GL state of its own.
    painter.beginNativePainting();
    const QColor face = palette().color(QPalette::Button);
    glClearColor(static_cast<float>(face.redF()), static_cast<float>(face.greenF()), static_cast<float>(face.blueF()), 1.0f);
    // glClear obeys the scissor box, so a test left on would clear just part of the window.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    // Model and balls are drawn through glScaled, which scales their normals too. Without
    // renormalising, the lighting would change with the size.
    glEnable(GL_NORMALIZE);
    // A preview of a fixed source keeps the four views; only a moving one switches to the single
    // view.
    if (m_scene.IsPreviewing() && m_scene.IsMoving())
        DrawPreview();
    else
        for (int view = CUserScene::FrontView; view <= CUserScene::PerspectiveView; ++view) DrawView(view);
    // Puts back the states changed above before QPainter takes over; culling or depth testing
    // could otherwise swallow its output.
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDepthFunc(GL_LESS);
    glFlush();
    painter.endNativePainting();
    DrawTexts(painter);
}

namespace {

void LoadFrame(const CUserSceneView::ViewFrame& f, int windowHeight, qreal ratio)
{
    const QRect& v = f.viewport;
    // GL counts y from the bottom and in device pixels. With a height of 300 and a ratio of 2, an
    // upper quadrant at y = 0 and 150 high starts at (300 - 0 - 150) * 2 = 300.
    glViewport(static_cast<GLint>(v.x() * ratio), static_cast<GLint>((windowHeight - v.y() - v.height()) * ratio),
               static_cast<GLsizei>(v.width() * ratio), static_cast<GLsizei>(v.height() * ratio));
    glScissor(static_cast<GLint>(v.x() * ratio), static_cast<GLint>((windowHeight - v.y() - v.height()) * ratio),
              static_cast<GLsizei>(v.width() * ratio), static_cast<GLsizei>(v.height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(f.projection.m.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL transforms a light's position by the model-view current when it is set. Placing it under
    // the identity, before the view's matrix is loaded, keeps the light fixed to the viewer in
    // each view.
    PlaceSceneLight();
    glLoadMatrixd(f.modelView.m.data());
    glFrontFace(f.mirrored ? GL_CW : GL_CCW);
}

} // namespace

void CUserSceneView::DrawView(int view)
{
    const ViewFrame f = Frame(view);
    // The viewport alone does not stop wide lines and points from spilling over its edge; the
    // scissor box set by LoadFrame keeps them in their quadrant.
    glEnable(GL_SCISSOR_TEST);
    LoadFrame(f, height(), devicePixelRatioF());
    if (m_scene.showGrid) DrawGrid(f, view);
    DrawModel();
    if (m_scene.showDirections) DrawDirections();
    DrawSources(false);
    glDisable(GL_SCISSOR_TEST);
}

void CUserSceneView::DrawPreview()
{
    // NoView yields the whole window, so the scissor test is not needed. Passing PerspectiveView
    // to DrawGrid selects the floor grid instead of flat lines.
    const ViewFrame f = Frame(CUserScene::NoView);
    LoadFrame(f, height(), devicePixelRatioF());
    if (m_scene.showGrid) DrawGrid(f, CUserScene::PerspectiveView);
    DrawModel();
    DrawSources(true);
}

void CUserSceneView::DrawModel()
{
    // The model keeps its own materials; the balls of the view before took theirs from glColor.
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glPushMatrix();
    // GL applies the last call first, so the model is scaled and then turned half round: (1, 2, 3)
    // lands at (-0.4, 0.8, -1.2).
    glRotated(180.0, 0.0, 1.0, 0.0);
    glScaled(kModelScale, kModelScale, kModelScale);
    m_modelList.Draw(m_model);
    glPopMatrix();
}

void CUserSceneView::DrawGrid(const ViewFrame& f, int view)
{
    glDisable(GL_LIGHTING);
    SetColour(kGrid);
    glLineWidth(0.5f);
    glBegin(GL_LINES);
    // The floor runs from -200 to 200 in steps of 40, giving 11 lines each way at y = -120.
    if (view == CUserScene::PerspectiveView) {
        // A floor under the head, in scene coordinates.
        for (double a = -200; a <= 200; a += 2 * kGridStep) {
            glVertex3d(a, -120, -200);
            glVertex3d(a, -120, 200);
            glVertex3d(-200, -120, a);
            glVertex3d(200, -120, a);
        }
        glEnd();
        return;
    }
    // Closes the still empty glBegin from above, since matrix calls are not allowed between
    // glBegin and glEnd.
    glEnd();
    // The flat views: lines across the view's own plane, behind everything.
    glPushMatrix();
    // Under the identity the lines follow the screen rather than the scene's axes, so the front
    // view's turn does not tilt its grid.
    glLoadIdentity();
    // Twice the visible half-size: a 200 pixel wide quadrant shows about -100 to 100 while the
    // lines reach 200, which also covers quadrants with an odd pixel. Starting at 0 and going both
    // ways puts a line through the centre.
    const double left = -f.viewport.width(), right = f.viewport.width(), bottom = -f.viewport.height(), top = f.viewport.height();
    glBegin(GL_LINES);
    for (double x = 0; x <= right; x += kGridStep)
        for (double sx : {x, -x}) {
            glVertex3d(sx, bottom, -kDepth + 1);
            glVertex3d(sx, top, -kDepth + 1);
        }
    for (double y = 0; y <= top; y += kGridStep)
        for (double sy : {y, -y}) {
            glVertex3d(left, sy, -kDepth + 1);
            glVertex3d(right, sy, -kDepth + 1);
        }
    glEnd();
    glPopMatrix();
}

void CUserSceneView::DrawDirections()
{
    glDisable(GL_LIGHTING);
    // Also true after ReleaseGl, which zeroes the list. glNewList on an existing name replaces its
    // content, so the name is generated only once per context.
    if (m_bDotsChanged || !m_dotsList) {
        if (!m_dotsList) m_dotsList = glGenLists(1);
        glNewList(m_dotsList, GL_COMPILE);
        SetColour(kDot);
        glPointSize(3.0f);
        glBegin(GL_POINTS);
        for (const MeasuredDirection& d : m_directions) {
            const ScenePoint p = CUserScene::DirectionPoint(d);
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
        glEndList();
        m_bDotsChanged = false;
    }
    glCallList(m_dotsList);
}

void CUserSceneView::Sphere(const ScenePoint& at, double radius)
{
    glPushMatrix();
    // Translate comes before scale in the code so that the radius does not scale the position.
    glTranslated(at.x, at.y, at.z);
    glScaled(radius, radius, radius);
    if (m_sphereList) glCallList(m_sphereList);
    glPopMatrix();
}

void CUserSceneView::DrawSources(bool preview)
{
    glEnable(GL_LIGHTING);
    // Set before GL_COLOR_MATERIAL is enabled, because enabling it at once applies the current
    // colour to whichever faces and properties are then chosen.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat none[] = {0.0f, 0.0f, 0.0f, 1.0f};
    // glColor now drives ambient and diffuse only. Highlights left over from the model's materials
    // have to be cleared by hand.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    // Points recorded while the mouse stood still lie on each other: the one drawn last shows.
    glDepthFunc(GL_LEQUAL);
    if (!m_scene.IsMoving()) {
        SetColour(kFixedBall);
        Sphere(m_scene.DrawnAt(m_scene.Fixed()), CUserScene::kBallRadius);
        return;
    }
    const auto& path = m_scene.Path();
    // A line needs two points. It is drawn unlit because it has no normals, and lighting comes
    // back on for the balls.
    if (path.size() > 1) {
        glDisable(GL_LIGHTING);
        SetColour(kPathLine);
        glLineWidth(1.0f);
        glBegin(GL_LINE_STRIP);
        for (const UserPoint& p : path) {
            const ScenePoint at = m_scene.DrawnAt(p);
            glVertex3d(at.x, at.y, at.z);
        }
        glEnd();
        glEnable(GL_LIGHTING);
    }
    // The last mapped mouse position, shown only while it is not a path point being edited and a
    // view has been chosen.
    if (!preview && !m_scene.IsPointEditing() && m_scene.CurrentView() != CUserScene::NoView) {
        SetColour(kPoint);
        Sphere(m_scene.Mapped(), CUserScene::kBallRadius);
    }
    SetColour(kPoint);
    for (size_t i = 0; i < path.size(); ++i)
        if (static_cast<int>(i) != m_scene.SelectedPoint()) Sphere(m_scene.DrawnAt(path[i]), CUserScene::kBallRadius);
    // The selected point is left out of the loop above and drawn last, so with GL_LEQUAL it shows
    // over points at the same place. The range check covers no selection as well as an index
    // beyond the path.
    if (m_scene.SelectedPoint() >= 0 && m_scene.SelectedPoint() < static_cast<int>(path.size())) {
        SetColour(kFixedBall);
        Sphere(m_scene.DrawnAt(path[static_cast<size_t>(m_scene.SelectedPoint())]), CUserScene::kBallRadius);
    }
    ScenePoint at;
    if (preview && m_scene.PreviewBallPoint(at)) {
        SetColour(kFixedBall);
        Sphere(at, CUserScene::kPreviewBallRadius);
    }
}

void CUserSceneView::DrawTexts(QPainter& painter)
{
    const int w = width(), h = height();
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    // A one-pixel pen draws on the far edges too, so w - 1 and h - 1 keep the border inside the
    // window.
    painter.drawRect(0, 0, w - 1, h - 1);
    if (!(m_scene.IsPreviewing() && m_scene.IsMoving())) {
        painter.drawLine(w / 2, 0, w / 2, h);
        painter.drawLine(0, h / 2, w, h / 2);
    }
    // White on the scene's light face colour needs a dark edge to be read.
    const auto text = [&painter](const QPointF& at, const QString& s) {
        painter.setPen(QColor(30, 30, 30));
        painter.drawText(at + QPointF(1, 1), s);
        painter.setPen(Qt::white);
        painter.drawText(at, s);
    };
    QFont names(QStringLiteral("Arial"));
    names.setPixelSize(12);
    names.setWeight(QFont::Normal); // a thin face is drawn too faint to read on the light background
    painter.setFont(names);
    // Placed as on a −100 … 100 square over the whole window.
    const auto at = [w, h](double x, double y) { return QPointF((x + 100) / 200 * w, (100 - y) / 200 * h); };
    // In a 400 by 300 window, (5, 93) becomes x = 105 / 200 * 400 = 210 and y = 7 / 200 * 300 =
    // 10.5, just inside the upper right quadrant.
    if (!(m_scene.IsPreviewing() && m_scene.IsMoving())) {
        text(at(-95, 93), QStringLiteral("Left"));
        text(at(5, 93), QStringLiteral("Perspective"));
        text(at(-95, -7), QStringLiteral("Front"));
        text(at(5, m_scene.IsMoving() ? -8 : -7), QStringLiteral("Top"));
    }
    if (!m_scene.IsMoving() || !m_scene.showNumbers) return;
    QFont numbers(QStringLiteral("Courier"));
    numbers.setPixelSize(12);
    numbers.setWeight(QFont::Bold);
    painter.setFont(numbers);
    const bool preview = m_scene.IsPreviewing();
    const auto& path = m_scene.Path();
    // A recorded path has hundreds of numbers in four views: each is laid out once.
    const QFontMetricsF metrics(numbers);
    // The cache only grows. After the path gets shorter, the extra labels stay for later, and
    // entry i still reads i + 1.
    while (m_numbers.size() < path.size()) {
        QStaticText label(QString::asprintf("%2d", static_cast<int>(m_numbers.size()) + 1));
        label.setTextFormat(Qt::PlainText);
        label.prepare(QTransform(), numbers);
        m_numbers.push_back(label);
    }
    // drawStaticText places the top left corner, not the baseline. Taking off the ascent puts the
    // baseline 6 pixels above the point and 6 to its right.
    const QPointF offset(6, -6 - metrics.ascent());
    for (int view = preview ? 0 : 1; view <= (preview ? 0 : 4); ++view) {
        const ViewFrame f = Frame(view);
        // Keeps the numbers of points outside a quadrant from running into its neighbour.
        painter.setClipRect(f.viewport);
        // All dark copies go first and all white ones after, so no shadow covers a neighbouring
        // number and the pen changes only twice per view.
        for (const QColor& colour : {QColor(30, 30, 30), QColor(Qt::white)}) {
            painter.setPen(colour);
            const QPointF shadow = colour == Qt::white ? QPointF() : QPointF(1, 1);
            for (size_t i = 0; i < path.size(); ++i)
                painter.drawStaticText(Project(f, m_scene.DrawnAt(path[i])) + offset + shadow, m_numbers[i]);
        }
    }
}

void CUserSceneView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // Taken at the press because Elapsed counts from here; recording times start near 0.
    m_nPressedAt = m_clock();
    m_scene.Press(at.x(), at.y());
    // Press decides whether a recording begins, so it has to be asked after the call.
    if (m_scene.IsRecording()) m_record.start(m_scene.RecordPeriod());
    emit positionChanged();
    emit pathChanged();
    update();
}

void CUserSceneView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!m_scene.Move(at.x(), at.y())) return;
    // Points due are taken after Move has set the new position, without waiting for the next timer
    // tick.
    if (m_scene.IsRecording()) m_scene.RecordDue(Elapsed());
    emit positionChanged();
    emit pathChanged();
    update();
}

void CUserSceneView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The scene gets the final time before the timer stops. With no recording under way, stopping
    // the timer does nothing.
    m_scene.Release(Elapsed());
    m_record.stop();
    emit pathChanged();
    update();
}

// Qt sends this in place of the second press, so Press is not called for it, but a normal release
// still follows. A double click the scene does not take changes nothing and sends no signals.
void CUserSceneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    if (!m_scene.DoubleClick(at.x(), at.y())) return;
    emit positionChanged();
    emit pathChanged();
    update();
}

} // namespace velar
