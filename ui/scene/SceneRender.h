#pragma once
#include <QPointer>
#include <memory>
#include <string>

#include "spatial/HrirSet.h"
#include "spatial/SourceDirection.h"
#include "spatial/SourcePath.h"

class QWidget;

namespace velar {

class CSoundDoc;
class CSoundView;

/// Where a 3D dialog's source is: one position, or a path when it moves.
struct SceneSource {
    bool moving = false;
    SourcePosition position;
    SourcePath path;
    /// The responses to render with; the built-in table when null.
    std::shared_ptr<const CHrirSet> responses;
};

/// The renderings of a 3D dialog through the engine, each with the "Progress" window:
/// Apply (OK) changes the sound inside one edit with its "Copy Sample" undo step; Preview
/// fills the preview sound and plays it. A rendering whose progress was cancelled changes
/// nothing and plays nothing.
///
/// Both render the selection of the view the command came from, read when the rendering
/// starts. While a rendering runs the progress window is the only one that takes input: the
/// dialog stands disabled and cannot start another rendering or close under it (IsRendering
/// tells it). Playback always starts here, on the interface thread.
class CSceneRender {
public:
    enum class Result { Rendered, Cancelled, Failed };

    /// view: whose selection is rendered (null: the whole sound); dialog and scene are disabled
    /// while a rendering runs.
    CSceneRender(CSoundDoc& document, CSoundView* view, QWidget* dialog, QWidget* scene);

    /// OK: the selection rendered into the sound (a stereo sound) or into the preview sound
    /// (a mono sound's stereo result, which the caller opens as a new sound).
    Result Apply(const SceneSource& source, const std::string& title);
    /// Preview: the selection rendered into the preview sound, which then plays from its start.
    Result Preview(const SceneSource& source, const std::string& title);

    /// The scene window to disable while a rendering runs.
    void SetScene(QWidget* scene) { m_scene = scene; }
    bool IsRendering() const { return m_bRendering; }
    /// Stops the preview sound when it plays or pauses.
    void StopPreview();
    bool IsPreviewPlaying() const;

private:
    Result Render(const SceneSource& source, const std::string& title, bool applyToSound, bool play, int selStart, int selEnd);
    void Selection(int& selStart, int& selEnd) const;

    CSoundDoc& m_doc;
    QPointer<CSoundView> m_view;
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_scene;
    bool m_bRendering = false;
};

} // namespace velar
