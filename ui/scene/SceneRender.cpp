#include "ui/scene/SceneRender.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "document/UndoManager.h"
#include "spatial/BinauralRender.h"
#include "spatial/RenderProgressFactory.h"
#include "ui/transport/ProgressDlg.h"
#include "ui/view/SoundView.h"

namespace velar {
namespace {

// Handling the window's events after every block, and repainting the bar (which repaints at
// once) at every percent, cost as much as the convolution; a few dozen times a second keeps
// Cancel prompt and the bar moving.
constexpr qint64 kPumpIntervalMs = 30;

// The progress window of one rendering, blocking every other window while it is open, and
// remembering whether the user cancelled.
class ProgressWindow final : public IProgressReporter {
public:
    ProgressWindow(const std::string& title, QWidget* parent, bool& cancelled)
        : m_window(QString::fromStdString(title), parent), m_bCancelled(cancelled)
    {
        m_window.setWindowModality(Qt::ApplicationModal);
        m_window.Create();
        m_clock.start();
    }
    void SetPercent(int percent) override { m_nPercent = percent; }
    bool CheckCancel() override
    {
        if (!m_window.IsCancelled() && m_clock.elapsed() < kPumpIntervalMs) return false;
        m_clock.restart();
        if (m_nPercent != m_window.Bar()->value()) m_window.SetPercent(m_nPercent);
        const bool cancelled = m_window.CheckCancel();
        if (cancelled) m_bCancelled = true;
        return cancelled;
    }

private:
    CProgressDlg m_window;
    bool& m_bCancelled;
    QElapsedTimer m_clock;
    int m_nPercent = 0;
};

class ProgressWindows final : public IRenderProgressFactory {
public:
    explicit ProgressWindows(QWidget* parent) : m_parent(parent) {}
    std::unique_ptr<IProgressReporter> Open(const std::string& title) override
    {
        return std::make_unique<ProgressWindow>(title, m_parent, cancelled);
    }
    bool cancelled = false;

private:
    QWidget* m_parent;
};

// Disables the dialog and its scene and marks the rendering for its lifetime.
class RenderingGuard {
public:
    RenderingGuard(bool& flag, QWidget* dialog, QWidget* scene) : m_flag(flag), m_dialog(dialog), m_scene(scene)
    {
        m_flag = true;
        for (QWidget* w : {m_dialog.data(), m_scene.data()})
            if (w) w->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RenderingGuard()
    {
        QApplication::restoreOverrideCursor();
        for (QWidget* w : {m_scene.data(), m_dialog.data()})
            if (w) w->setEnabled(true);
        m_flag = false;
    }

private:
    bool& m_flag;
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_scene;
};

// The document as the engine sees it through the selection of the view the command came from;
// everything else goes to the document, which inside the edit writes into that same range.
class SelectedDocument final : public ISpatialDocument {
public:
    SelectedDocument(CSoundDoc& doc, int selStart, int selEnd)
        : m_doc(doc), m_nStart(std::min(selStart, selEnd)), m_nEnd(std::max(selStart, selEnd))
    {
    }
    const CWaveBuffer& Sound() const override { return m_doc.Sound(); }
    void GetSelection(int& startFrame, int& endFrame) const override
    {
        startFrame = m_nStart;
        endFrame = m_nEnd;
    }
    void WriteFloatPairs(std::span<const float> values, bool play, int count, bool stereo16) override
    {
        m_doc.WriteFloatPairs(values, play, count, stereo16);
    }
    void PreviewFloatPairs(std::span<const float> values, bool play, int count, bool stereo16) override
    {
        m_doc.PreviewFloatPairs(values, play, count, stereo16);
    }
    void PreviewFloatFrames(std::span<const float> values, bool play, int count, bool stereo16) override
    {
        m_doc.PreviewFloatFrames(values, play, count, stereo16);
    }
    void OpenPreviewAsNewDocument(const std::string& prefix, int number) override { m_doc.OpenPreviewAsNewDocument(prefix, number); }
    CWaveBuffer* BeginRenderedResult(bool applyToSound, int frames) override { return m_doc.BeginRenderedResult(applyToSound, frames); }
    void EndRenderedResult(bool complete, bool play) override { m_doc.EndRenderedResult(complete, play); }

private:
    CSoundDoc& m_doc;
    int m_nStart;
    int m_nEnd;
};

} // namespace

CSceneRender::CSceneRender(CSoundDoc& document, CSoundView* view, QWidget* dialog, QWidget* scene)
    : m_doc(document), m_view(view), m_dialog(dialog), m_scene(scene)
{
}

void CSceneRender::Selection(int& selStart, int& selEnd) const
{
    selStart = m_view ? m_view->GetSelStart() : 0;
    selEnd = m_view ? m_view->GetSelEnd() : 0;
}

bool CSceneRender::IsPreviewPlaying() const
{
    const CDocSound& preview = m_doc.Preview();
    return preview.IsPlaying() || preview.IsPausing();
}

void CSceneRender::StopPreview()
{
    if (IsPreviewPlaying()) m_doc.Preview().Stop(true);
}

CSceneRender::Result CSceneRender::Render(const SceneSource& source, const std::string& title, bool applyToSound, bool play, int selStart,
                                          int selEnd)
{
    if (m_bRendering) return Result::Failed;
    RenderingGuard guard(m_bRendering, m_dialog, m_scene);
    // Not the dialog, which stands disabled with everything in it.
    ProgressWindows progress(m_dialog ? m_dialog->parentWidget() : nullptr);
    SelectedDocument target(m_doc, selStart, selEnd);
    const CHrirSet* responses = source.responses.get();
    const bool rendered = source.moving ? RenderMovingSource(target, source.path, title, applyToSound, false, progress, responses)
                                        : RenderFixedSource(target, source.position, title, applyToSound, play, progress, responses);
    if (progress.cancelled) return Result::Cancelled;
    return rendered ? Result::Rendered : Result::Failed;
}

CSceneRender::Result CSceneRender::Apply(const SceneSource& source, const std::string& title)
{
    StopPreview();
    int selStart = 0, selEnd = 0;
    Selection(selStart, selEnd);
    CEditScope scope(m_doc, kCopySampleLabel, selStart, selEnd);
    const Result result = Render(source, title, true, false, selStart, selEnd);
    if (result != Result::Rendered) scope.Cancel();
    return result;
}

CSceneRender::Result CSceneRender::Preview(const SceneSource& source, const std::string& title)
{
    StopPreview();
    // The fixed source's preview is played by the document as soon as it is filled; the
    // moving source's is started here once the rendering has returned.
    int selStart = 0, selEnd = 0;
    Selection(selStart, selEnd);
    const Result result = Render(source, title, false, !source.moving, selStart, selEnd);
    if (result != Result::Rendered) {
        StopPreview();
        return result;
    }
    if (source.moving && m_doc.Preview().HasData()) {
        m_doc.Preview().SetLoop(false);
        m_doc.Preview().Play(0);
    }
    return result;
}

} // namespace velar
