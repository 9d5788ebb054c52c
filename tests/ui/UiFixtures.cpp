/*
 * Lets a test drive the real editor while modal dialogs block the calling code. The test queues
 * answers and then runs a command; the dialog's own event loop fires the driver's timers, one
 * handing the window to the next answer, the other limiting how long windows stay open. Settings
 * are redirected through a process-wide environment variable and an emptied profile, which must be
 * in place before the editor or view is created. At teardown the editor is destroyed before the
 * driver's records are checked, so dialogs opened by closing count too.
 */
#include "tests/ui/UiFixtures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <stdexcept>

#include "ui/app/ChildFrame.h"
#include "settings/ColorScheme.h"
#include "ui/app/CommandSet.h"
#include "ui/app/MainFrame.h"
#include "ui/app/ProfileSettings.h"

namespace velar::test {

UiSettings::UiSettings()
{
    setenv("VELAR_STUDIO_HOME", m_dir.Path().c_str(), 1);
    // An empty options file of its own: the tests see the switches' reading rules (every key
    // missing), not the shipped choices; the shipped Display.ini is copied in at start.
    WriteBytes(File("Options.ini"), {});
    // The test run shares one profile folder, so values left by an earlier test would be read here
    // unless they are removed; sync() writes the removal out for other QSettings objects.
    auto profile = ProfileSettings();
    profile->clear();
    profile->sync();
}

UiSettings::~UiSettings()
{
    auto profile = ProfileSettings();
    profile->clear();
    profile->sync();
    unsetenv("VELAR_STUDIO_HOME");
}

ModalDriver::ModalDriver()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::Poll);
    m_timer.start();
    m_watchdog.setInterval(100);
    connect(&m_watchdog, &QTimer::timeout, this, &ModalDriver::Watch);
    m_watchdog.start();
}

ModalDriver::~ModalDriver()
{
    m_timer.stop();
    m_watchdog.stop();
}

// Answers are used in queue order, one per window. Queue them before the call that opens the
// dialog, since a modal call returns only after the dialog closes.
void ModalDriver::Expect(Answer answer) { m_answers.push_back(std::move(answer)); }

namespace {

// Names a window for a failure: its class, object name and title, and for a file dialog what it
// would accept now.
QString Describe(QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName() + " \"" + w->windowTitle() + "\"";
    if (auto* files = qobject_cast<QFileDialog*>(w)) {
        const auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        text += " in " + files->directory().absolutePath() + ", name field \"" + (name ? name->text() : QString()) +
                "\", selected " + files->selectedFiles().join(", ");
    }
    return text;
}

// Rejecting ends a dialog's exec() loop as Cancel would. Qt ignores close() on a message box
// without an escape button, so that would not do for dialogs.
void Close(QWidget* w)
{
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    else w->close();
}

} // namespace

// Takes at most one window per tick. m_last keeps a window that is still open from using up a
// second answer on the next tick; as a QPointer it turns null when the window is destroyed, so a
// new window at the same address counts as new.
void ModalDriver::Poll()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == m_last || m_ignored.contains(w->objectName())) return;
    m_last = w;
    if (m_answers.empty()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        m_unexpected << (box ? box->text() : w->windowTitle() + " (" + w->objectName() + ")");
        Close(w);
        return;
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    ++m_handled;
    // The name is taken now because the answer may destroy the window; afterwards only the
    // QPointer can tell whether it still exists.
    const QString name = w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
    const QPointer<QWidget> window(w);
    m_answering = name;
    answer(w);
    m_answering.clear();
    if (window && window->isVisible()) {
        m_answered.push_back({window, name, {}});
        m_answered.back().since.start();
    }
}

