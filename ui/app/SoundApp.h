#pragma once
#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

#include "document/DocTitleCounters.h"
#include "document/DocumentHost.h"
#include "document/DocumentList.h"
#include "ui/app/CommandTarget.h"
#include "ui/app/RecentFileList.h"

namespace velar {

class CAppFileCommands;
class CChildFrame;
class CClipboardBridge;
class CMainFrame;
class CMessageBoxSink;
class CRecoveryKeeper;
class CStatusBarProgress;
struct NewSoundFormat;

/// How the program starts; tests leave the logo out.
struct StartOptions {
    bool showLogo = true;
};

/// The application: starts the program, keeps the open documents in their order (it is the
/// one document template), opens files from the command line, the Open command, the recent
/// list and drops, creates new sounds, and owns the main window.
class CSoundApp : public QObject, public CCommandTarget, public IDocumentHost {
    Q_OBJECT
public:
    CSoundApp();
    ~CSoundApp() override;

    /// The start-up sequence; false when the main window could not be made.
    bool InitInstance(const QStringList& files, const StartOptions& options = {});
    /// Closes every document without asking and the main window (tests and shutdown).
    void ExitInstance();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    const CDocumentList& Documents() const { return m_docs; }
    CDocTitleCounters& Titles() { return m_titles; }

    /// Opens a file as a document, or activates the window of the one already open; the
    /// document, or nullptr (the reader or the framework showed why).
    CSoundDoc* OpenDocumentFile(const QString& path);
    /// The New command: asks for the format and opens an empty sound of it.
    CSoundDoc* NewDocument();
    /// A new document with the given format without asking (the New command's second half).
    CSoundDoc* NewDocumentWithFormat(const NewSoundFormat& format);
    /// An empty document under a title of the program's own ("Paste_3", "Recorder_1"), in a
    /// window, without the New dialog (a paste or a recording fills it); with a format its
    /// sound has that format and no frames.
    CSoundDoc* OpenEmptyDocument(const std::string& title, const NewSoundFormat* format = nullptr);
    /// The first window of a document (the one its sound reports to), or nullptr.
    CChildFrame* FrameOf(const CSoundDoc* document) const;
    /// Every window of a document, oldest first.
    QList<CChildFrame*> FramesOf(const CSoundDoc* document) const;
    /// "New Window": another window on the same sound, with its own zoom, scrolling and
    /// selection; the first window stays the one the sound reports to.
    CChildFrame* NewWindow(CSoundDoc& document);
    /// Asks about every modified document in order and closes each; stops at a Cancel.
    /// True when all were closed.
    bool CloseAllDocuments();

    CSoundDoc* AdoptDocument(std::unique_ptr<CSoundDoc> document) override;
    void StopActivePlayback() override;

    void AddToRecentFileList(const QString& path);
    CRecentFileList& RecentFiles() { return m_recent; }

    /// Every open document reads the settings again, under the wait cursor: its first view
    /// (and any other) the display items, grid and colours, then a new layout, the play
    /// meter's set-up and a full repaint; the document its device settings and switches.
    void ApplySettingsToDocuments();
    /// "&Preferences...": the sheet, opened on the page last closed with OK.
    void OnPreferences();
    /// The page the next sheet opens on.
    int PreferencePage() const { return m_nPreferencePage; }

    /// True while the New command runs.
    bool IsNewCommandRunning() const { return m_bNewCommand; }
    /// The crash-recovery copies of this session, or nullptr before start-up.
    CRecoveryKeeper* Recovery() const { return m_pRecovery.get(); }

private:
    CChildFrame* CreateFrame(CSoundDoc& document);
    void OnFrameDestroyed(CSoundDoc* document);
    /// Captions "name:1", "name:2" while a sound has several windows.
    void NumberWindows(const CSoundDoc& document);
    void OnFileOpen();
    void OnSaveAll();
    void OnAbout();

    std::unique_ptr<CMessageBoxSink> m_pMessages;
    std::unique_ptr<CClipboardBridge> m_pClipboard;
    std::unique_ptr<CAppFileCommands> m_pFileCommands;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CRecoveryKeeper> m_pRecovery;
    CDocumentList m_docs;
    CDocTitleCounters m_titles;
    CRecentFileList m_recent;
    bool m_bNewCommand = false;
    int m_nPreferencePage = 0;
};

/// The running application, or nullptr.
CSoundApp* TheApp();

} // namespace velar
