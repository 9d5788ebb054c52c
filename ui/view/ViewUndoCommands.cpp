#include "ui/view/ViewUndoCommands.h"

#include <vector>

#include "document/DocumentView.h"
#include "document/SoundDoc.h"
#include "ui/app/CommandIds.h"
#include "ui/view/SoundView.h"

namespace velar {

CViewUndoCommands::CViewUndoCommands(CSoundView& view) : m_view(view)
{
    OnCommand(ID_EDIT_UNDO, [this] { Undo(); });
    OnCommand(ID_EDIT_REDO, [this] { Redo(); });
    OnUpdate(ID_EDIT_UNDO, [this](CommandState& s) { s.enabled = m_view.GetDocument().Undo().CanUndo(); });
    OnUpdate(ID_EDIT_REDO, [this](CommandState& s) { s.enabled = m_view.GetDocument().Undo().CanRedo(); });
}

namespace {

// A step back or forth replaces the samples under the device: the sound stops first.
void StopPlayback(CSoundDoc& doc)
{
    CDocSound& sound = doc.Sound();
    if (sound.IsPlaying() || sound.IsPausing()) sound.Stop(true);
}

} // namespace

void CViewUndoCommands::FollowStep()
{
    m_view.OnSoundReplaced();
    // Every other window on the sound shows the step too, not only the one it was taken in.
    CSoundDoc& doc = m_view.GetDocument();
    const std::vector<IDocumentView*> views = doc.Views();
    for (IDocumentView* view : views)
        if (view != &m_view) view->OnSoundChanged();
}

void CViewUndoCommands::Undo()
{
    CSoundDoc& doc = m_view.GetDocument();
    if (doc.Undo().CanUndo() && doc.Switches().keepUndoSteps) StopPlayback(doc);
    RunUndoCommand(doc.Undo(), doc.Sound(), doc.Switches().keepUndoSteps != 0);
    FollowStep();
}

void CViewUndoCommands::Redo()
{
    CSoundDoc& doc = m_view.GetDocument();
    if (doc.Undo().CanRedo() && doc.Switches().keepUndoSteps) StopPlayback(doc);
    RunRedoCommand(doc.Undo(), doc.Switches().keepUndoSteps != 0);
    FollowStep();
}

} // namespace velar
