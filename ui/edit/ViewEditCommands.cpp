/*
 * Carries out the clipboard edits of one view. The pastes and mixes first call Prepare, which
 * fills the shared ClipWave store, and then take their range from the view's selection or cursor.
 * PasteNew hands the store to a new document; the others change the sound inside an edit scope and
 * mark it with Edited. Where the cursor or selection has to move, that happens after the change.
 * Cut, and PasteNew with a selection, write the clipboard first and stop if that fails.
 */
#include "ui/edit/ViewEditCommands.h"

#include "base/MessageSink.h"
#include "document/ClipPaste.h"
#include "document/ClipWave.h"
#include "document/EditScope.h"
#include "document/MixLevels.h"
#include "document/SoundDoc.h"
#include "document/WaveClipboard.h"
#include "ui/app/CommandIds.h"
#include "ui/app/SoundApp.h"
#include "ui/edit/CrossfadeDialog.h"
#include "ui/edit/MixDialog.h"
#include "ui/edit/PasteQuestions.h"
#include "ui/edit/PasteReplicateDialog.h"
#include "ui/view/SoundView.h"

namespace velar {

CViewEditCommands::CViewEditCommands(CSoundView& view) : m_view(view)
{
    OnCommand(ID_EDIT_CUT, [this] { Cut(); });
    OnCommand(ID_EDIT_COPY, [this] { Copy(); });
    OnCommand(ID_EDIT_DELETE, [this] { Delete(); });
    OnCommand(ID_EDIT_PASTE, [this] { Paste(); });
    OnCommand(ID_EDIT_PASTE_OVERWRITE, [this] { PasteOverwrite(); });
    OnCommand(ID_EDIT_PASTE_BLOCK_OVERWRITE, [this] { PasteBlockOverwrite(); });
    OnCommand(ID_EDIT_PASTE_BLOCK_COPY, [this] { PasteBlockCopy(); });
    OnCommand(ID_EDIT_PASTE_NEW, [this] { PasteNew(); });
    OnCommand(ID_EDIT_MIX, [this] { Mix(); });
    OnCommand(ID_EDIT_CROSSFADE_MIX, [this] { Crossfade(); });
    OnCommand(ID_EDIT_PASTE_REPLICATE, [this] { Replicate(); });

    // The clipboard is asked at each update instead of being remembered, so the states follow what
    // it holds now. The methods that need a selection test for it again, as they are public and
    // can be called without the command.
    const auto selection = [this](CommandState& s) { s.enabled = m_view.HasSelection(); };
    const auto wave = [](CommandState& s) { s.enabled = WaveClipboard().HasWave(); };
    const auto waveAndSelection = [this](CommandState& s) { s.enabled = WaveClipboard().HasWave() && m_view.HasSelection(); };
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE}) OnUpdate(id, selection);
    for (int id : {ID_EDIT_PASTE, ID_EDIT_PASTE_OVERWRITE, ID_EDIT_MIX, ID_EDIT_CROSSFADE_MIX, ID_EDIT_PASTE_REPLICATE}) OnUpdate(id, wave);
    for (int id : {ID_EDIT_PASTE_BLOCK_OVERWRITE, ID_EDIT_PASTE_BLOCK_COPY}) OnUpdate(id, waveAndSelection);
    // With a selection the command makes its own clipboard wave, so an empty clipboard does not
    // disable it.
    OnUpdate(ID_EDIT_PASTE_NEW, [this](CommandState& s) { s.enabled = m_view.HasSelection() || WaveClipboard().HasWave(); });
}

bool CViewEditCommands::Prepare()
{
    CPasteQuestions questions(m_view.window());
    std::string message;
    // The store is shared, so a command may use it for this sound only after this has returned
    // true. A refusal without a text leaves the status bar alone.
    const bool ok = PrepareClipboardPaste(ClipWave::Instance(), m_view.GetDocument().Sound(), questions, &message);
    if (!message.empty()) m_view.SetMessageText(QString::fromStdString(message));
    return ok;
}

void CViewEditCommands::FinishRemoval(int oldStart)
{
    // The frames behind the removed range move up to its start: removing 300 to 500 puts the
    // cursor at 300. The old selection would now cover other frames, hence the empty one.
    m_view.SetCursor(oldStart);
    m_view.SetSelection(0, 0);
}

