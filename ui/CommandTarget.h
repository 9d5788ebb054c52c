#pragma once
#include <functional>
#include <unordered_map>

namespace velar {

/// What a state updater sets for a command: the menus, toolbars and keys follow it.
struct CommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    /// Marks the item as checked (and checkable).
    void SetCheck(bool on)
    {
        checkable = true;
        checked = on;
    }
};

/// A class that handles commands: its command map (id → handler) and its state updaters.
/// The routing chain asks the targets in order; the first that has a handler runs it.
class CCommandTarget {
public:
    using Handler = std::function<void()>;
    using Updater = std::function<void(CommandState&)>;

    virtual ~CCommandTarget() = default;

    bool HasHandler(int id) const { return m_handlers.count(id) != 0; }
    bool HasUpdater(int id) const { return m_updaters.count(id) != 0; }
    /// Runs the handler; false when this target has none.
    bool Execute(int id);
    /// Runs the updater; false when this target has none.
    bool Update(int id, CommandState& state) const;

protected:
    void OnCommand(int id, Handler handler) { m_handlers[id] = std::move(handler); }
    void OnUpdate(int id, Updater updater) { m_updaters[id] = std::move(updater); }

private:
    std::unordered_map<int, Handler> m_handlers;
    std::unordered_map<int, Updater> m_updaters;
};

} // namespace velar
