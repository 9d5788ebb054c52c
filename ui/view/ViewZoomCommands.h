#pragma once
#include "ui/app/CommandTarget.h"

namespace velar {

class CSoundView;

/// The zoom commands of a view: time zoom in, out and in full, level zoom in, out and in
/// full, "Zoom In Selection", "Zoom User Define" (the "User Defined Zoom" dialog) and
/// "Zoom Default". Each works under the wait cursor and repaints.
class CViewZoomCommands : public CCommandTarget {
public:
    explicit CViewZoomCommands(CSoundView& view);

    /// "Zoom In Selection": a non-empty selection fills the wave area.
    void ZoomSelection();
    /// Runs the "User Defined Zoom" dialog and applies what it was closed with.
    void ZoomUserDefine();

private:
    void Run(void (CSoundView::*zoom)());

    CSoundView& m_view;
};

} // namespace velar
