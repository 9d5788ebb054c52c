/*
 * Brackets one change to a document's sound. The outermost scope stops playback, registers itself
 * with the document and fixes the range; the first Sound() call records the undo step, and the
 * destructor either drops that step or refreshes peaks and views. Inner scopes only forward to it.
 */
#include "document/EditScope.h"

#include <algorithm>

#include "document/SoundDoc.h"

namespace velar {

CEditScope::CEditScope(CSoundDoc& doc, const char* label, int selStart, int selEnd)
    : m_doc(doc), m_pOuter(doc.OpenEditScope()), m_nSelStart(std::min(selStart, selEnd)), m_nSelEnd(std::max(selStart, selEnd))
{
    // A joined scope takes the outer range, not its own arguments, and its label stays null.
    if (m_pOuter) {
        m_nSelStart = m_pOuter->m_nSelStart;
        m_nSelEnd = m_pOuter->m_nSelEnd;
        return;
    }
    CWaveDeck& sound = doc.Sound();
    const int frames = sound.GetFrameCount();
    m_nSelStart = std::clamp(m_nSelStart, 0, frames);
    m_nSelEnd = std::clamp(m_nSelEnd, 0, frames);
    if (sound.IsPlaying() || sound.IsPausing()) sound.Stop(true);
    m_bWasModified = sound.IsModified();
    m_pLabel = label;
    doc.SetOpenEditScope(this);
}

CEditScope::~CEditScope()
{
    // Only the outermost scope finishes the edit; an inner one hands its dirty frame up, where -1
    // means no samples were written.
    if (m_pOuter) {
        if (m_bChanged && !m_bCancelled) {
            m_pOuter->Edited();
            if (m_nFirstDirty >= 0) m_pOuter->SamplesWritten(m_nFirstDirty);
        }
        return;
    }
    m_doc.SetOpenEditScope(nullptr);
    CWaveDeck& sound = m_doc.Sound();
    if (m_bCancelled || !m_bChanged) {
        if (m_bUndoStep) m_doc.Undo().DropNewest();
        sound.SetModified(m_bWasModified); // storing the step marks the sound
        return;
    }
    if (m_bUndoStep) m_doc.Undo().KeepNewest();
    // A later cut may leave the sound shorter than the first dirty frame: dirty from 900, now 500
    // frames, refreshes from 500.
    if (m_nFirstDirty >= 0) sound.Peaks().UpdateFrom(std::min(m_nFirstDirty, sound.GetFrameCount()));
    sound.SetModified(true);
    m_doc.UpdateAllViews();
}

CWaveDeck& CEditScope::Sound()
{
    if (m_pOuter) return m_pOuter->Sound();
    // Clearing the label stops later calls from recording again, even when the first attempt
    // stored nothing.
    if (m_pLabel) {
        m_bUndoStep = RecordUndoStep(m_doc.Undo(), m_doc.Sound(), m_doc.Switches().keepUndoSteps != 0, m_pLabel);
        m_pLabel = nullptr;
    }
    return m_doc.Sound();
}

int CEditScope::Start() const { return m_nSelStart == m_nSelEnd ? 0 : m_nSelStart; }

int CEditScope::End() const { return m_nSelStart == m_nSelEnd ? m_doc.Sound().GetFrameCount() : m_nSelEnd; }

void CEditScope::SamplesWritten(int firstFrame)
{
    m_bChanged = true;
    firstFrame = std::max(firstFrame, 0);
    m_nFirstDirty = m_nFirstDirty < 0 ? firstFrame : std::min(m_nFirstDirty, firstFrame);
}

void CEditScope::Edited() { m_bChanged = true; }

void CEditScope::Cancel() { m_bCancelled = true; }

} // namespace velar