void ModalDriver::Watch()
{
    // A window that opened inside an answer (a question the answer did not foresee) blocks the
    // answer, and Poll cannot run to close it.
    QWidget* w = m_answering.isEmpty() ? nullptr : QApplication::activeModalWidget();
    // The window being answered is m_last and is meant to be open, so only a different modal
    // window starts the clock. The clock starts again when another window takes its place.
    if (!w || w == m_last || m_ignored.contains(w->objectName())) {
        m_waiting = nullptr;
    } else if (w != m_waiting) {
        m_waiting = w;
        m_waitingSince.start();
    } else if (m_waitingSince.elapsed() > kCloseWithinMs) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ADD_FAILURE() << Describe(w).toStdString() << (box ? " saying \"" + box->text().toStdString() + "\"" : std::string())
                      << " opened while the answer for " << m_answering.toStdString() << " ran, and nothing closed it within "
                      << kCloseWithinMs / 1000 << " s";
        // Forgetting the window first gives one that refuses to close a new full period, instead
        // of a failure on each 100 ms tick.
        m_waiting = nullptr;
        Close(w);
    }
    for (size_t i = 0; i < m_answered.size();) {
        Answered& a = m_answered[i];
        if (!a.window || !a.window->isVisible()) {
            m_answered.erase(m_answered.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (a.since.elapsed() > kCloseWithinMs) {
            // erase() invalidates the reference a, so the pointer is copied and the message
            // written before it; i then already points at the next entry.
            QWidget* open = a.window;
            ADD_FAILURE() << a.name.toStdString() << " was still open " << kCloseWithinMs / 1000
                          << " s after its answer returned, which should have closed it (or made the test close it): "
                          << Describe(open).toStdString();
            m_answered.erase(m_answered.begin() + static_cast<std::ptrdiff_t>(i));
            Close(open);
        } else {
            ++i;
        }
    }
}

ProgressWatch::ProgressWatch(std::function<void(QWidget*)> action) : m_action(std::move(action)) { qApp->installEventFilter(this); }

ProgressWatch::~ProgressWatch() { qApp->removeEventFilter(this); }

// Sees the events of all objects in the application and returns false so that they are still
// delivered. m_seen++ stands last in the condition, so it counts only shows of the progress
// window: the first finds 0 and runs the action, later ones only raise Seen().
bool ProgressWatch::eventFilter(QObject* object, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Show && w && w->isWindow() && w->objectName() == QLatin1String("ProgressDialog") && !m_seen++) m_action(w);
    return false;
}

void PressCancel(QWidget* progress) { progress->findChild<QPushButton*>(QStringLiteral("button2"))->click(); }

int VisibleProgressWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == QLatin1String("ProgressDialog") && w->isVisible();
    return n;
}

bool FocusComesTo(QWidget* widget)
{
    return QTest::qWaitFor(
        [widget] {
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == widget || widget->isAncestorOf(focus));
        },
        10000);
}

std::string FocusWidgetName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        QWidget* active = QApplication::activeWindow();
        return "no focus widget; active window: " + (active ? active->windowTitle().toStdString() : std::string("none"));
    }
    return "the focus is on " + std::string(focus->metaObject()->className()) + " \"" + focus->objectName().toStdString() + "\" in \"" +
           focus->window()->windowTitle().toStdString() + "\"";
}

ModalDriver::Answer ModalDriver::Press(int standardButton)
{
    return PressAndRecord(standardButton, nullptr);
}

// out is written when the dialog is answered, so it must live until then. A failed assertion
// leaves only the lambda; the window stays open until Watch closes it.
ModalDriver::Answer ModalDriver::PressAndRecord(int standardButton, QString* out)
{
    return [standardButton, out](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << "expected a message box, got " << w->metaObject()->className();
        if (out) *out = box->text();
        QAbstractButton* button = box->button(static_cast<QMessageBox::StandardButton>(standardButton));
        ASSERT_NE(button, nullptr);
        button->click();
    };
}

void TypeFileName(QFileDialog& dialog, const QString& name)
{
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_TRUE(field && list && list->selectionModel()) << "the file dialog has no name field or no list";
    // Typing into the field drops the selection of the file named before (the dialog selects a
    // file its field names, and a selected file is what it accepts); without the focus there,
    // that has to be done here.
    list->selectionModel()->clear();
    // Set after the clear, because the change makes the dialog select the file of that name, and
    // clearing afterwards would lose that selection.
    field->setText(name);
}

void EditorTest::SetUp() {}

void EditorTest::TearDown()
{
    // Closing the editor may itself open dialogs, so it comes before the checks. Nothing happens
    // here if the test never called Start.
    m_app.reset();
    Settle();
    EXPECT_TRUE(modal.Unexpected().isEmpty()) << "unexpected windows: " << modal.Unexpected().join(" | ").toStdString();
    EXPECT_TRUE(modal.AllAnswered()) << "an expected dialog never opened";
}

void EditorTest::Start(const QStringList& startFiles)
{
    m_app = std::make_unique<CSoundApp>();
    StartOptions options;
    options.showLogo = false;
    ASSERT_TRUE(m_app->InitInstance(startFiles, options));
    Settle();
}

void EditorTest::Restart(const QStringList& startFiles)
{
    // Start builds the new CSoundApp before assigning it to m_app, so the old one is destroyed
    // here first and the two never overlap. The settings member stays, so the second run finds
    // what the first one saved.
    if (m_app && m_app->MainFrame()) m_app->MainFrame()->close();
    m_app.reset();
    Settle();
    Start(startFiles);
}

CMainFrame& EditorTest::Frame() const { return *m_app->MainFrame(); }

