#include "ui/app/MainFrame.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>

#include "base/MessageSink.h"
#include "document/SoundDoc.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/DocCommands.h"
#include "ui/app/FocusReturn.h"
#include "ui/app/LogoWindow.h"
#include "ui/app/MainStatusBar.h"
#include "ui/transport/PlayMeterBar.h"
#include "ui/transport/ProgressBar.h"
#include "ui/transport/RecordDialog.h"
#include "ui/app/SoundApp.h"
#include "ui/view/SoundView.h"
#include "ui/view/StatusTexts.h"
#include "ui/transport/ViewTransport.h"
#include "ui/app/WindowPlacement.h"

namespace velar {
namespace {

constexpr const char* kTitle = "Velar Studio";

// A device's finished buffer on its way to the window's thread.
class CDeviceQtEvent : public QEvent {
public:
    // The number is registered once, at the first call, and stays the same afterwards, so
    // customEvent can recognise the class by its type alone.
    static QEvent::Type Id()
    {
        static const int id = QEvent::registerEventType();
        return static_cast<QEvent::Type>(id);
    }
    explicit CDeviceQtEvent(const DeviceEvent& e) : QEvent(Id()), device(e) {}
    DeviceEvent device;
};
// The idle refresh of the states and panes, for changes no event announces.
constexpr int kIdleMs = 500;

} // namespace

CMainFrame::CMainFrame(CSoundApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/velar-studio.svg")));
    setAcceptDrops(true);
    m_updateTimer.setSingleShot(true);
    // A single shot with no delay fires when control returns to the event loop, after the handler
    // that asked for the update has finished.
    m_updateTimer.setInterval(0);
    connect(&m_updateTimer, &QTimer::timeout, this, &CMainFrame::UpdateNow);
    auto* idle = new QTimer(this);
    idle->setInterval(kIdleMs);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateNow);
    idle->start();
    SetDeviceEventTarget(this);
}

// Takes this window out of the places that hold a pointer to it or its members. The comparisons
// leave a target or progress display alone that something else has installed since. The progress
// display must be unset here, while m_progress still exists, because the members are destroyed
// after this body.
CMainFrame::~CMainFrame()
{
    if (DeviceEventTarget() == this) SetDeviceEventTarget(nullptr);
    qApp->removeEventFilter(this);
    if (&StatusProgress() == m_progress.get()) SetStatusProgress(nullptr);
    DestroyLogo();
}

bool CMainFrame::Create(bool showLogo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (showLogo) {
        m_logo = new CLogoWnd(nullptr);
        m_logo->setAttribute(Qt::WA_DeleteOnClose);
        m_logo->Open();
        m_logoTimer.setSingleShot(true);
        m_logoTimer.setInterval(CLogoWnd::kShowMs);
        connect(&m_logoTimer, &QTimer::timeout, this, &CMainFrame::DestroyLogo);
        m_logoTimer.start();
    }

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(palette().dark());
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { RequestUpdate(); });

    m_commands = new CCommandSet(this, [this] { return RoutingChain(); });
    connect(m_commands, &CCommandSet::commandDone, this, [this] { RequestUpdate(); });
    m_commands->onOpenRecent = [this](const QString& path) { m_app.OpenDocumentFile(path); };
    m_commands->SetRecentFiles(m_app.RecentFiles().Paths());
    if (QMenu* window = m_commands->Menu(true, QStringLiteral("&Window")))
        connect(window, &QMenu::aboutToShow, this, &CMainFrame::FillWindowMenu);
    CreateBars();

    OnCommand(ID_VIEW_FULL_SCREEN, [this] { ToggleFullScreen(); });
    OnCommand(ID_SYSTEM_VOLUME, [this] { StartVolumeControl(); });
    OnCommand(ID_WINDOW_NEW, [this] {
        if (CChildFrame* child = ActiveChild()) m_app.NewWindow(child->GetDocument());
    });
    OnCommand(ID_WINDOW_CASCADE, [this] { m_mdi->cascadeSubWindows(); });
    OnCommand(ID_WINDOW_TILE, [this] { m_mdi->tileSubWindows(); });
    OnCommand(ID_WINDOW_ARRANGE, [this] { ArrangeIcons(); });
    OnCommand(ID_WINDOW_CLOSE, [this] {
        if (CChildFrame* child = ActiveChild()) child->close();
    });
    OnCommand(ID_WINDOW_CLOSE_ALL, [this] { CloseAll(); });
    OnCommand(ID_WINDOW_NEXT, [this] { ActivateNeighbour(1); });
    OnCommand(ID_WINDOW_PREVIOUS, [this] { ActivateNeighbour(-1); });
    OnCommand(ID_REMOCON_RECORD, [this] { OnRecord(); });
    for (int id : {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE, ID_WINDOW_ARRANGE, ID_WINDOW_CLOSE, ID_WINDOW_CLOSE_ALL, ID_WINDOW_NEXT,
                   ID_WINDOW_PREVIOUS})
        OnUpdate(id, [this](CommandState& s) { s.enabled = !m_mdi->subWindowList().isEmpty(); });

    qApp->installEventFilter(this);
    new CFocusReturn(*this);
    RestorePlacement();
    UpdateMenus();
    QApplication::restoreOverrideCursor();
    return m_mdi && m_commands && m_status && m_meter;
}

