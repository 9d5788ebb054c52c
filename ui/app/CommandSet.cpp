/*
 * Turns the command table into actions, menus and toolbars, and sends a triggered command to the
 * first target in the chain that handles it. Each command has one primary action that carries its
 * keys; a menu place worded differently gets an extra action with the same id. The constructor has
 * to share out the keys, then make the actions, and only then build the menus and toolbars that
 * place them. State comes back the other way: UpdateStates asks the chain about each command and
 * applies the answer to its actions.
 */
#include "ui/app/CommandSet.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

#include "settings/SettingsWriteReport.h"
#include "ui/app/CommandIcons.h"

namespace velar {

QList<QKeySequence> CCommandSet::KeySequences(const char* name)
{
    const QString key = QString::fromUtf8(name);
    // The key table's Enter is either Enter key; Num+ and Num- are the keypad's.
    if (key.endsWith("Enter")) {
        // Cuts the five letters of "Enter" and keeps the modifiers: "Ctrl+Enter" gives
        // "Ctrl+Return" and "Ctrl+Num+Enter".
        const QString mods = key.left(key.size() - 5);
        return {QKeySequence::fromString(mods + "Return"), QKeySequence::fromString(mods + "Num+Enter")};
    }
    // The whole name is compared, so one with a modifier in front falls through to the general
    // parse below.
    if (key == "Num+") return {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)};
    if (key == "Num-") return {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)};
    return {QKeySequence::fromString(key)};
}

// The chain is a callable asked anew for each command and each state query, so its targets may
// change while the program runs.
CCommandSet::CCommandSet(QMainWindow* window, Chain chain) : QObject(window), m_window(window), m_chain(std::move(chain))
{
    // First entry wins: a key already taken by an earlier row of the table is not given again.
    QSet<QKeySequence> taken;
    for (const CommandInfo& cmd : CommandTable()) {
        QList<QKeySequence> keys;
        for (const char* name : cmd.keys)
            for (const QKeySequence& k : KeySequences(name))
                if (!taken.contains(k)) {
                    taken.insert(k);
                    keys << k;
                }
        // A command whose keys were all taken still gets an entry, with an empty list.
        m_keys[cmd.id] = keys;
    }

    for (const CommandInfo& cmd : CommandTable()) {
        QString text;
        // The M2 wording wins over M1, then comes the first place of any menu, then the tip.
        // BuildMenus and BuildPopup compare their own texts with this choice to decide whether the
        // primary action can be reused.
        for (const char* menu : {"M2", "M1"})
            for (const MenuPlace& place : cmd.places)
                if (text.isEmpty() && QString(place.menu) == menu) text = QString::fromUtf8(place.text);
        if (text.isEmpty() && !cmd.places.empty()) text = QString::fromUtf8(cmd.places.front().text);
        if (text.isEmpty()) text = QString::fromUtf8(cmd.tip);
        // Qt shows what follows a tab in the shortcut column. Comparisons with this text therefore
        // cut it at the tab first.
        if (cmd.keyText) text += QStringLiteral("\t") + cmd.keyText;
        QAction* action = MakeAction(cmd, text);
        action->setShortcuts(m_keys[cmd.id]);
        action->setToolTip(QString::fromUtf8(cmd.tip));
        action->setStatusTip(QString::fromUtf8(cmd.tip));
        const QIcon icon = CommandIcon(cmd.id);
        if (!icon.isNull()) action->setIcon(icon);
        // Keys work whichever menu is shown, and in full screen without a menu bar.
        m_window->addAction(action);
        m_actions[cmd.id] = action;
    }

    // From here on m_actions must be complete: the builders index it with [], which would quietly
    // insert a null action for a missing id.
    BuildMenus("M1", m_m1);
    BuildMenus("M2", m_m2);
    BuildToolbars();
}

// Nothing to delete here: the actions, top menus and toolbars have the window as their parent,
// which destroys them.
CCommandSet::~CCommandSet() = default;

QAction* CCommandSet::MakeAction(const CommandInfo& cmd, const QString& text)
{
    auto* action = new QAction(text, m_window);
    action->setObjectName(QStringLiteral("command%1").arg(cmd.id));
    action->setData(cmd.id);
    // Stays disabled until UpdateStates has asked the chain.
    action->setEnabled(false);
    // The lambda captures this copy, so it does not depend on the table entry's lifetime.
    const int id = cmd.id;
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    return action;
}

QAction* CCommandSet::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QList<QKeySequence> CCommandSet::Keys(int id) const
{
    auto it = m_keys.find(id);
    return it == m_keys.end() ? QList<QKeySequence>{} : it->second;
}