CChildFrame* EditorTest::Child() const { return m_app->MainFrame()->ActiveChild(); }

void EditorTest::Command(int id)
{
    // Qt does not fire a disabled action, so the states are brought up to date before the trigger.
    Frame().Commands().UpdateStates();
    Frame().Commands().Action(id)->trigger();
    Settle();
}

void EditorTest::Settle()
{
    // processEvents() alone does not carry out deleteLater() here, so those deletions are sent
    // explicitly. Handling one event can post others, hence several rounds.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void WriteWav(const std::string& path, int channels, int rate, int frames, const std::string& expression, int bits)
{
    // The expression is evaluated for each channel of each frame. Out-of-range values wrap: at 16
    // bits 40000 becomes 72768 % 65536 - 32768 = -25536. A bits value other than 16 takes the
    // 8-bit branch, whose samples are unsigned around 128, so -1 is stored as 127.
    const ToolResult r = RunPython(R"(
import sys, wave, struct, math
path, ch, rate, frames, expr, bits = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], int(sys.argv[6])
code = compile(expr, 'expression', 'eval')
out = bytearray()
for f in range(frames):
    for c in range(ch):
        v = int(eval(code))
        if bits == 16:
            out += struct.pack('<h', ((v + 32768) % 65536) - 32768)
        else:
            out += bytes([(v + 128) % 256])
w = wave.open(path, 'wb')
w.setnchannels(ch); w.setsampwidth(bits // 8); w.setframerate(rate); w.writeframes(bytes(out)); w.close()
)",
                                 {path, std::to_string(channels), std::to_string(rate), std::to_string(frames), expression,
                                  std::to_string(bits)});
    if (r.exitCode != 0) throw std::runtime_error("python could not write " + path + ": " + r.output);
}

QRgb SlotRgb(int slot)
{
    const CColorScheme scheme;
    const SlotColor& c = scheme[slot];
    return qRgb(c.r, c.g, c.b);
}

} // namespace velar::test

// Views of their own, without the editor around them.
#include <QMouseEvent>
#include "document/SoundDoc.h"
#include "settings/ShippedSettings.h"
#include "ui/view/SoundView.h"
#include "settings/ViewSettings.h"

namespace velar::test {

void WriteDisplayItems(const UiSettings& settings, bool horizontalRuler, bool verticalRuler, bool centreLine)
{
    const std::string path = settings.File("Display.ini");
    const ProfileFile shipped(DataFolder() + "/Display.ini");
    const ProfileFile own(path);
    // The shipped values go first and the three items are written over them; the other order would
    // bring the shipped items back.
    for (const std::string& section : shipped.SectionNames())
        for (const std::string& key : shipped.KeyNames(section)) own.WriteString(section, key, shipped.ReadString(section, key));
    own.WriteInt(kHorizontalRuler.section, kHorizontalRuler.key, horizontalRuler ? 1 : 0);
    own.WriteInt(kVerticalRuler.section, kVerticalRuler.key, verticalRuler ? 1 : 0);
    own.WriteInt(kCenterLine.section, kCenterLine.key, centreLine ? 1 : 0);
}

// A constructor cannot use gtest's ASSERT macros, so a file that fails to open is reported and
// construction goes on. The view has its final size before OnInitialUpdate.
StandaloneView::StandaloneView(const std::string& path, int width, int height) : m_doc(std::make_unique<CSoundDoc>())
{
    const bool opened = m_doc->OnOpenDocument(path);
    EXPECT_TRUE(opened) << path;
    m_view = std::make_unique<CSoundView>(*m_doc, nullptr);
    m_doc->AddView(m_view.get());
    m_view->resize(width, height);
    m_view->show();
    m_view->OnInitialUpdate();
    QApplication::processEvents();
}

StandaloneView::~StandaloneView()
{
    // The view is built on a reference to the document, so it goes first; m_doc is still alive
    // while the remaining events run.
    m_view.reset();
    QApplication::processEvents();
}

bool StandaloneView::Command(int id)
{
    const bool done = m_view->Execute(id);
    QApplication::processEvents();
    return done;
}

void SendMouse(QWidget* widget, int eventType, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(static_cast<QEvent::Type>(eventType), QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// An empty path makes a click at from. A move names no button of its own, only the held one, and
// the release no longer lists it as held.
void Drag(QWidget* widget, const QPoint& from, const std::vector<QPoint>& path, Qt::KeyboardModifiers modifiers)
{
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    QPoint last = from;
    for (const QPoint& p : path) {
        SendMouse(widget, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, modifiers);
        last = p;
    }
    SendMouse(widget, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton, modifiers);
}

} // namespace velar::test
