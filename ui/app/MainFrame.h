#pragma once
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <memory>

#include "audio/DeviceEvents.h"
#include "ui/app/CommandTarget.h"
#include "ui/app/LogoWindow.h"

class QMdiArea;
class QMdiSubWindow;

namespace velar {

class CChildFrame;
class CCommandSet;
class CMainStatusBar;
class CPlayMeterBar;
class CRecordDialog;
class CSoundApp;
class CSoundDoc;
class CStatusBarProgress;

/// The main window "Velar Studio": the area of child windows, the six toolbars, the status
/// bar with its format panes, the "Play Meter" bar and the logo at start-up. It owns the
/// window-level commands (window management, bars, full screen, system volume), keeps the
/// format panes current for the active sound, remembers its placement, and receives the
/// devices' finished buffers as queued events, which it routes to the sounds on its thread.
class CMainFrame : public QMainWindow, public CCommandTarget, public IDeviceEventTarget {
    Q_OBJECT
public:
    explicit CMainFrame(CSoundApp& app);
    ~CMainFrame() override;

    /// Builds the bars and restores the placement; with showLogo the logo shows for three
    /// seconds. False when a bar could not be made.
    bool Create(bool showLogo);

    CCommandSet& Commands() const { return *m_commands; }
    QMdiArea* MdiArea() const { return m_mdi; }
    CMainStatusBar* MainStatusBar() const { return m_status; }
    CPlayMeterBar* PlayMeterBar() const { return m_meter; }
    CStatusBarProgress* StatusProgressIndicator() const { return m_progress.get(); }
    CLogoWnd* LogoWindow() const { return m_logo; }

    /// Puts a child window into the area and activates it.
    void AddChild(CChildFrame* frame);
    CChildFrame* ActiveChild() const;

    /// Refreshes the command states and the status panes soon (once per burst of events).
    void RequestUpdate();
    /// Refreshes them now.
    void UpdateNow();

    bool IsFullScreenMode() const { return m_bFullScreen; }
    /// Enters full screen, or leaves it when on.
    void ToggleFullScreen();
    /// The rectangle full screen returns to.
    QRect SavedPlacement() const { return m_savedPlacement; }
    /// Writes the placement: the rectangle from before full screen while it is on.
    void SavePlacement();
    /// Reads it and moves the window there (or to the whole screen).
    void RestorePlacement();
    /// Shows the window at its placement; one that takes the whole screen shows maximized,
    /// so that a window manager keeps its caption on the screen.
    void ShowPlaced();

    /// Shows M2 while documents are open, M1 otherwise.
    void UpdateMenus();

    /// Called from device threads: queues the event for the window's thread.
    void Post(const DeviceEvent& event) override;

    // --- the play meter (nothing happens while the bar does not exist) -----------------------
    /// Peaks as the sounds report them (8-bit 0 … 128, 16-bit 0 … 32768).
    void SetLeftLevel(int peak);
    void SetRightLevel(int peak);
    /// Full scale + 1 of the sound being metered.
    void SetFullScale(int fullScalePlusOne);
    void SetMeterColors(const QColor& back, const QColor& tick);
    /// 0 … 3, written to Options.ini.
    void SetMeterType(int type);
    void ToggleLabels();
    /// 3 without the bar.
    int GetMeterType() const;
    /// 0 without the bar.
    int GetLabels() const;

    // --- the transport across documents ----------------------------------------------------------
    /// Stops the first open document's sound (in opening order) that is not stopped, leaving
    /// out except. Returns that document, or nullptr.
    CSoundDoc* StopOthers(const CSoundDoc* except);
    /// Pauses or resumes the first document's sound that pauses, else the first that is not stopped.
    CSoundDoc* TogglePauseFirst();

    /// "&Record...": the dialog, then a recording into the active sound or into a new window
    /// "Recorder_N". The dialog, while it is open.
    CRecordDialog* RecordDialog() const { return m_record; }
    void OnRecord();
    /// Starts recording into a document that has a window: meter set-up, undo step, capture.
    bool RecordInto(CSoundDoc& document);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    std::vector<CCommandTarget*> RoutingChain();
    void CreateBars();
    void ToggleBar(QWidget* bar);
    void BarCommand(int id, QWidget* bar);
    void ActivateNeighbour(int step);
    void ArrangeIcons();
    void CloseAll();
    void StartVolumeControl();
    void UpdateStatusPanes();
    void FillWindowMenu();
    void DestroyLogo();

    CSoundApp& m_app;
    QMdiArea* m_mdi = nullptr;
    CCommandSet* m_commands = nullptr;
    CMainStatusBar* m_status = nullptr;
    CPlayMeterBar* m_meter = nullptr;
    std::unique_ptr<CStatusBarProgress> m_progress;
    QPointer<CLogoWnd> m_logo;
    QTimer m_logoTimer;
    QTimer m_updateTimer;
    bool m_bFullScreen = false;
    QRect m_savedPlacement;
    bool m_bWholeScreen = false;
    bool m_bClosing = false;
    CRecordDialog* m_record = nullptr;
};

} // namespace velar
