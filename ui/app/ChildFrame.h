#pragma once
#include <QMdiSubWindow>
#include <functional>

class QLabel;
class QStatusBar;

namespace velar {

class CDocCommands;
class CSoundDoc;
class CSoundView;
class CViewTransport;

/// The child window of one document: its waveform view and its own status bar with the
/// message, zoom, selection start, selection end and selection length panes. A window asked to
/// close while its sound records ends the recording first, so the save question knows of it.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    /// canClose runs when the window is asked to close (the save prompt); false keeps it.
    CChildFrame(CSoundDoc& document, std::function<bool()> canClose, QWidget* parent = nullptr);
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
    /// Shows the document's title in the caption.
    void UpdateTitle();

    /// Gives the view its final size now, before its initial update.
    void SettleLayout();

    /// Closes without asking (the prompt was already answered).
    void CloseWithoutPrompt();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CSoundDoc& m_doc;
    std::function<bool()> m_canClose;
    CSoundView* m_pView = nullptr;
    CDocCommands* m_pCommands = nullptr;
    CViewTransport* m_pTransport = nullptr;
    QStatusBar* m_pStatus = nullptr;
    QLabel* m_panes[5] = {};
    bool m_bAnswered = false;
};

} // namespace velar
