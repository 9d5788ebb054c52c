#pragma once
#include "ui/app/CommandTarget.h"

class QWidget;

namespace velar {

/// The document's "Clipboard Contents..." command: the dialog of that name, enabled while the
/// clipboard holds a wave.
class CClipboardContentsCommand : public CCommandTarget {
public:
    /// parent: the window the dialog belongs to.
    explicit CClipboardContentsCommand(QWidget* parent);

private:
    QWidget* m_parent;
};

} // namespace velar
