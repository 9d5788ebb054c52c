#pragma once
#include <QMdiSubWindow>
#include <functional>

class QLabel;
class QStatusBar;

namespace velar {

class CDocCommands;
class CRegionCommands;
class CSoundDoc;
class CSoundView;
class CViewTransport;

/// A child window of one document: its waveform view and its own status bar with the
/// message, zoom, selection start, selection end and selection length panes. A document may
/// have several ("New Window"), each with its own view; the status panes give way when the
/// window is made narrow, so that it can shrink to its wave area and scroll bars.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    /// canClose runs when the window is asked to close (ending a recording, the save
    /// prompt); false keeps it.
    CChildFrame(CSoundDoc& document, std::function<bool(CChildFrame&)> canClose, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CSoundDoc& GetDocument() const { return m_doc; }
    CSoundView* GetView() const { return m_pView; }
    CDocCommands* GetDocCommands() const { return m_pCommands; }
    /// The view's transport commands and the sound's reports.
    CViewTransport* Transport() const { return m_pTransport; }

    /// The view's initial update, once the frame has its size; then the view's levels go to
    /// the play meter, which is set up for the sound.
    void InitialUpdate();
    QStatusBar* GetStatusBar() const { return m_pStatus; }

    /// The message pane.
    void SetMessageText(const QString& text);
    QString MessageText() const;
    /// The zoom and selection panes, refreshed whenever the program is idle.
    void UpdateStatusPanes();
    QString PaneText(int pane) const;
    /// Shows the document's title in the caption, with ":n" when the sound has several windows.
    void UpdateTitle();
    /// 0 while the window is its sound's only one, else its number among them (1, 2, …).
    void SetWindowNumber(int number);

    /// Gives the view its final size now, before its initial update.
    void SettleLayout();
    /// Maximizes the window, or, before it stands in the main window's area, once it does.
    void Maximize();
    bool MaximizeWhenAdded() const { return m_bMaximizeWhenAdded; }

    /// Closes without asking (the prompt was already answered).
    void CloseWithoutPrompt();

    /// Three quarters of the main window's area: the size of a new window and of a cascaded one.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CSoundDoc& m_doc;
    std::function<bool(CChildFrame&)> m_canClose;
    CSoundView* m_pView = nullptr;
    CDocCommands* m_pCommands = nullptr;
    CRegionCommands* m_pRegions = nullptr;
    CViewTransport* m_pTransport = nullptr;
    QStatusBar* m_pStatus = nullptr;
    QLabel* m_panes[5] = {};
    int m_nWindowNumber = 0;
    bool m_bAnswered = false;
    bool m_bMaximizeWhenAdded = false;
};

} // namespace velar
