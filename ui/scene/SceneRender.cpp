#include "ui/scene/SceneRender.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QWidget>
#include <memory>

#include "document/EditScope.h"
#include "document/SoundDoc.h"
#include "document/UndoManager.h"
#include "spatial/BinauralRender.h"
#include "spatial/RenderProgressFactory.h"
#include "ui/transport/ProgressDlg.h"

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

// Disables the scene and marks the rendering for its lifetime.
class RenderingGuard {
public:
    RenderingGuard(bool& flag, QWidget* scene) : m_flag(flag), m_scene(scene)
    {
        m_flag = true;
        if (m_scene) m_scene->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RenderingGuard()
    {
        QApplication::restoreOverrideCursor();
        if (m_scene) m_scene->setEnabled(true);
        m_flag = false;
    }

private:
    bool& m_flag;
    QPointer<QWidget> m_scene;
};

} // namespace

CSceneRender::CSceneRender(CSoundDoc& document, QWidget* dialog, QWidget* scene) : m_doc(document), m_dialog(dialog), m_scene(scene) {}

bool CSceneRender::IsPreviewPlaying() const
{
    const CDocSound& preview = m_doc.Preview();
    return preview.IsPlaying() || preview.IsPausing();
}

void CSceneRender::StopPreview()
{
    if (IsPreviewPlaying()) m_doc.Preview().Stop(true);
}

CSceneRender::Result CSceneRender::Render(const SceneSource& source, const std::string& title, bool applyToSound, bool play)
{
    if (m_bRendering) return Result::Failed;
    RenderingGuard guard(m_bRendering, m_scene);
    ProgressWindows progress(m_dialog);
    const bool rendered = source.moving ? RenderMovingSource(m_doc, source.path, title, applyToSound, false, progress, source.responses.get())
                                        : RenderFixedSource(m_doc, source.position, title, applyToSound, play, progress, source.responses.get());
    if (progress.cancelled) return Result::Cancelled;
    return rendered ? Result::Rendered : Result::Failed;
}

CSceneRender::Result CSceneRender::Apply(const SceneSource& source, const std::string& title)
{
    StopPreview();
    CEditScope scope(m_doc, kCopySampleLabel);
    const Result result = Render(source, title, true, false);
    if (result != Result::Rendered) scope.Cancel();
    return result;
}

CSceneRender::Result CSceneRender::Preview(const SceneSource& source, const std::string& title)
{
    StopPreview();
    // The fixed source's preview is played by the document as soon as it is filled; the
    // moving source's is started here once the rendering has returned.
    const Result result = Render(source, title, false, !source.moving);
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
