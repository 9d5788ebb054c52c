#include "ui/view/ViewUndoCommands.h"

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

void CViewUndoCommands::Undo()
{
    CSoundDoc& doc = m_view.GetDocument();
    RunUndoCommand(doc.Undo(), doc.Sound(), doc.Switches().keepUndoSteps != 0);
    m_view.OnSoundReplaced();
}

void CViewUndoCommands::Redo()
{
    CSoundDoc& doc = m_view.GetDocument();
    RunRedoCommand(doc.Undo(), doc.Switches().keepUndoSteps != 0);
    m_view.OnSoundReplaced();
}

} // namespace velar
