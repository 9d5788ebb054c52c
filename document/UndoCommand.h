#pragma once
#include <string>

namespace velar {

class CWaveBuffer;

/// An undoable step: Execute brings about the state the step stands for, Unexecute the state
/// before it. Both report success.
class CUndoCommand {
public:
    explicit CUndoCommand(std::string label, bool canUndo = true) : m_bCanUndo(canUndo), m_strLabel(std::move(label)) {}
    virtual ~CUndoCommand();
    CUndoCommand(const CUndoCommand&) = delete;
    CUndoCommand& operator=(const CUndoCommand&) = delete;

    virtual bool Execute() = 0;
    virtual bool Unexecute() = 0;

    /// The sound the step restores, so the caller can refresh its summary and views; nullptr
    /// for steps that restore none.
    virtual CWaveBuffer* GetSound() const { return nullptr; }

    bool CanUndo() const { return m_bCanUndo; }
    /// "Copy Sample" or "Source Sample"; no window shows it.
    const std::string& GetLabel() const { return m_strLabel; }

protected:
    bool m_bCanUndo;
    std::string m_strLabel;
};

} // namespace velar
