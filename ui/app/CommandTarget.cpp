/*
 * Resolves a command id in the target's own map first, then in its extensions in the order they
 * were attached, each of which searches its own extensions in turn. Handlers and updaters are
 * looked up separately, so an own handler can go with an extension's updater.
 */
#include "ui/app/CommandTarget.h"

#include <algorithm>

namespace velar {

bool CCommandTarget::HasHandler(int id) const
{
    return m_handlers.count(id) != 0 || std::any_of(m_extensions.begin(), m_extensions.end(), [id](auto* e) { return e->HasHandler(id); });
}

bool CCommandTarget::HasUpdater(int id) const
{
    return m_updaters.count(id) != 0 || std::any_of(m_extensions.begin(), m_extensions.end(), [id](auto* e) { return e->HasUpdater(id); });
}

bool CCommandTarget::Execute(int id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end()) {
        for (CCommandTarget* e : m_extensions)
            if (e->Execute(id)) return true;
        return false;
    }
    // Copy first: a handler may close the window that owns this target.
    Handler handler = it->second;
    handler();
    // Members must not be touched from here on, as the target may be gone.
    return true;
}

bool CCommandTarget::Update(int id, CommandState& state) const
{
    auto it = m_updaters.find(id);
    if (it == m_updaters.end()) {
        for (const CCommandTarget* e : m_extensions)
            if (e->Update(id, state)) return true;
        return false;
    }
    it->second(state);
    return true;
}

void CCommandTarget::AttachExtension(CCommandTarget* extension)
{
    // Attaching a target to itself would make an unknown id recurse without end.
    if (extension && extension != this && std::find(m_extensions.begin(), m_extensions.end(), extension) == m_extensions.end())
        m_extensions.push_back(extension);
}

void CCommandTarget::DetachExtension(CCommandTarget* extension) { std::erase(m_extensions, extension); }

} // namespace velar
