#pragma once
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "ui/app/CommandTable.h"
#include "ui/app/CommandTarget.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace velar {

/// Everything the command table turns into widgets: one QAction per command (carrying its
/// keys, icon and tool tip, shared by the toolbars and the menus), the two menu bars, the six
/// toolbars and the view's pop-ups. Commands go through the routing chain the owner supplies;
/// states are refreshed when a menu opens, after every command and whenever asked.
class CCommandSet : public QObject {
    Q_OBJECT
public:
    using Chain = std::function<std::vector<CCommandTarget*>()>;

    CCommandSet(QMainWindow* window, Chain chain);
    ~CCommandSet() override;

    /// The action of a command; every command of the table has one.
    QAction* Action(int id) const;
    /// The keys that reach a command after the first-entry-wins rule.
    QList<QKeySequence> Keys(int id) const;
    /// The menu bar's menus: without documents (M1) or with them (M2).
    const QList<QMenu*>& Menus(bool withDocuments) const { return withDocuments ? m_m2 : m_m1; }
    /// Puts M1 or M2 into the window's menu bar (texts follow the menu shown).
    void ShowMenus(bool withDocuments);
    bool ShowingDocumentMenus() const { return m_showingM2; }
    /// A menu by its path in M1 or M2 ("&Window"), or nullptr.
    QMenu* Menu(bool withDocuments, const QString& path) const;
    QToolBar* Toolbar(ToolbarId id) const { return m_toolbars[static_cast<int>(id)]; }
    /// Builds one of the view's pop-ups, parented to the widget.
    QMenu* BuildPopup(const char* name, QWidget* parent);

    /// Runs a command through the routing chain; false when nobody handles it.
    bool Execute(int id);
    /// The state the routing chain gives a command now.
    CommandState StateOf(int id) const;
    /// Refreshes every action's enable and check state.
    void UpdateStates();

    /// Keys as the key table names them, turned into key sequences.
    static QList<QKeySequence> KeySequences(const char* name);

    /// Called to open a file of the recent-file list.
    std::function<void(const QString&)> onOpenRecent;
    /// Replaces the recent-file entries of the File menus.
    void SetRecentFiles(const QStringList& paths);

signals:
    void commandDone(int id);

private:
    QAction* MakeAction(const CommandInfo& cmd, const QString& text);
    void BuildMenus(const char* menuName, QList<QMenu*>& top);
    QMenu* SubMenu(std::map<QString, QMenu*>& made, QList<QMenu*>& top, const QString& path);
    void BuildToolbars();
    void FillRecent(QMenu* fileMenu, QAction* placeholder);

    QMainWindow* m_window;
    Chain m_chain;
    std::map<int, QAction*> m_actions;
    std::map<int, std::vector<QAction*>> m_extra; ///< items whose text differs from the primary one
    std::map<int, QList<QKeySequence>> m_keys;
    QList<QMenu*> m_m1, m_m2;
    std::map<QString, QMenu*> m_m1Paths, m_m2Paths;
    std::vector<std::pair<QMenu*, QAction*>> m_recentPlaceholders;
    std::vector<QAction*> m_recentActions;
    QStringList m_recent;
    QToolBar* m_toolbars[kToolbarCount] = {};
    bool m_showingM2 = false;
    bool m_running = false;
};

} // namespace velar
