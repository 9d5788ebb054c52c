#pragma once
#include <functional>
#include <unordered_map>
#include <vector>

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

    bool HasHandler(int id) const;
    bool HasUpdater(int id) const;
    /// Runs the handler; false when this target has none.
    bool Execute(int id);
    /// Runs the updater; false when this target has none.
    bool Update(int id, CommandState& state) const;

    /// Lets another target's command map serve as part of this one, so a feature can add the
    /// commands of a window in a unit of its own (the transport commands of the view). Not
    /// owned; the extension must outlive this target or be detached first.
    void AttachExtension(CCommandTarget* extension);
    void DetachExtension(CCommandTarget* extension);

protected:
    void OnCommand(int id, Handler handler) { m_handlers[id] = std::move(handler); }
    void OnUpdate(int id, Updater updater) { m_updaters[id] = std::move(updater); }

private:
    std::unordered_map<int, Handler> m_handlers;
    std::unordered_map<int, Updater> m_updaters;
    std::vector<CCommandTarget*> m_extensions;
};

} // namespace velar
