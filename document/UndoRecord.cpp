/*
 * Restores a sound from a stored copy, the same way for undo and redo, because the manager picks
 * which record to show. The peak summary is not rebuilt here; RunUndoCommand and RunRedoCommand do
 * that afterwards.
 */
#include "document/UndoRecord.h"

#include <cstring>

#include "wave/WaveBuffer.h"

namespace velar {

CUndoRecord::CUndoRecord(std::string label, int kind, CWaveBuffer& target, std::unique_ptr<CWaveBuffer> snapshot)
    : CUndoCommand(std::move(label), true), m_nKind(kind), m_pTarget(&target), m_pSnapshot(std::move(snapshot)),
      m_markers(target.Markers().Records())
{
}

CUndoRecord::~CUndoRecord() = default;

bool CUndoRecord::Execute() { return Restore(); }

bool CUndoRecord::Unexecute() { return Restore(); }

size_t CUndoRecord::GetBytes() const { return m_pSnapshot ? static_cast<size_t>(m_pSnapshot->GetDataSize()) : 0; }

bool CUndoRecord::Restore()
{
    // Failing here makes CUndoManager::Do drop the record instead of keeping it.
    if (m_nKind != kRestoreKind || !m_pSnapshot) return false;
    CWaveBuffer& target = *m_pTarget;
    const CWaveBuffer& snapshot = *m_pSnapshot;
    // Only the first call takes this shortcut, normally the one from Do; later calls copy
    // everything.
    if (m_bTargetMatches) {
        m_bTargetMatches = false;
        target.SetModified(true);
        return true;
    }
    // The block is resized first: when that is refused the sound keeps its samples.
    const int size = snapshot.GetDataSize();
    if (!target.ReallocData(size)) return false;
    target.SetWaveFormat(snapshot.GetWaveFormat());
    target.SetDataSize(size);
    if (size > 0) std::memcpy(target.GetData(), snapshot.GetData(), static_cast<size_t>(size));
    target.UpdateDuration();
    // Assigned as a copy, so the record can be shown again.
    target.Markers().Records() = m_markers;
    target.SetModified(true);
    return true;
}

} // namespace velar
