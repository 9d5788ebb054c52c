#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/UndoCommand.h"

namespace velar {

class CWaveBuffer;

/// Labels of the steps: Cut and Delete record "Source Sample", every other edit "Copy Sample".
inline constexpr const char* kCopySampleLabel = "Copy Sample";
inline constexpr const char* kSourceSampleLabel = "Source Sample";

/// A document's undo store: whole-sound records, oldest first, and a position among them.
/// The position is either live (the sound shows a state no record holds, as after any edit)
/// or record p (1-based: the sound shows the snapshot of record p).
class CUndoManager {
public:
    static constexpr int kUndoCommandId = 57643;
    static constexpr int kRedoCommandId = 57644;
    /// The depth a document sets right after making its store.
    static constexpr int kDocumentDepth = 6;
    /// Position value of the live state.
    static constexpr int kLive = 0;

    explicit CUndoManager(int maxRecords = 1000);
    virtual ~CUndoManager();
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    void SetMaxRecords(int maxRecords) { m_nMaxRecords = maxRecords < 1 ? 1 : maxRecords; }
    int GetMaxRecords() const { return m_nMaxRecords; }

    /// Runs the record's Execute; when that succeeds and keep is set, keeps the record: the
    /// oldest goes when the store is full, then a shown record and all after it go (a new
    /// edit discards what could be redone), the record is appended and the position is live.
    /// Returns the Execute result.
    virtual bool Do(std::unique_ptr<CUndoCommand> record, bool keep);
    /// Steps back. From the live state the present sound is first recorded like an edit
    /// (so Redo can come back to it), then the record before it is shown. The sound that
    /// changed, or nullptr when nothing did.
    virtual CWaveBuffer* Undo(CWaveBuffer& sound);
    /// Shows the record after the shown one. The sound that changed, or nullptr.
    virtual CWaveBuffer* Redo();
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    /// Deletes every record; the position is live.
    virtual void Clear();
    /// Takes back the record that the last Do appended, for an edit that changed nothing after
    /// all, and puts back the records that Do discarded (the shown one and all after it) with
    /// the position among them. Only right after that Do; false otherwise.
    bool DropNewest();
    /// The edit of the last Do went through: what it discarded goes for good.
    void KeepNewest() { m_discarded.clear(); }
    /// When the store is full, lets the oldest record go now, as the next Do would: a caller
    /// about to copy a sound for it thus never holds one copy more than the store keeps.
    void MakeRoom();

    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    /// kLive or the shown record's number (1 … count).
    int GetPosition() const { return m_nPosition; }
    /// Record 1 … count; nullptr outside.
    const CUndoCommand* GetRecord(int number) const;

private:
    CWaveBuffer* Show(int number, bool forward);

    int m_nMaxRecords;
    std::vector<std::unique_ptr<CUndoCommand>> m_records;
    int m_nPosition = kLive;
    // What the last Do discarded and the position it left, until the edit is known to stay.
    std::vector<std::unique_ptr<CUndoCommand>> m_discarded;
    int m_nDiscardedPosition = kLive;
    bool m_bDropAllowed = false;
};

/// What every editing operation does before its samples change: when keepUndoSteps (the
/// document's keep undo steps switch) is on, a whole copy of the sound becomes a record with
/// the label and kind 2, kept by Do. False when nothing was recorded: the switch is off, or
/// the memory for the copy was refused (the edit may go on without a step).
bool RecordUndoStep(CUndoManager& manager, CWaveBuffer& sound, bool keepUndoSteps, const std::string& label = kCopySampleLabel);

/// The Undo command of a document's view: with the switch on, Undo and then the peak summary
/// of the changed sound rebuilt from frame 0. Returns the sound to repaint, or nullptr.
CWaveBuffer* RunUndoCommand(CUndoManager& manager, CWaveBuffer& sound, bool keepUndoSteps);
/// The Redo command, likewise.
CWaveBuffer* RunRedoCommand(CUndoManager& manager, bool keepUndoSteps);

} // namespace velar