void CMainFrame::CreateBars()
{
    for (const ToolbarInfo& bar : ToolbarTable()) {
        QToolBar* toolbar = m_commands->Toolbar(bar.id);
        addToolBar(Qt::TopToolBarArea, toolbar);
        // Hidden before its command is tied to it; the check mark reads the bar's state at each
        // update, so it starts out unchecked.
        if (bar.startsHidden) toolbar->hide();
        BarCommand(bar.toggleCommand, toolbar);
    }
    m_status = new CMainStatusBar(this);
    setStatusBar(m_status);
    BarCommand(ID_VIEW_STATUS_BAR, m_status);
    m_progress = std::make_unique<CStatusBarProgress>(*m_status);
    SetStatusProgress(m_progress.get());

    m_meter = new CPlayMeterBar(this);
    addDockWidget(Qt::RightDockWidgetArea, m_meter);
    BarCommand(ID_VIEW_PLAYMETER_BAR, m_meter);
    // The meter's commands are part of this window's map, so menus and its pop-up reach them.
    AttachExtension(m_meter);
    m_meter->makeContextMenu = [this](QWidget* parent) { return m_commands->BuildPopup(kPopupMeter, parent); };
}

void CMainFrame::BarCommand(int id, QWidget* bar)
{
    OnCommand(id, [this, bar] { ToggleBar(bar); });
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // main window is not shown yet, and the check marks would then be wrong.
    OnUpdate(id, [bar](CommandState& s) { s.SetCheck(!bar->isHidden()); });
}

void CMainFrame::ToggleBar(QWidget* bar) { bar->setVisible(bar->isHidden()); }

// Lists the targets from the most specific to the most general: the active child's view, its
// document commands, this window, the application. Without a child only the last two remain, so
// window-level commands keep working with no sound open.
std::vector<CCommandTarget*> CMainFrame::RoutingChain()
{
    std::vector<CCommandTarget*> chain;
    if (CChildFrame* child = ActiveChild()) {
        chain.push_back(child->GetView());
        chain.push_back(child->GetDocCommands());
    }
    chain.push_back(this);
    chain.push_back(&m_app);
    return chain;
}

void CMainFrame::AddChild(CChildFrame* frame)
{
    m_mdi->addSubWindow(frame);
    // New windows cascade from the last one.
    frame->resize(frame->sizeHint());
    // The new window is already counted, hence the - 1. The first window lands at 0, the second at
    // 24, the eighth at 168, and the ninth starts again at 0.
    const int offset = 24 * ((m_mdi->subWindowList().size() - 1) % 8);
    frame->move(offset, offset);
    frame->show();
    // Only once its contents are shown: their first showing puts a subwindow back to normal.
    if (frame->MaximizeWhenAdded()) frame->showMaximized();
    frame->SettleLayout();
    m_mdi->setActiveSubWindow(frame);
    // The newest window keeps the focus when the main window becomes active.
    frame->GetView()->setFocus();
    UpdateMenus();
    RequestUpdate();
}

