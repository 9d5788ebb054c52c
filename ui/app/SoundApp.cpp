#include "ui/app/SoundApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>

#include "audio/DeviceBackends.h"
#include "audio/DeviceEvents.h"
#include "audio/WaveDevice.h"
#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "settings/SettingsWriteReport.h"
#include "settings/ShippedSettings.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/DocCommands.h"
#include "ui/app/MainFrame.h"
#include "ui/app/MessageBoxSink.h"
#include "ui/app/RecoveryKeeper.h"
#include "ui/transport/ViewTransport.h"
#include "ui/dialogs/NewSoundDialog.h"
#include "ui/edit/ClipboardBridge.h"
#include "ui/files/AppFileCommands.h"
#include "ui/files/SoundOpenDialog.h"
#include "ui/prefs/OptionSheet.h"
#include "ui/view/SoundView.h"

namespace velar {
namespace {

CSoundApp* g_app = nullptr;

// Counts the messages shown while it lives and passes them on.
class CountingSink final : public IMessageSink {
public:
    CountingSink() : m_next(&MessageSink()) { SetMessageSink(this); }
    ~CountingSink() override { SetMessageSink(m_next); }
    void ShowMessage(const std::string& text) override
    {
        ++count;
        m_next->ShowMessage(text);
    }
    int count = 0;

private:
    IMessageSink* m_next;
};

} // namespace

CSoundApp* TheApp() { return g_app; }

CSoundApp::CSoundApp()
{
    g_app = this;
    OnCommand(ID_FILE_NEW, [this] { NewDocument(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_FILE_SAVE_ALL, [this] { OnSaveAll(); });
    OnCommand(ID_APP_ABOUT, [this] { OnAbout(); });
    OnCommand(ID_PREFERENCES, [this] { OnPreferences(); });
    OnCommand(ID_APP_EXIT, [this] {
        if (m_pMainFrame) m_pMainFrame->close();
    });
    OnUpdate(ID_FILE_SAVE_ALL, [this](CommandState& s) { s.enabled = m_docs.Count() > 0; });
    m_pFileCommands = std::make_unique<CAppFileCommands>(*this);
    AttachExtension(m_pFileCommands.get());
}

CSoundApp::~CSoundApp()
{
    ExitInstance();
    DetachExtension(m_pFileCommands.get());
    if (g_app == this) g_app = nullptr;
}

bool CSoundApp::InitInstance(const QStringList& files, const StartOptions& options)
{
    // Finding the sound server may take a moment: it runs while the windows are built.
    InstallDeviceBackends();
    StartDeviceProbe();
    m_pMessages = std::make_unique<CMessageBoxSink>();
    // The edit commands' states follow the clipboard as it changes.
    m_pClipboard = std::make_unique<CClipboardBridge>();
    connect(m_pClipboard.get(), &CClipboardBridge::changed, this, [this] {
        if (m_pMainFrame) m_pMainFrame->Commands().UpdateStates();
    });
    {
        // Before anything reads them: a first start gets switches that keep the user's work.
        CSettingsWriteReport report;
        InstallShippedSettings();
    }
    m_recent.Load();
    m_pMainFrame = std::make_unique<CMainFrame>(*this);
    if (!m_pMainFrame->Create(options.showLogo)) {
        m_pMainFrame.reset();
        return false;
    }
    m_pMessages->SetParent(m_pMainFrame.get());
    m_pMainFrame->ShowPlaced();
    m_pMainFrame->activateWindow();
    // What a session that did not close left behind comes first: a file named on the command
    // line then finds its restored document open.
    m_pRecovery = std::make_unique<CRecoveryKeeper>(*this);
    m_pRecovery->OfferLeftBehind();

    // A file that cannot be opened is reported and the program goes on without it.
    for (const QString& file : files) OpenDocumentFile(file);
    m_pMainFrame->UpdateNow();
    return true;
}

void CSoundApp::ExitInstance()
{
    if (!m_pMainFrame) return;
    for (QMdiSubWindow* w : m_pMainFrame->MdiArea()->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(w)) {
            frame->CloseWithoutPrompt();
            delete frame;
        }
    m_pRecovery.reset();
    m_pMainFrame.reset();
    m_pMessages.reset();
}

CChildFrame* CSoundApp::FrameOf(const CSoundDoc* document) const
{
    const QList<CChildFrame*> frames = FramesOf(document);
    return frames.isEmpty() ? nullptr : frames.front();
}

QList<CChildFrame*> CSoundApp::FramesOf(const CSoundDoc* document) const
{
    QList<CChildFrame*> frames;
    if (!m_pMainFrame) return frames;
    for (QMdiSubWindow* w : m_pMainFrame->MdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto* frame = qobject_cast<CChildFrame*>(w); frame && &frame->GetDocument() == document) frames << frame;
    return frames;
}

CChildFrame* CSoundApp::CreateFrame(CSoundDoc& document)
{
    auto* frame = new CChildFrame(document, [this](CChildFrame& f) {
        // Another window of the sound keeps it open: this one just goes.
        if (FramesOf(&f.GetDocument()).size() > 1) return true;
        // What was recorded is only part of the sound once the recording ends: end it before asking.
        if (f.GetDocument().Sound().IsRecording()) f.Transport()->StopRecording();
        return f.GetDocCommands()->SaveModified();
    });
    connect(frame, &QObject::destroyed, this, [this, doc = &document] { OnFrameDestroyed(doc); });
    return frame;
}

CChildFrame* CSoundApp::NewWindow(CSoundDoc& document)
{
    if (!m_pMainFrame || m_docs.IndexOf(&document) < 0) return nullptr;
    CChildFrame* frame = CreateFrame(document);
    m_pMainFrame->AddChild(frame);
    frame->InitialUpdate();
    NumberWindows(document);
    return frame;
}

void CSoundApp::NumberWindows(const CSoundDoc& document)
{
    const QList<CChildFrame*> frames = FramesOf(&document);
    for (int i = 0; i < frames.size(); ++i) frames[i]->SetWindowNumber(frames.size() > 1 ? i + 1 : 0);
}

void CSoundApp::OnFrameDestroyed(CSoundDoc* document)
{
    if (m_docs.IndexOf(document) < 0) return;
    // A frame being destroyed is no CChildFrame any more, so it is not among these.
    if (!FramesOf(document).isEmpty()) {
        NumberWindows(*document);
        if (m_pMainFrame) m_pMainFrame->UpdateMenus();
        return;
    }
    document->OnCloseDocument();
    m_docs.Remove(document);
    // Closing one document must not cut the others off from their device buffers.
    for (int i = 0; i < m_docs.Count(); ++i)
        if (!m_docs.At(i)->Sound().IsStopped() || !m_docs.At(i)->Preview().IsStopped()) SetRoutingFlag(true);
    if (m_pMainFrame) m_pMainFrame->UpdateMenus();
}

CSoundDoc* CSoundApp::OpenDocumentFile(const QString& path)
{
    if (!m_pMainFrame) return nullptr;
    const QString full = QFileInfo(path).absoluteFilePath();
    if (CSoundDoc* open = m_docs.FindByPath(full.toStdString())) {
        if (CChildFrame* frame = FrameOf(open)) m_pMainFrame->MdiArea()->setActiveSubWindow(frame);
        return open;
    }
    // As the framework does it: the frame and its view exist (hidden) while the file is read.
    auto owned = std::make_unique<CSoundDoc>();
    CSoundDoc* doc = owned.get();
    doc->SetHost(this);
    CChildFrame* frame = CreateFrame(*doc);
    m_docs.Add(std::move(owned));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CountingSink shown;
    const bool ok = doc->OnOpenDocument(full.toStdString());
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // Every way of opening says why, even when the reader had nothing to say.
        if (shown.count == 0) ShowMessage(Format("Cannot open %s as a sound.", path.toLocal8Bit().constData()));
        m_recent.Remove(full);
        frame->CloseWithoutPrompt();
        delete frame;
        m_pMainFrame->UpdateMenus();
        return nullptr;
    }
    doc->SetPathName(full.toStdString());
    frame->UpdateTitle();
    m_pMainFrame->AddChild(frame);
    frame->InitialUpdate();
    AddToRecentFileList(full);
    return doc;
}

CSoundDoc* CSoundApp::NewDocument()
{
    m_bNewCommand = true;
    CNewSoundDlg dialog(m_pMainFrame.get());
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_bNewCommand = false;
    if (!ok) return nullptr;
    return NewDocumentWithFormat(dialog.Format());
}

CSoundDoc* CSoundApp::NewDocumentWithFormat(const NewSoundFormat& format)
{
    auto owned = std::make_unique<CSoundDoc>();
    if (!owned->OnNewDocument(&format)) return nullptr;
    owned->SetTitle(m_titles.NextUntitled());
    return AdoptDocument(std::move(owned));
}

CSoundDoc* CSoundApp::OpenEmptyDocument(const std::string& title, const NewSoundFormat* format)
{
    auto owned = std::make_unique<CSoundDoc>();
    if (!owned->OnNewDocument(format)) return nullptr;
    owned->SetTitle(title);
    return AdoptDocument(std::move(owned));
}

CSoundDoc* CSoundApp::AdoptDocument(std::unique_ptr<CSoundDoc> document)
{
    if (!m_pMainFrame) return nullptr;
    CSoundDoc* doc = m_docs.Add(std::move(document));
    doc->SetHost(this);
    CChildFrame* frame = CreateFrame(*doc);
    m_pMainFrame->AddChild(frame);
    frame->InitialUpdate();
    return doc;
}

void CSoundApp::StopActivePlayback()
{
    CChildFrame* child = m_pMainFrame ? m_pMainFrame->ActiveChild() : nullptr;
    if (!child) return;
    CDocSound& sound = child->GetDocument().Sound();
    if (sound.IsPlaying() || sound.IsPausing()) sound.Stop(true);
}

bool CSoundApp::CloseAllDocuments()
{
    if (!m_pMainFrame) return true;
    for (int i = 0; i < m_docs.Count();) {
        CSoundDoc* doc = m_docs.At(i);
        CChildFrame* frame = FrameOf(doc);
        if (!frame) {
            ++i;
            continue;
        }
        if (!frame->close()) return false;
        delete frame;
    }
    return true;
}

void CSoundApp::AddToRecentFileList(const QString& path)
{
    m_recent.Add(path);
    if (m_pMainFrame) m_pMainFrame->Commands().SetRecentFiles(m_recent.Paths());
}

void CSoundApp::OnFileOpen()
{
    const QStringList paths = CSoundOpenDialog::AskFiles(m_pMainFrame.get());
    // The dialog is gone before the files are read, and the window shows again behind it.
    if (paths.isEmpty()) return;
    if (m_pMainFrame) m_pMainFrame->repaint();
    for (const QString& path : paths) OpenDocumentFile(path);
}

void CSoundApp::OnSaveAll()
{
    for (int i = 0; i < m_docs.Count(); ++i)
        if (CChildFrame* frame = FrameOf(m_docs.At(i))) frame->GetDocCommands()->DoSave();
}

void CSoundApp::OnPreferences()
{
    COptionSheet sheet(m_pMainFrame.get(), [this] { ApplySettingsToDocuments(); });
    sheet.SetActivePage(m_nPreferencePage);
    const bool ok = sheet.exec() == QDialog::Accepted;
    if (ok) m_nPreferencePage = sheet.ActivePage();
    // What an Apply wrote is shown by every window, whichever button closed the sheet.
    if (ok || sheet.WroteSettings()) ApplySettingsToDocuments();
}

void CSoundApp::ApplySettingsToDocuments()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < m_docs.Count(); ++i) {
        CSoundDoc* doc = m_docs.At(i);
        const QList<CChildFrame*> frames = FramesOf(doc);
        for (CChildFrame* frame : frames) frame->GetView()->ApplySettings();
        if (!frames.isEmpty()) frames.front()->Transport()->SetUpMeter();
        doc->ReadOptions();
    }
    QApplication::restoreOverrideCursor();
}

void CSoundApp::OnAbout()
{
    CAboutDialog about(m_pMainFrame.get());
    about.exec();
}

} // namespace velar