// Finds or makes the menu for a path, creating missing parents by recursion. "A/B/C" first makes
// top menu "A", then "A/B" inside it, then "C" inside that. The full path is the key, so equal
// captions under different parents stay separate, and top menus keep the order of their first use.
QMenu* CCommandSet::SubMenu(std::map<QString, QMenu*>& made, QList<QMenu*>& top, const QString& path)
{
    if (auto it = made.find(path); it != made.end()) return it->second;
    const int slash = path.lastIndexOf('/');
    QMenu* menu = nullptr;
    if (slash < 0) {
        menu = new QMenu(path, m_window);
        top << menu;
    } else {
        QMenu* parent = SubMenu(made, top, path.left(slash));
        menu = parent->addMenu(path.mid(slash + 1));
    }
    menu->setObjectName(path);
    // States are refreshed as the menu opens, so its items are current when the user sees them.
    connect(menu, &QMenu::aboutToShow, this, &CCommandSet::UpdateStates);
    made[path] = menu;
    return menu;
}

void CCommandSet::BuildMenus(const char* menuName, QList<QMenu*>& top)
{
    // Both menu sets may use the same path for different QMenu objects, hence a separate map for
    // each.
    auto& made = QString(menuName) == "M1" ? m_m1Paths : m_m2Paths;
    const bool tabKeys = QString(menuName) == "M1";
    for (const CommandInfo& cmd : CommandTable()) {
        for (const MenuPlace& place : cmd.places) {
            if (QString(place.menu) != menuName) continue;
            QMenu* menu = SubMenu(made, top, QString::fromUtf8(place.path));
            // A separator is never the first thing in a menu, even if the table asks for one
            // there.
            if (place.separatorBefore && !menu->isEmpty()) menu->addSeparator();
            QAction* primary = m_actions[cmd.id];
            QString text = QString::fromUtf8(place.text);
            QAction* item = primary;
            // An action has a single text, so a place with other wording needs an action of its
            // own.
            if (text != primary->text().section('\t', 0, 0)) {
                // M1 writes its keys after a tab, as the item text itself.
                QStringList keys;
                for (const QKeySequence& k : m_keys[cmd.id]) keys << k.toString(QKeySequence::NativeText);
                if (tabKeys && !keys.isEmpty()) text += '\t' + keys.front();
                // The extra action gets no shortcuts, only the text of one: the same key on two
                // enabled actions would be ambiguous to Qt, and neither would trigger.
                item = MakeAction(cmd, text);
                item->setStatusTip(QString::fromUtf8(cmd.tip));
                m_extra[cmd.id].push_back(item);
            }
            menu->addAction(item);
            // Several menus can hold the recent list; each remembers its placeholder, so
            // SetRecentFiles can refill it too.
            if (cmd.id == ID_FILE_MRU_FILE1) {
                m_recentPlaceholders.emplace_back(menu, item);
                connect(menu, &QMenu::aboutToShow, this, [this, menu, item] { FillRecent(menu, item); });
            }
        }
    }
}

void CCommandSet::BuildToolbars()
{
    for (const ToolbarInfo& bar : ToolbarTable()) {
        auto* toolbar = new QToolBar(QString::fromUtf8(bar.title), m_window);
        toolbar->setObjectName(QStringLiteral("toolbar%1").arg(bar.resource));
        toolbar->setIconSize(QSize(16, 16));
        toolbar->setAllowedAreas(Qt::AllToolBarAreas);
        // All bars are made before the commands are handed out, since a command finds its bar by
        // this index.
        m_toolbars[static_cast<int>(bar.id)] = toolbar;
    }
    for (const CommandInfo& cmd : CommandTable()) {
        if (cmd.toolbar == ToolbarId::None) continue;
        QToolBar* toolbar = m_toolbars[static_cast<int>(cmd.toolbar)];
        if (cmd.toolbarSeparatorBefore && !toolbar->actions().isEmpty()) toolbar->addSeparator();
        // The primary action itself is shared with the menus, so enabling or checking it shows in
        // both places.
        toolbar->addAction(m_actions[cmd.id]);
    }
}

QMenu* CCommandSet::Menu(bool withDocuments, const QString& path) const
{
    const auto& made = withDocuments ? m_m2Paths : m_m1Paths;
    auto it = made.find(path);
    return it == made.end() ? nullptr : it->second;
}