CChildFrame* CMainFrame::ActiveChild() const
{
    if (!m_mdi) return nullptr;
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    // Without focus (another program active) the area still knows the last active window.
    if (!active) active = m_mdi->currentSubWindow();
    // The result is null when the area is empty or the subwindow is not a CChildFrame, so callers
    // test it.
    return qobject_cast<CChildFrame*>(active);
}

// Further requests while the timer is pending are dropped, so ten events in one burst cost a
// single refresh.
void CMainFrame::RequestUpdate()
{
    if (!m_updateTimer.isActive()) m_updateTimer.start();
}

void CMainFrame::UpdateNow()
{
    // The idle timer can still fire after closing was accepted or before Create has made the
    // commands; there is nothing to refresh then.
    if (m_bClosing || !m_commands) return;
    m_commands->UpdateStates();
    UpdateStatusPanes();
    CChildFrame* child = ActiveChild();
    const QString title = child ? QStringLiteral("%1 - %2").arg(QString::fromLatin1(kTitle), child->windowTitle())
                                : QString::fromLatin1(kTitle);
    // Compared first because the idle timer comes here twice a second, mostly with an unchanged
    // title.
    if (windowTitle() != title) setWindowTitle(title);
}

void CMainFrame::UpdateStatusPanes()
{
    // Tiled windows show their panes too, not only the active one.
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(w); frame && frame->GetView()->IsInitialized()) frame->UpdateStatusPanes();
    CChildFrame* child = ActiveChild();
    if (!child || !child->GetView()->IsInitialized()) {
        m_status->ClearPanes();
        return;
    }
    const CSoundDoc& doc = child->GetDocument();
    const CDocSound& sound = doc.Sound();
    // An empty sound clears the panes only when keepUndoSteps is off; otherwise its format is
    // still shown.
    if (!sound.HasData() && !doc.Switches().keepUndoSteps) {
        m_status->ClearPanes();
        return;
    }
    auto text = [](const std::string& s) { return QString::fromStdString(s); };
    m_status->SetPane(CMainStatusBar::Rate, text(StatusTexts::Rate(sound.GetRate())));
    m_status->SetPane(CMainStatusBar::Bits, text(StatusTexts::Bits(sound.GetBitsPerSample())));
    m_status->SetPane(CMainStatusBar::Channels, text(StatusTexts::Channels(sound.GetChannels())));
    m_status->SetPane(CMainStatusBar::Time, child->GetView()->LengthText());
    m_status->SetPane(CMainStatusBar::DataSize, text(StatusTexts::DataSize(sound.GetDataSize())));
}

void CMainFrame::UpdateMenus()
{
    if (!m_commands) return;
    const bool documents = m_mdi && !m_mdi->subWindowList().isEmpty();
    // The second test covers the first call: the menu bar is still empty then, so the menus are
    // put up even if the flag already agrees.
    if (documents != m_commands->ShowingDocumentMenus() || menuBar()->actions().isEmpty()) m_commands->ShowMenus(documents);
    m_commands->SetRecentFiles(m_app.RecentFiles().Paths());
    RequestUpdate();
}

// Rebuilds the list of windows each time the menu is about to open, so titles and the check mark
// are current. The entries carry a "windowList" property, which tells them from the menu's fixed
// commands when the old ones are removed.
void CMainFrame::FillWindowMenu()
{
    QMenu* menu = m_commands->Menu(true, QStringLiteral("&Window"));
    // actions() returns a list of its own, so deleting an action, which also takes it off the
    // menu, does not disturb the loop.
    for (QAction* a : menu->actions())
        if (a->property("windowList").toBool()) delete a;
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    QAction* separator = menu->addSeparator();
    separator->setProperty("windowList", true);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        // The title goes in last, so a "%1" inside a file name is not taken for a placeholder.
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
        item->setProperty("windowList", true);
        item->setCheckable(true);
        item->setChecked(w == ActiveChild());
        connect(item, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}

// Steps through the documents, not the windows, so a sound with several windows counts once.
// Nothing happens when the list gives no neighbour or that document has no window.
void CMainFrame::ActivateNeighbour(int step)
{
    CChildFrame* child = ActiveChild();
    if (!child) return;
    if (CSoundDoc* next = m_app.Documents().Neighbour(&child->GetDocument(), step))
        if (CChildFrame* frame = m_app.FrameOf(next)) m_mdi->setActiveSubWindow(frame);
}

void CMainFrame::ArrangeIcons()
{
    // Minimized windows line up along the bottom of the area, left to right.
    int x = 0;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized()) continue;
        const QSize size = w->size();
        // With an area 600 high and icons of 160 by 30, the first goes to (0, 570) and the second
        // to (160, 570).
        w->move(x, m_mdi->viewport()->height() - size.height());
        x += size.width();
    }
}