void CViewEditCommands::Copy()
{
    if (!m_view.HasSelection()) return;
    if (!CopyRangeToClipboard(m_view.GetDocument().Sound(), m_view.GetSelStart(), m_view.GetSelEnd())) ShowMessage(kCopyFailed);
}

void CViewEditCommands::Cut()
{
    if (!m_view.HasSelection()) return;
    CSoundDoc& doc = m_view.GetDocument();
    const int s = m_view.GetSelStart(), e = m_view.GetSelEnd();
    // What cannot go to the clipboard is not taken from the sound either.
    if (!CopyRangeToClipboard(doc.Sound(), s, e)) {
        ShowMessage(kCutFailed);
        return;
    }
    {
        // The inner block closes the edit before the view's cursor and selection are changed.
        CEditScope scope(doc, kSourceSampleLabel, s, e);
        if (scope.Sound().DeleteRange(s, e)) scope.Edited();
    }
    FinishRemoval(s);
}

void CViewEditCommands::Delete()
{
    if (!m_view.HasSelection()) return;
    CSoundDoc& doc = m_view.GetDocument();
    const int s = m_view.GetSelStart(), e = m_view.GetSelEnd();
    {
        CEditScope scope(doc, kSourceSampleLabel, s, e);
        if (scope.Sound().DeleteRange(s, e)) scope.Edited();
    }
    FinishRemoval(s);
}

void CViewEditCommands::Paste()
{
    if (!Prepare()) return;
    CSoundDoc& doc = m_view.GetDocument();
    const ClipWave& store = ClipWave::Instance();
    const bool selection = m_view.HasSelection();
    const int s = m_view.GetSelStart(), e = m_view.GetSelEnd();
    const int at = selection ? s : m_view.GetCursor();
    int end = -1;
    {
        CEditScope scope(doc, kCopySampleLabel, s, e);
        // The selection gives way to the paste in one step, so a refused paste removes nothing.
        end = selection ? ReplaceWithClipboard(scope.Sound(), store, s, e, 1) : InsertClipboard(scope.Sound(), store, at, 0);
        if (end >= 0) scope.Edited();
    }
    // A negative end is a refused paste, which leaves cursor and selection alone. Otherwise, with
    // 100 to 200 selected and an end of 150, the selection becomes 100 to 150; without a selection
    // the cursor goes to the end of the inserted frames.
    if (end < 0) return;
    if (selection) {
        m_view.SetCursor(s);
        m_view.SetSelection(s, end); // the pasted frames stay selected
    } else if (end != 0) {
        m_view.SetCursor(end);
    }
}

void CViewEditCommands::PasteOverwrite()
{
    if (!m_view.HasSelection() || !Prepare()) return;
    const int s = m_view.GetSelStart(), e = m_view.GetSelEnd();
    // A step of its own: Undo must not take back this paste and the edit before it at once.
    CEditScope scope(m_view.GetDocument(), kCopySampleLabel, s, e);
    // The leading ::velar:: is needed because the method of the same name hides the free function
    // inside this class. An end equal to s means that nothing was written, so no edit is marked.
    if (::velar::PasteOverwrite(scope.Sound(), ClipWave::Instance(), s, e) > s) scope.Edited();
}

void CViewEditCommands::PasteBlockOverwrite()
{
    if (!m_view.HasSelection() || !Prepare()) return;
    const int s = m_view.GetSelStart(), e = m_view.GetSelEnd();
    CEditScope scope(m_view.GetDocument(), kCopySampleLabel, s, e);
    ::velar::PasteBlockOverwrite(scope.Sound(), ClipWave::Instance(), s, e);
    scope.Edited();
}

void CViewEditCommands::PasteBlockCopy()
{
    // Prepare comes before the size test because BlockCopies counts with the store that Prepare
    // fills.
    if (!m_view.HasSelection() || !Prepare()) return;
    const int s = m_view.GetSelStart(), e = m_view.GetSelEnd();
    // Refused before the edit opens, so that the refusal costs no undo step.
    if (BlockCopies(m_view.GetDocument().Sound(), ClipWave::Instance(), s, e) == 0) {
        ShowMessage(kTooSmallBlock);
        return;
    }
    CEditScope scope(m_view.GetDocument(), kCopySampleLabel, s, e);
    if (::velar::PasteBlockCopy(scope.Sound(), ClipWave::Instance(), s, e) > 0) scope.Edited();
}