// Collects the places of one named menu into a new popup. Submenu paths are ignored, so the items
// form a flat list in table order.
QMenu* CCommandSet::BuildPopup(const char* name, QWidget* parent)
{
    auto* popup = new QMenu(parent);
    popup->setObjectName(QString::fromUtf8(name));
    for (const CommandInfo& cmd : CommandTable()) {
        for (const MenuPlace& place : cmd.places) {
            if (QString(place.menu) != name) continue;
            if (place.separatorBefore && !popup->isEmpty()) popup->addSeparator();
            QAction* primary = m_actions[cmd.id];
            const QString text = QString::fromUtf8(place.text);
            if (text == primary->text().section('\t', 0, 0)) {
                popup->addAction(primary);
            } else {
                QAction* item = MakeAction(cmd, text);
                // MakeAction parents to the window, where the item would outlive its popup and
                // pile up with each new one.
                item->setParent(popup);
                item->setEnabled(primary->isEnabled());
                popup->addAction(item);
                // These items are not in m_extra, so UpdateStates does not reach them; they follow
                // the primary action's signal instead. With the item as context, the connection
                // ends when the popup is destroyed.
                connect(primary, &QAction::changed, item, [primary, item] {
                    item->setEnabled(primary->isEnabled());
                    item->setCheckable(primary->isCheckable());
                    item->setChecked(primary->isChecked());
                });
            }
        }
    }
    UpdateStates();
    return popup;
}

void CCommandSet::ShowMenus(bool withDocuments)
{
    QMenuBar* bar = m_window->menuBar();
    // Clearing the bar takes the menus off without deleting them, as the window owns them, so both
    // sets can be swapped back and forth.
    bar->clear();
    for (QMenu* menu : Menus(withDocuments)) bar->addMenu(menu);
    m_showingM2 = withDocuments;
}

bool CCommandSet::Execute(int id)
{
    // One message for whatever settings the command could not save.
    CSettingsWriteReport report;
    bool done = false;
    // Only the first target with a handler runs; later ones are not asked. The enabled state is
    // not checked here.
    for (CCommandTarget* target : m_chain())
        if (target->HasHandler(id)) {
            target->Execute(id);
            done = true;
            break;
        }
    // Sent even if no target took the command; only the return value tells the difference.
    emit commandDone(id);
    return done;
}

CommandState CCommandSet::StateOf(int id) const
{
    CommandState state;
    for (CCommandTarget* target : m_chain()) {
        // The updater is asked before the handler, so a target that has both decides its own
        // state.
        if (target->HasUpdater(id)) {
            target->Update(id, state);
            return state;
        }
        // A handler without an updater ends the walk with the default state, and an updater
        // further down the chain has no say.
        if (target->HasHandler(id)) return state;
    }
    // No one handles it: the item stands disabled.
    state.enabled = false;
    return state;
}

void CCommandSet::UpdateStates()
{
    // Changing an action emits signals whose listeners might call back in here; the flag turns
    // such a nested call into a no-op.
    if (m_running) return;
    m_running = true;
    for (auto& [id, action] : m_actions) {
        const CommandState s = StateOf(id);
        auto apply = [&s](QAction* a) {
            a->setEnabled(s.enabled);
            a->setCheckable(s.checkable);
            // The check mark is dropped for a command that is not checkable, whatever its updater
            // set.
            a->setChecked(s.checkable && s.checked);
        };
        apply(action);
        if (auto it = m_extra.find(id); it != m_extra.end())
            for (QAction* a : it->second) apply(a);
    }
    m_running = false;
}

void CCommandSet::SetRecentFiles(const QStringList& paths)
{
    m_recent = paths;
    for (auto& [menu, placeholder] : m_recentPlaceholders) FillRecent(menu, placeholder);
}

void CCommandSet::FillRecent(QMenu* fileMenu, QAction* placeholder)
{
    for (auto it = m_recentActions.begin(); it != m_recentActions.end();) {
        // One list holds the recent items of all menus, so the parent tells which belong to this
        // one. Deleting an action also takes it out of its menu.
        if ((*it)->parent() == fileMenu) {
            delete *it;
            it = m_recentActions.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < m_recent.size(); ++i) {
        // The ampersand makes the number the access key: the first entry reads "&1" followed by
        // its path.
        auto* item = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(m_recent[i]), fileMenu);
        item->setObjectName(QStringLiteral("recent%1").arg(i + 1));
        // Copied for the lambda, as m_recent may be replaced while the item still exists.
        const QString path = m_recent[i];
        connect(item, &QAction::triggered, this, [this, path] {
            if (onOpenRecent) onOpenRecent(path);
            // The first entry's id stands for the whole list, whichever file was picked.
            emit commandDone(ID_FILE_MRU_FILE1);
        });
        // Inserting each item before the placeholder keeps the list in order and in the place the
        // table gave it.
        fileMenu->insertAction(placeholder, item);
        m_recentActions.push_back(item);
    }
    // The framework's placeholder shows only while the list is empty.
    placeholder->setVisible(m_recent.isEmpty());
}

} // namespace velar
