#pragma once
#include "ui/app/CommandTarget.h"

namespace velar {

class CSoundView;

/// The Edit commands of a view on the clipboard: Cut, Copy, Delete, Paste and its variants
/// (overwrite, block overwrite, block copy, new window), Mix, Crossfade and Paste Replicate.
/// The view decides the ranges, the paste's questions and dialogs are asked here, and every
/// change goes through one edit scope with its undo label. The enable rules follow the
/// selection and whether the clipboard holds a wave.
class CViewEditCommands : public CCommandTarget {
public:
    explicit CViewEditCommands(CSoundView& view);

    void Cut();
    void Copy();
    void Delete();
    void Paste();
    void PasteOverwrite();
    void PasteBlockOverwrite();
    void PasteBlockCopy();
    void PasteNew();
    void Mix();
    void Crossfade();
    void Replicate();

    /// Texts of the messages these commands show.
    static constexpr const char* kCopyFailed = "The selection could not be put on the clipboard; the clipboard is as it was.";
    static constexpr const char* kCutFailed = "The selection could not be put on the clipboard, so nothing was cut.";
    static constexpr const char* kTooSmallBlock = "Too small block..................";

private:
    /// Reads the clipboard's wave and brings it to the sound's format, asking as needed; a
    /// refused image is told in the status bar.
    bool Prepare();
    /// After Cut and Delete: the cursor at the old selection start, no selection.
    void FinishRemoval(int oldStart);
    /// Mix and Crossfade: the clipboard's wave, the dialog on the region, then apply (dialog,
    /// sound, store, region) inside one edit; with a selection the cursor goes to its start.
    template <typename Dialog, typename Apply>
    void MixThrough(const Apply& apply);

    CSoundView& m_view;
};

} // namespace velar
