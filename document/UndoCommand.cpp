#include "document/UndoCommand.h"

namespace velar {

// Defined here so the step's virtual table lives in one unit.
CUndoCommand::~CUndoCommand() = default;

} // namespace velar