void CViewEditCommands::PasteNew()
{
    CSoundApp* app = TheApp();
    if (!app) return;
    // A selection replaces the wave the clipboard held and then travels through the clipboard like
    // any other; without one the wave already there is used.
    if (m_view.HasSelection() && !CopyRangeToClipboard(m_view.GetDocument().Sound(), m_view.GetSelStart(), m_view.GetSelEnd())) {
        ShowMessage(kCopyFailed);
        return;
    }
    // A wave another program put there is first brought to this sound's format.
    if (!Prepare()) return;
    // The title is asked for only now, so a refused paste never reaches NextPaste.
    PasteIntoNewDocument(*app, ClipWave::Instance(), app->Titles().NextPaste());
}

// The region is worked out once, before the dialog opens, so the ranges shown are the ones mixed.
// Dialog must be constructible from a region and a parent, and apply must return true when the
// sound changed. The template can be defined here because both of its uses are in this file.
template <typename Dialog, typename Apply>
void CViewEditCommands::MixThrough(const Apply& apply)
{
    if (!Prepare()) return;
    const ClipWave& store = ClipWave::Instance();
    const MixRegion region = MixRegionOf(m_view.GetSelStart(), m_view.GetSelEnd(), m_view.GetCursor(), store.GetFrameCount());
    Dialog dialog(region, &m_view);
    if (dialog.exec() != QDialog::Accepted) return;
    // Nothing mixes into a sound without frames: refused before the edit takes its undo step.
    if (m_view.GetDocument().Sound().GetFrameCount() == 0) return;
    {
        CEditScope scope(m_view.GetDocument(), kCopySampleLabel, m_view.GetSelStart(), m_view.GetSelEnd());
        if (apply(dialog, scope.Sound(), store, region)) scope.Edited();
    }
    if (m_view.HasSelection()) m_view.SetCursor(region.start);
}

void CViewEditCommands::Mix()
{
    MixThrough<CMixDlg>([](const CMixDlg& d, CDocSound& sound, const ClipWave& store, const MixRegion& r) {
        return MixClipboard(sound, store, d.ClipGain(), d.DestGain(), r.start, r.length);
    });
}

void CViewEditCommands::Crossfade()
{
    MixThrough<CCrossfadeDlg>([](const CCrossfadeDlg& d, CDocSound& sound, const ClipWave& store, const MixRegion& r) {
        // The order is start and end of the clipboard wave, then start and end of the destination.
        // All four are doubles, so the compiler would not notice a swapped pair.
        return CrossfadeClipboard(sound, store, d.Gain(CCrossfadeDlg::ClipStart), d.Gain(CCrossfadeDlg::ClipEnd), d.Gain(CCrossfadeDlg::DestStart),
                                  d.Gain(CCrossfadeDlg::DestEnd), r.start, r.length);
    });
}

void CViewEditCommands::Replicate()
{
    if (!Prepare()) return;
    CPasteReplicateDlg dialog(&m_view);
    if (dialog.exec() != QDialog::Accepted) return;
    const int copies = dialog.Count();
    const bool selection = m_view.HasSelection();
    const int s = m_view.GetSelStart(), e = m_view.GetSelEnd();
    const int from = selection ? s : m_view.GetCursor();
    int end = -1;
    {
        CEditScope scope(m_view.GetDocument(), kCopySampleLabel, s, e);
        // Without a selection the range runs from the cursor to itself, so the same call replaces
        // nothing and only inserts. With the cursor at 100 and an end of 250, frames 100 to 250
        // are selected below.
        end = ReplaceWithClipboard(scope.Sound(), ClipWave::Instance(), from, selection ? e : from, copies);
        if (end >= 0) scope.Edited();
    }
    if (end < 0) return;
    // The copies stay selected, with or without a selection before.
    m_view.SetCursor(from);
    m_view.SetSelection(from, end);
}

} // namespace velar