void CMainFrame::CloseAll() { m_app.CloseAllDocuments(); }

void CMainFrame::StartVolumeControl()
{
    struct Mixer {
        const char* program;
        QStringList arguments;
    };
    const Mixer mixers[] = {{"pavucontrol", {}}, {"pwvucontrol", {}}, {"gnome-control-center", {QStringLiteral("sound")}}};
    for (const Mixer& m : mixers) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(m.program));
        // A program that is installed but fails to start does not end the search; the next one is
        // tried, and the message comes only after all three.
        if (!path.isEmpty() && QProcess::startDetached(path, m.arguments)) return;
    }
    ShowMessage("No volume control was found. Install pavucontrol, pwvucontrol or gnome-control-center.");
}

void CMainFrame::ToggleFullScreen()
{
    if (!m_bFullScreen) {
        // Taken before the window changes, since geometry() gives the full-screen rectangle
        // afterwards. SavePlacement relies on this copy as long as m_bFullScreen is set.
        m_savedPlacement = geometry();
        m_bFullScreen = true;
        // The caption, the borders and the menu go off the screen; bars stay.
        menuBar()->hide();
        showFullScreen();
    } else {
        m_bFullScreen = false;
        menuBar()->show();
        showNormal();
        // Comes after showNormal, so that the rectangle is applied to the normal window and not to
        // the full-screen one.
        setGeometry(m_savedPlacement);
    }
}

void CMainFrame::SavePlacement() { WindowPlacement::Write(m_bFullScreen ? m_savedPlacement : geometry()); }

void CMainFrame::RestorePlacement()
{
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens()) screens << s->availableGeometry();
    const QRect saved = WindowPlacement::Read();
    const QRect chosen = WindowPlacement::Choose(saved, screens);
    // A rectangle that differs from the saved one is taken to mean the whole screen; ShowPlaced
    // reads this flag later to choose between maximized and normal.
    m_bWholeScreen = chosen != saved;
    setGeometry(chosen);
}

void CMainFrame::ShowPlaced()
{
    if (m_bWholeScreen)
        showMaximized();
    else
        show();
}

// Lets Escape leave full screen before any widget sees the key. A dialog has a window() of its
// own, so its Escape still closes it. Outside full screen all events pass through untouched.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bFullScreen && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            ToggleFullScreen();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// postEvent may be called from any thread and takes ownership of the heap event. The event holds
// its own copy of the device data, so the caller's object need not outlive the call.
void CMainFrame::Post(const DeviceEvent& event) { QCoreApplication::postEvent(this, new CDeviceQtEvent(event)); }

void CMainFrame::customEvent(QEvent* event)
{
    if (event->type() == CDeviceQtEvent::Id()) {
        // The cast relies on the registered type number, which belongs to CDeviceQtEvent alone.
        RouteDeviceEvent(static_cast<CDeviceQtEvent*>(event)->device);
        return;
    }
    QMainWindow::customEvent(event);
}

void CMainFrame::SetLeftLevel(int peak)
{
    if (m_meter) m_meter->SetLeftLevel(peak);
}

void CMainFrame::SetRightLevel(int peak)
{
    if (m_meter) m_meter->SetRightLevel(peak);
}

void CMainFrame::SetFullScale(int fullScalePlusOne)
{
    if (m_meter) m_meter->SetFullScale(fullScalePlusOne);
}

void CMainFrame::SetMeterColors(const QColor& back, const QColor& tick)
{
    if (m_meter) m_meter->SetMeterColors(back, tick);
}

void CMainFrame::SetMeterType(int type)
{
    if (m_meter) m_meter->SetMeterType(type);
}

void CMainFrame::ToggleLabels()
{
    if (m_meter) m_meter->ToggleLabels();
}

int CMainFrame::GetMeterType() const { return m_meter ? m_meter->GetMeterType() : 3; }

