#include "ui/app/SoundApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>

#include "audio/DeviceEvents.h"
#include "audio/WaveDevice.h"
#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "document/SoundDoc.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandIds.h"
#include "ui/app/CommandSet.h"
#include "ui/app/DocCommands.h"
#include "ui/app/MainFrame.h"
#include "ui/app/MessageBoxSink.h"
#include "ui/dialogs/NewSoundDialog.h"
#include "ui/edit/ClipboardBridge.h"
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
    OnCommand(ID_APP_EXIT, [this] {
        if (m_pMainFrame) m_pMainFrame->close();
    });
    OnUpdate(ID_FILE_SAVE_ALL, [this](CommandState& s) { s.enabled = m_docs.Count() > 0; });
}

CSoundApp::~CSoundApp()
{
    ExitInstance();
    if (g_app == this) g_app = nullptr;
}

bool CSoundApp::InitInstance(const QStringList& files, const StartOptions& options)
{
    // Finding the sound server may take a moment: it runs while the windows are built.
    StartDeviceProbe();
    m_pMessages = std::make_unique<CMessageBoxSink>();
    // The edit commands' states follow the clipboard as it changes.
    m_pClipboard = std::make_unique<CClipboardBridge>();
    connect(m_pClipboard.get(), &CClipboardBridge::changed, this, [this] {
        if (m_pMainFrame) m_pMainFrame->Commands().UpdateStates();
    });
    m_recent.Load();
    m_pMainFrame = std::make_unique<CMainFrame>(*this);
    if (!m_pMainFrame->Create(options.showLogo)) {
        m_pMainFrame.reset();
        return false;
    }
    m_pMessages->SetParent(m_pMainFrame.get());
    m_pMainFrame->ShowPlaced();
    m_pMainFrame->activateWindow();

    for (const QString& file : files) {
        // A file that cannot be opened is reported and the program goes on without it.
        CountingSink shown;
        if (!OpenDocumentFile(file) && shown.count == 0)
            ShowMessage(Format("Cannot open %s as a sound.", file.toLocal8Bit().constData()));
    }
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
    m_pMainFrame.reset();
    m_pMessages.reset();
}

CChildFrame* CSoundApp::FrameOf(const CSoundDoc* document) const
{
    if (!m_pMainFrame) return nullptr;
    for (QMdiSubWindow* w : m_pMainFrame->MdiArea()->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(w); frame && &frame->GetDocument() == document) return frame;
    return nullptr;
}

CChildFrame* CSoundApp::CreateFrame(CSoundDoc& document)
{
    auto* frame = new CChildFrame(document, [this, &document] {
        CChildFrame* f = FrameOf(&document);
        return !f || f->GetDocCommands()->SaveModified();
    });
    connect(frame, &QObject::destroyed, this, [this, doc = &document] { OnFrameDestroyed(doc); });
    return frame;
}

void CSoundApp::OnFrameDestroyed(CSoundDoc* document)
{
    if (m_docs.IndexOf(document) < 0) return;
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
    const bool ok = doc->OnOpenDocument(full.toStdString());
    QApplication::restoreOverrideCursor();
    if (!ok) {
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
    QFileDialog dialog(m_pMainFrame.get(), QStringLiteral("Open"), QString(), CDocCommands::FileFilter());
    dialog.setObjectName(QStringLiteral("OpenFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    for (const QString& path : dialog.selectedFiles()) OpenDocumentFile(path);
}

void CSoundApp::OnSaveAll()
{
    for (int i = 0; i < m_docs.Count(); ++i)
        if (CChildFrame* frame = FrameOf(m_docs.At(i))) frame->GetDocCommands()->DoSave();
}

void CSoundApp::OnAbout()
{
    CAboutDialog about(m_pMainFrame.get());
    about.exec();
}

} // namespace velar
