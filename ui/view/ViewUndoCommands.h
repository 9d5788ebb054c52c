#pragma once
#include "ui/app/CommandTarget.h"

namespace velar {

class CSoundView;

/// "&Undo" and "&Redo" of a view: they move the document's sound between its undo records
/// (only while the document keeps undo steps), rebuild the summary and repaint. Undo is
/// enabled while the store can step back, Redo while it can step forward.
class CViewUndoCommands : public CCommandTarget {
public:
    explicit CViewUndoCommands(CSoundView& view);

    void Undo();
    void Redo();

private:
    void FollowStep();

    CSoundView& m_view;
};

} // namespace velar
