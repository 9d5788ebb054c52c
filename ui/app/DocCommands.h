#pragma once
#include <QString>
#include <memory>

#include "ui/app/CommandTarget.h"

namespace velar {

class CChildFrame;
class CClipboardContentsCommand;
class CEffectCommands;
class CSound3DCommands;
class CSoundDoc;

/// The document's commands and prompts on the windows' side: Save, Save As, Close and the
/// save question asked before a modified sound goes. The document model itself stays free
/// of windows.
class CDocCommands : public CCommandTarget {
public:
    explicit CDocCommands(CChildFrame& frame);
    ~CDocCommands() override;

    /// Saves under the document's path, or asks for a name first when it has none; the
    /// new name becomes the document's. False when nothing was saved.
    bool DoSave();
    /// Save As: asks for a name and the format, appends ".WAV" when the name has no extension,
    /// writes a converted copy; the document keeps its sound, title, path and modified mark.
    bool SaveAs();
    /// Asks whether to save a modified sound: Yes saves, No discards, Cancel (or a failed
    /// save) keeps the window. True when the window may close.
    bool SaveModified();

    /// The save question's text for a document.
    static QString SavePromptText(const CSoundDoc& document);

private:
    /// The status line's word on what the last save left out, if anything.
    void ShowSaveNote();

    CChildFrame& m_frame;
    std::unique_ptr<CClipboardContentsCommand> m_clipboard;
    std::unique_ptr<CEffectCommands> m_effects;
    std::unique_ptr<CSound3DCommands> m_sound3d;
};

} // namespace velar
