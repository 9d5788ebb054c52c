#include "ui/CommandTarget.h"

namespace velar {

bool CCommandTarget::Execute(int id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end()) return false;
    // Copy first: a handler may close the window that owns this target.
    Handler handler = it->second;
    handler();
    return true;
}

bool CCommandTarget::Update(int id, CommandState& state) const
{
    auto it = m_updaters.find(id);
    if (it == m_updaters.end()) return false;
    it->second(state);
    return true;
}

} // namespace velar
