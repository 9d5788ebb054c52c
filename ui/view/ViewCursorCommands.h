#pragma once
#include "ui/app/CommandTarget.h"

namespace velar {

class CSoundView;

/// The cursor and selection commands of a view: "Start", "End", "Rewind" and "Forward"
/// (25 columns), "Select &All" and "&Go to Cursor...".
class CViewCursorCommands : public CCommandTarget {
public:
    /// Columns of "Rewind", "Forward" and Ctrl with the cursor keys.
    static constexpr int kLongStep = 25;

    explicit CViewCursorCommands(CSoundView& view);

    /// Cursor and selection at 0, the start in view.
    void GoStart();
    /// Cursor at the end, the selection empty at 0, the end in view.
    void GoEnd();
    void SelectAll();
    /// Runs the "Go to Cursor" dialog; the cursor it names becomes the left edge.
    void GoToCursor();
    /// The position type last used in "Go to Cursor" (0 samples, 1 seconds).
    int GoToType() const { return m_nGoToType; }

private:
    CSoundView& m_view;
    int m_nGoToType = 0;
};

} // namespace velar
