#pragma once
// Fixtures of the window tests: a running editor with private settings, a driver that
// answers modal dialogs as they open, and sound files made by Python's wave module.
#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "ui/app/SoundApp.h"

class QFileDialog;
class QWidget;

namespace velar {
class CChildFrame;
class CMainFrame;
} // namespace velar

namespace velar::test {

/// How long a test waits for a window it showed to be exposed (under Xvfb a loaded machine
/// sets up OpenGL slowly); QTest's own default is 5 s.
inline constexpr int kExposedWithinMs = 30000;

/// Points the settings folder at a fresh folder holding an empty Options.ini, and empties the
/// registry profile, for its lifetime.
class UiSettings {
public:
    UiSettings();
    ~UiSettings();
    const TempDir& Dir() const { return m_dir; }
    std::string File(const std::string& name) const { return m_dir / name; }

private:
    TempDir m_dir;
};

/// Answers modal dialogs: each expected answer handles the next modal window that opens.
/// A modal window nobody expected is recorded and closed, and so is an answered one that is
/// still open a while after its answer, so a test never hangs on either.
class ModalDriver : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;
    ModalDriver();
    ~ModalDriver() override;
    void Expect(Answer answer);
    /// Leaves modal windows of this object name to the test (a progress window it watches).
    void Ignore(const QString& objectName) { m_ignored << objectName; }
    int Handled() const { return m_handled; }
    const QStringList& Unexpected() const { return m_unexpected; }
    bool AllAnswered() const { return m_answers.empty(); }

    /// Answers for message boxes: presses the standard button.
    static Answer Press(int standardButton);
    /// Notes the box's text into out, then presses the button.
    static Answer PressAndRecord(int standardButton, QString* out);

    /// How long an answered window may stay open after its answer returned (long enough for an
    /// answer that works its dialog later from the dialog's own loop), and a window that opened
    /// while an answer ran may stay open; far below ctest's limit.
    static constexpr int kCloseWithinMs = 60000;

private:
    struct Answered {
        QPointer<QWidget> window;
        QString name;
        QElapsedTimer since;
    };
    void Poll();
    /// Runs on a timer of its own, which Qt fires even while an answer runs inside the answering
    /// timer (that one never fires again until its answer returns): fails the test for, and
    /// closes, a window that outstayed kCloseWithinMs.
    void Watch();
    QTimer m_timer;
    QTimer m_watchdog;
    std::deque<Answer> m_answers;
    std::vector<Answered> m_answered;
    QString m_answering; ///< the window whose answer runs now, or empty
    QPointer<QWidget> m_waiting;
    QElapsedTimer m_waitingSince;
    QPointer<QWidget> m_last;
    int m_handled = 0;
    QStringList m_unexpected;
    QStringList m_ignored;
};

/// Chooses a file in a file dialog as a user does, by typing into its name field a name, a path
/// or quoted names. (QFileDialog::selectFile leaves the field alone while it has the focus, and
/// on a loaded machine the dialog may well be active with the focus there when an answer runs.)
void TypeFileName(QFileDialog& dialog, const QString& name);

/// Runs action once on the progress window, as it is shown: inside the work, before its first
/// block, however fast the work is.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(std::function<void(QWidget*)> action);
    ~ProgressWatch() override;
    int Seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<void(QWidget*)> m_action;
    int m_seen = 0;
};

/// Presses the progress window's Cancel.
void PressCancel(QWidget* progress);
/// How many progress windows are on screen.
int VisibleProgressWindows();

/// Waits (ten seconds at most, for a loaded machine) until the keyboard focus is on widget or
/// inside it; false when it has not come there by then.
bool FocusComesTo(QWidget* widget);
/// Where the keyboard focus is, for a failure's message: class, object name and window title.
std::string FocusWidgetName();

/// A running editor without the logo, with private settings; closed at the end of the test.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Starts the editor with command-line files.
    void Start(const QStringList& files = {});
    /// Starts it again (a new run of the program), with the settings of this test.
    void Restart(const QStringList& files = {});

    CMainFrame& Frame() const;
    CSoundApp& App() const { return *m_app; }
    /// The active child window, or nullptr.
    velar::CChildFrame* Child() const;
    /// Runs a command of the table as its menu item would.
    void Command(int id);
    /// Lets posted events run.
    static void Settle();

    UiSettings settings;
    TempDir files;
    ModalDriver modal;
    std::unique_ptr<CSoundApp> m_app;
};

/// Writes a 16-bit WAV with Python: each frame's values come from a Python expression of the
/// frame f and the channel c (wrapped into the 16-bit range).
void WriteWav(const std::string& path, int channels, int rate, int frames, const std::string& expression, int bits = 16);

/// The pixel colour of a colour slot of the default scheme.
QRgb SlotRgb(int slot);

} // namespace velar::test

#include <QPoint>
#include <vector>

namespace velar {
class CSoundDoc;
class CSoundView;
} // namespace velar

namespace velar::test {

/// Writes the settings folder's Display.ini: the three display items and the colours that
/// ship with the program.
void WriteDisplayItems(const UiSettings& settings, bool horizontalRuler, bool verticalRuler, bool centreLine);

/// A document opened from a file and shown in a view of its own, of the given client size,
/// on screen (offscreen platform) and initially updated as the editor does it. No child
/// frame and no main window: commands go to the view's command map.
class StandaloneView {
public:
    StandaloneView(const std::string& path, int width, int height);
    ~StandaloneView();
    CSoundDoc& Doc() { return *m_doc; }
    CSoundView& View() { return *m_view; }
    /// Runs one of the view's commands; false when the view has no handler for it.
    bool Command(int id);

private:
    std::unique_ptr<CSoundDoc> m_doc;
    std::unique_ptr<CSoundView> m_view;
};

/// Sends one mouse event to a widget, at a point of the widget: press, move (with the
/// buttons held), release or double click.
void SendMouse(QWidget* widget, int eventType, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Press at a point, move to each point in turn with the button held, release at the last.
void Drag(QWidget* widget, const QPoint& from, const std::vector<QPoint>& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace velar::test
