#pragma once
#include <string>

namespace velar {

class CSoundDoc;
class CWaveDeck;

/// One edit of a document's sound, from start to end: every edit, paste, effect and 3D render
/// of the editor goes through one of these, so the sequence around the change lives here only.
///
/// Opening it stops the sound's playback (an edit must not change the samples under the
/// device). The undo step, with its label when the document keeps undo steps, is recorded when
/// the work first takes the sound to change it (Sound()): the work checks first whatever may
/// refuse the change, so that a refused, cancelled or empty edit costs no step, not even the
/// oldest one of a full store, which recording a step lets go. The work then says what it
/// changed: SamplesWritten for samples written in place (their summary is refreshed at the
/// end, from the first changed frame), Edited for an operation of the sound that kept its
/// summary and markers in step itself (insert, delete, mix). Closing it marks the sound
/// modified and tells every view of the document to show the sound as it now is (each keeps
/// its cursor and selection inside the sound). A scope that changed nothing (cancelled, or the
/// work wrote nothing) drops any undo step it took and leaves the mark and the views alone.
///
/// The range is the selection of the view the command came from, as it was when the work
/// began (equal ends: the whole sound); the document's write-back operations write into it
/// while the scope is open. A scope opened while another is open joins it.
class CEditScope {
public:
    /// No undo step (the label of edits that record none).
    static constexpr const char* kNoUndoStep = nullptr;

    /// An edit over selStart … selEnd, recording an undo step labelled label (kNoUndoStep: none)
    /// before the first change.
    CEditScope(CSoundDoc& doc, const char* label, int selStart, int selEnd);
    ~CEditScope();
    CEditScope(const CEditScope&) = delete;
    CEditScope& operator=(const CEditScope&) = delete;

    CSoundDoc& Document() const { return m_doc; }
    /// The sound, to be changed now: the undo step is recorded first, once. What may refuse the
    /// change is checked before, on the document's sound.
    CWaveDeck& Sound();
    /// The range as given (start ≤ end; equal ends: the whole sound).
    int SelStart() const { return m_nSelStart; }
    int SelEnd() const { return m_nSelEnd; }
    /// The range resolved: the selection, or 0 … frame count when it is empty.
    int Start() const;
    int End() const;
    /// Whether this edit stored an undo step (false before the first change, when the switch
    /// is off, when the memory for the copy was refused, or for a scope that joined another).
    bool HasUndoStep() const { return m_bUndoStep; }

    /// Samples from firstFrame on were written in place; their summary is refreshed at the end.
    void SamplesWritten(int firstFrame);
    /// The sound was changed by one of its own range operations, which kept the summary and
    /// the markers in step.
    void Edited();
    /// Nothing was changed after all: the undo step goes, the sound keeps its mark.
    void Cancel();
    bool IsCancelled() const { return m_bCancelled; }

private:
    CSoundDoc& m_doc;
    CEditScope* m_pOuter = nullptr;
    const char* m_pLabel = nullptr; ///< the undo step still to record, or nullptr
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    int m_nFirstDirty = -1;
    bool m_bUndoStep = false;
    bool m_bWasModified = false;
    bool m_bChanged = false;
    bool m_bCancelled = false;
};

} // namespace velar
