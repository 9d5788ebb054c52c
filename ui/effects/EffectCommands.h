#pragma once
#include <memory>

#include "effects/EffectTable.h"
#include "ui/app/CommandTarget.h"

class QWidget;

namespace velar {

class CChildFrame;
class CEffectDialog;
class CSoundDoc;

/// The Effectors menu of a sound window: each command opens its effect's dialog over the
/// document and, for the effects the document computes, applies it after OK. Attached to the
/// child frame's document commands.
class CEffectCommands : public CCommandTarget {
public:
    explicit CEffectCommands(CChildFrame& frame);

    /// Runs one effect's command as its menu item does.
    void Run(EffectKind kind);
    /// The dialog of an effect over frames selStart … selEnd of a document (equal: the whole sound).
    static std::unique_ptr<CEffectDialog> MakeDialog(EffectKind kind, CSoundDoc& doc, int selStart, int selEnd, QWidget* parent);

private:
    CChildFrame& m_frame;
};

} // namespace velar
