#pragma once
#include <QDialog>

#include "audio/PlayNotify.h"
#include "ui/scene/SceneRender.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace velar {

class CSoundDoc;
class CSoundView;

/// What the two 3D dialogs share: the document and its renderings, the scene's frame, the
/// status line with the preview's progress, OK that renders before the dialog ends, and the
/// rule that nothing but the progress window's Cancel answers while a rendering runs (the
/// dialog stands disabled: it neither closes nor starts another). A preview still playing
/// stops with the dialog.
class CSceneDialog : public QDialog, public IPlayNotify {
    Q_OBJECT
public:
    /// Whether OK rendered (the dialog then ends with Accepted).
    bool Applied() const { return m_bApplied; }
    bool IsRendering() const { return m_render.IsRendering(); }

    void reject() override;
    void done(int result) override;

protected:
    /// Control ids of the status text, the progress bar and the percent text.
    struct StatusIds {
        int status, bar, percent;
    };

    /// view: the window the command came from, whose selection is rendered (may be null).
    CSceneDialog(CSoundDoc& document, CSoundView* view, QWidget* parent);
    ~CSceneDialog() override;

    /// The sunken frame (id 1004) the scene window goes in, with its layout.
    QFrame* MakeSceneFrame(const QSize& minimum);
    /// The status line: the text (first shows at first), the bar and the percent, hidden; as
    /// high from the start as when they show.
    QHBoxLayout* MakeStatusLine(const char* first, const StatusIds& ids);
    /// A preview starts: no text, the bar and the percent at 0.
    void ShowPreviewStarted();
    /// No preview: the text, the bar and the percent hidden, the button reads "Preview".
    void ShowIdle(const char* status);
    /// Playback's position as a percent on the bar; past 99 the line goes idle with
    /// endStatus. Returns the percent.
    int ShowPlayPercent(int bytePos, int dataBytes, const char* endStatus);
    /// OK's rendering into the sound; the dialog ends when it rendered, and stays (with the
    /// user's choices) when it was cancelled or failed.
    bool ApplyAndClose(const SceneSource& source, const std::string& title);
    /// The dialog is about to end in some way.
    virtual void OnClosing() {}
    void closeEvent(QCloseEvent* event) override;

    CSoundDoc& m_doc;
    CSceneRender m_render;
    QPushButton* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;

private:
    bool m_bApplied = false;
};

} // namespace velar
