#include "document/UndoManager.h"

#include <algorithm>

#include "document/UndoRecord.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

std::unique_ptr<CUndoRecord> SnapshotOf(CWaveBuffer& sound, const std::string& label)
{
    auto copy = std::make_unique<CWaveBuffer>(sound);
    // A refused copy comes back empty; a record of it would wipe the sound on Undo.
    if (copy->GetDataSize() != sound.GetDataSize() || copy->GetWaveFormat() != sound.GetWaveFormat()) return nullptr;
    return std::make_unique<CUndoRecord>(label, CUndoRecord::kRestoreKind, sound, std::move(copy));
}

} // namespace

CUndoManager::CUndoManager(int maxRecords) { SetMaxRecords(maxRecords); }

CUndoManager::~CUndoManager() = default;

bool CUndoManager::Do(std::unique_ptr<CUndoCommand> record, bool keep)
{
    if (!record) return false;
    const bool ok = record->Execute();
    if (!ok || !keep) return ok;
    m_discarded.clear();
    int shown = m_nPosition; // numbered as before the oldest goes
    if (GetRecordCount() >= m_nMaxRecords) {
        m_records.erase(m_records.begin());
        if (shown != kLive) --shown;
    }
    m_nDiscardedPosition = shown;
    if (m_nPosition != kLive) {
        const auto from = m_records.begin() + std::max(shown - 1, 0);
        // Kept for DropNewest unless the shown record was the oldest, which went above.
        if (shown >= 1) m_discarded.assign(std::make_move_iterator(from), std::make_move_iterator(m_records.end()));
        m_records.erase(from, m_records.end());
    }
    m_records.push_back(std::move(record));
    m_nPosition = kLive;
    m_bDropAllowed = true;
    return ok;
}

void CUndoManager::MakeRoom()
{
    if (GetRecordCount() < m_nMaxRecords) return;
    m_records.erase(m_records.begin());
    if (m_nPosition == kLive) return;
    // The shown record was the oldest: what came after it can no longer be reached in order.
    if (--m_nPosition == kLive) m_records.clear();
}

CWaveBuffer* CUndoManager::Undo(CWaveBuffer& sound)
{
    if (m_records.empty()) return nullptr;
    m_bDropAllowed = false;
    m_discarded.clear();
    if (m_nPosition == kLive) {
        MakeRoom();
        auto present = SnapshotOf(sound, kCopySampleLabel);
        // Without a record of the present state, stepping back would lose it for good.
        if (!present || !Do(std::move(present), true)) return nullptr;
        m_nPosition = GetRecordCount();
        m_bDropAllowed = false;
    }
    if (m_nPosition <= 1) return nullptr;
    return Show(m_nPosition - 1, false);
}

CWaveBuffer* CUndoManager::Redo()
{
    if (m_nPosition == kLive || m_nPosition >= GetRecordCount()) return nullptr;
    m_bDropAllowed = false;
    m_discarded.clear();
    return Show(m_nPosition + 1, true);
}

CWaveBuffer* CUndoManager::Show(int number, bool forward)
{
    CUndoCommand& record = *m_records[static_cast<size_t>(number - 1)];
    if (!(forward ? record.Execute() : record.Unexecute())) return nullptr;
    m_nPosition = number;
    return record.GetSound();
}

bool CUndoManager::CanUndo() const
{
    return (m_nPosition == kLive && !m_records.empty()) || m_nPosition > 1;
}

bool CUndoManager::CanRedo() const { return m_nPosition != kLive && m_nPosition < GetRecordCount(); }

void CUndoManager::Clear()
{
    m_bDropAllowed = false;
    m_discarded.clear();
    m_records.clear();
    m_nPosition = kLive;
}

bool CUndoManager::DropNewest()
{
    if (!m_bDropAllowed || m_nPosition != kLive || m_records.empty()) return false;
    m_bDropAllowed = false;
    m_records.pop_back();
    for (auto& record : m_discarded) m_records.push_back(std::move(record));
    m_discarded.clear();
    m_nPosition = m_nDiscardedPosition;
    return true;
}

const CUndoCommand* CUndoManager::GetRecord(int number) const
{
    return number >= 1 && number <= GetRecordCount() ? m_records[static_cast<size_t>(number - 1)].get() : nullptr;
}

bool RecordUndoStep(CUndoManager& manager, CWaveBuffer& sound, bool keepUndoSteps, const std::string& label)
{
    if (!keepUndoSteps) return false;
    // The oldest step goes before the copy is made, so that a full store never holds one more.
    manager.MakeRoom();
    auto record = SnapshotOf(sound, label);
    return record && manager.Do(std::move(record), true);
}

CWaveBuffer* RunUndoCommand(CUndoManager& manager, CWaveBuffer& sound, bool keepUndoSteps)
{
    CWaveBuffer* changed = keepUndoSteps ? manager.Undo(sound) : nullptr;
    if (changed) changed->Peaks().UpdateFrom(0);
    return changed;
}

CWaveBuffer* RunRedoCommand(CUndoManager& manager, bool keepUndoSteps)
{
    CWaveBuffer* changed = keepUndoSteps ? manager.Redo() : nullptr;
    if (changed) changed->Peaks().UpdateFrom(0);
    return changed;
}

} // namespace velar