int CMainFrame::GetLabels() const { return m_meter ? m_meter->GetLabels() : 0; }

// Stops at most one sound per call and leaves the rest running; nullptr tells the caller that no
// other sound was active.
CSoundDoc* CMainFrame::StopOthers(const CSoundDoc* except)
{
    const CDocumentList& docs = m_app.Documents();
    for (int i = 0; i < docs.Count(); ++i) {
        CSoundDoc* doc = docs.At(i);
        if (doc == except || doc->Sound().IsStopped()) continue;
        doc->Sound().Stop(true);
        return doc;
    }
    return nullptr;
}

// Looks through the list twice so that a paused sound wins over a playing one opened earlier. With
// the first document playing and the second pausing, the second resumes and the first plays on.
CSoundDoc* CMainFrame::TogglePauseFirst()
{
    const CDocumentList& docs = m_app.Documents();
    CSoundDoc* chosen = nullptr;
    for (int i = 0; i < docs.Count() && !chosen; ++i)
        if (docs.At(i)->Sound().IsPausing()) chosen = docs.At(i);
    for (int i = 0; i < docs.Count() && !chosen; ++i)
        if (!docs.At(i)->Sound().IsStopped()) chosen = docs.At(i);
    if (chosen) chosen->Sound().TogglePause();
    return chosen;
}

// Prepares the dialog from the active sound's format, or without one when no child is open, and
// then picks the target. A new document is made when the user asks for a new window, when there
// was no active sound, or when that sound was closed in the meantime.
void CMainFrame::OnRecord()
{
    CRecordDialog dialog(this);
    CChildFrame* child = ActiveChild();
    CSoundDoc* active = child ? &child->GetDocument() : nullptr;
    if (active) {
        int rate = 0, channels = 0, bits = 0;
        active->Sound().GetFormatInfo(rate, channels, bits);
        dialog.Init(false, rate, channels, bits);
    } else {
        dialog.Init(true, 0, 0, 0);
    }
    // The dialog lives on this stack frame, so the pointer is published only while exec runs and
    // cleared before anything else happens.
    m_record = &dialog;
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_record = nullptr;
    if (!ok) return;
    // The window may have gone while the dialog waited.
    if (active && m_app.Documents().IndexOf(active) < 0) active = nullptr;
    if (active && !dialog.NewWindow()) {
        RecordInto(*active);
        return;
    }
    NewSoundFormat format;
    format.channels = dialog.Channels();
    format.bitsPerSample = dialog.Bits();
    format.samplesPerSec = dialog.Rate();
    if (CSoundDoc* doc = m_app.OpenEmptyDocument(m_app.Titles().NextRecorder(), &format)) RecordInto(*doc);
}

// Sets the meter up before capture starts, so that it is ready for the first levels. The focus
// moves to the recording's view even when the start failed, and the result tells which it was.
bool CMainFrame::RecordInto(CSoundDoc& document)
{
    CChildFrame* frame = m_app.FrameOf(&document);
    if (frame) frame->Transport()->SetUpMeter();
    const bool started = document.StartRecording();
    if (frame) {
        // The dialog and its wait window are gone: the keys (Space stops) go to the recording.
        activateWindow();
        m_mdi->setActiveSubWindow(frame);
        frame->GetView()->setFocus(Qt::OtherFocusReason);
    }
    RequestUpdate();
    return started;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The documents go first because any of them may refuse to close; the main window then stays
    // and no placement is written.
    if (!m_app.CloseAllDocuments()) {
        event->ignore();
        return;
    }
    SavePlacement();
    // Set only once closing is certain; from here on UpdateNow returns at once, even if a timer
    // still fires.
    m_bClosing = true;
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // The drop is answered before any file is opened, as opening can take time. Addresses that are
    // not local files are skipped.
    event->acceptProposedAction();
    for (const QUrl& url : urls)
        if (url.isLocalFile()) m_app.OpenDocumentFile(url.toLocalFile());
}

// Serves both the timer and the destructor. The QPointer turns null by itself if the logo has
// already been deleted, so a second call does no harm; a logo that a click merely hid is closed
// here as well.
void CMainFrame::DestroyLogo()
{
    m_logoTimer.stop();
    if (m_logo) m_logo->close();
    m_logo = nullptr;
}

} // namespace velar
