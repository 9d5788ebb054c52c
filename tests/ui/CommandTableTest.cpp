// The command table as the user meets it: every command in its menus with its text and keys,
// its state kept by its updater, and the commands of features still to come disabled.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <set>

#include "tests/ui/UiFixtures.h"
#include "ui/app/ChildFrame.h"
#include "ui/app/CommandSet.h"
#include "ui/app/CommandTable.h"
#include "ui/app/MainFrame.h"
#include "ui/transport/PlayMeterBar.h"
#include "settings/ViewSettings.h"
#include "ui/view/SoundView.h"

namespace velar::test {
namespace {

// The texts keep their & mnemonics, so the comparisons below also fail when an access key moves to
// another letter.
QStringList TopMenus(CMainFrame& frame)
{
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions()) titles << a->text();
    return titles;
}

// Every item text in a menu tree, with the menu path before it: "&File/&New".
void Collect(QMenu* menu, const QString& path, std::multimap<QString, QAction*>& out)
{
    // Submenus are walked recursively and add only their text to the path; separators are left
    // out. The key text after a tab is cut off, so "&New\tCtrl+N" in the File menu is filed under
    // "&File/&New". The map allows equal keys, so two items with the same path and text are both
    // kept.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu())
            Collect(a->menu(), path + "/" + a->text(), out);
        else
            out.emplace(path + "/" + a->text().section('\t', 0, 0), a);
    }
}

// Gathers the items of one of the two menu bars, with each menu's title as the root of its paths.
// The map only points to the actions, which stay with their menus, so it is of use only as long as
// those exist.
std::multimap<QString, QAction*> MenuItems(CCommandSet& commands, bool withDocuments)
{
    std::multimap<QString, QAction*> items;
    for (QMenu* m : commands.Menus(withDocuments)) Collect(m, m->title(), items);
    return items;
}

class CommandTableTest : public EditorTest {
protected:
    // Opens a sound of 4410 frames at 44100 Hz, which is 0.1 s; the status format test expects
    // exactly this length. A failed ASSERT in here leaves only this helper, and the calling test
    // goes on.
    void OpenSound()
    {
        const std::string path = files / "sound.wav";
        WriteWav(path, 2, 44100, 4410, "(f * 37) % 20000");
        ASSERT_NE(App().OpenDocumentFile(QString::fromStdString(path)), nullptr);
        Settle();
    }
};

TEST_F(CommandTableTest, WithoutDocumentsTheFirstMenuShowsAndWithThemTheSecond)
{
    Start();
    EXPECT_EQ(TopMenus(Frame()), (QStringList{"&File", "&View", "&Option", "&Help"}));
    OpenSound();
    EXPECT_EQ(TopMenus(Frame()),
              (QStringList{"&File", "&Edit", "&View", "&3D Effects", "Effe&ctors", "&Remocon", "&Option", "&Window", "&Help"}));
    // Closing the only document has to bring the first menu back, so the change is tested in both
    // directions.
    Child()->close();
    Settle();
    EXPECT_EQ(TopMenus(Frame()), (QStringList{"&File", "&View", "&Option", "&Help"}));
}

// Goes from the table to the menus: each place a command names is looked up by path and text, and
// the command id stored in the action's data must match as well. Places in M1 and M2 are sought in
// the two menu bars; other menu names are built as pop-ups.
TEST_F(CommandTableTest, EveryMenuPlaceOfTheTableHoldsItsCommandWithItsText)
{
    Start();
    CCommandSet& commands = Frame().Commands();
    const auto m1 = MenuItems(commands, false), m2 = MenuItems(commands, true);
    int places = 0;
    for (const CommandInfo& cmd : CommandTable()) {
        ASSERT_NE(commands.Action(cmd.id), nullptr) << cmd.id;
        for (const MenuPlace& place : cmd.places) {
            ++places;
            const QString key = QString::fromUtf8(place.path) + "/" + QString::fromUtf8(place.text);
            const QString menu = QString::fromUtf8(place.menu);
            if (menu == "M1" || menu == "M2") {
                const auto& items = menu == "M1" ? m1 : m2;
                // Several items may share one path and text, so the whole range is searched for
                // the one that carries this command's id.
                auto [from, to] = items.equal_range(key);
                bool found = false;
                for (auto it = from; it != to; ++it)
                    if (it->second->data().toInt() == cmd.id) found = true;
                EXPECT_TRUE(found) << menu.toStdString() << " lacks " << key.toStdString() << " (" << cmd.id << ")";
            } else {
                // The pop-up has the frame as its parent, but the unique_ptr deletes it at the end
                // of this turn. Qt takes a deleted child off its parent's list, so it is not
                // deleted twice.
                std::unique_ptr<QMenu> popup(commands.BuildPopup(place.menu, &Frame()));
                bool found = false;
                for (QAction* a : popup->actions())
                    if (a->data().toInt() == cmd.id && a->text().section('\t', 0, 0) == QString::fromUtf8(place.text)) found = true;
                EXPECT_TRUE(found) << "pop-up " << place.menu << " lacks " << place.text;
            }
        }
    }
    // With an empty or badly shortened table the loop above would pass having checked little or
    // nothing; this count rules that out.
    EXPECT_GT(places, 100);
    // Texts the menus must carry exactly, blanks included.
    EXPECT_EQ(m2.count("&Remocon/&Record... "), 1u);
    EXPECT_EQ(m2.count("&Edit/Crosfade Mix..."), 1u);
    EXPECT_EQ(m2.count("&Help/About Velar Studio..."), 1u);
    EXPECT_EQ(m1.count("&Help/&About this program..."), 1u);
    EXPECT_EQ(m1.count("&Option/&Properties..."), 1u);
    EXPECT_EQ(m2.count("&Option/&Preferences..."), 1u);
    EXPECT_EQ(m2.count("&View/Sound Toolbox/3D Effect Toolbar(&3)"), 1u);
}

TEST_F(CommandTableTest, KeysFollowTheTableWithTheFirstEntryWinning)
{
    Start();
    CCommandSet& commands = Frame().Commands();
    // toString() gives Qt's portable text, which does not change with the language or platform. In
    // it "Return" is the main Enter key, "Num+Enter" the one on the keypad, and "Num++" the
    // keypad's plus. The lists are compared in order, so the order of the keys counts too.
    auto keys = [&](int id) {
        QStringList out;
        for (const QKeySequence& k : commands.Keys(id)) out << k.toString();
        return out;
    };
    EXPECT_EQ(keys(ID_FILE_NEW), QStringList{"Ctrl+N"});
    EXPECT_EQ(keys(ID_EDIT_UNDO), (QStringList{"Ctrl+Z", "Alt+Backspace"}));
    EXPECT_EQ(keys(ID_EDIT_CUT), (QStringList{"Ctrl+X", "Shift+Del"}));
    EXPECT_EQ(keys(ID_ZOOM_TIME_IN), (QStringList{"Up", "Num++"}));
    EXPECT_EQ(keys(ID_ZOOM_TIME_OUT), (QStringList{"Down", "Num+-"}));
    EXPECT_EQ(keys(ID_REMOCON_PAUSE), (QStringList{"A", "Return", "Num+Enter"}));
    EXPECT_EQ(keys(ID_REMOCON_END), QStringList{"Ctrl+End"});
    // Alt+Enter is "Propert&ies..."; Play Looped keeps its other keys.
    EXPECT_EQ(keys(ID_FILE_PROPERTIES), (QStringList{"Alt+Return", "Alt+Num+Enter"}));
    EXPECT_EQ(keys(ID_REMOCON_PLAY_LOOPED), (QStringList{"L", "Shift+Space"}));
    // The space bar alone belongs to the view.
    std::set<QString> all;
    for (const CommandInfo& cmd : CommandTable())
        for (const QKeySequence& k : commands.Keys(cmd.id)) {
            // The set spans all commands, so insert() fails as soon as a second command, or the
            // same one again, holds a key. Such a key would be ambiguous to Qt, and neither action
            // would be triggered by it.
            EXPECT_TRUE(all.insert(k.toString()).second) << "key given twice: " << k.toString().toStdString();
            EXPECT_NE(k.toString(), "Space");
        }
    // The keys must also have reached the QAction, not just the list that Keys() returns.
    EXPECT_EQ(commands.Action(ID_FILE_OPEN)->shortcuts(), commands.Keys(ID_FILE_OPEN));
    // M1 shows its keys after a tab in the item text.
    const auto m1 = MenuItems(commands, false);
    // The map is keyed by the text before the tab, so the item is found as "&New" while its own
    // text still shows the key.
    auto it = m1.find("&File/&New");
    ASSERT_NE(it, m1.end());
    EXPECT_EQ(it->second->text(), "&New\tCtrl+N");
}

// Checks both directions with a sound open. A command that the table marks with comesWith, or that
// has no owner, must be disabled, and one that is neither marked nor waiting must be enabled.
// Whoever gives a command its handler therefore has to clear its mark in the table too.
TEST_F(CommandTableTest, CommandsOfLaterFeaturesStandDisabledAndTheOthersWork)
{
    Start();
    OpenSound();
    CCommandSet& commands = Frame().Commands();
    // The enabled flags are read straight from the actions below, so they are brought up to date
    // first, now that the sound is open.
    commands.UpdateStates();
    for (const CommandInfo& cmd : CommandTable()) {
        // The recent-file entry stands in, disabled, for an empty list; the files have items of their own.
        if (cmd.id == ID_FILE_MRU_FILE1) continue;
        const bool enabled = commands.Action(cmd.id)->isEnabled();
        // Undo and Redo have handlers but nothing to step back to in a sound just opened; the
        // clipboard's commands wait for a selection or a wave on the clipboard, Save Regions for
        // markers.
        const std::set<int> waiting = {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_PASTE,
                                       ID_EDIT_PASTE_REPLICATE, ID_EDIT_PASTE_NEW, ID_EDIT_MIX, ID_EDIT_CROSSFADE_MIX,
                                       ID_EDIT_PASTE_OVERWRITE, ID_EDIT_PASTE_BLOCK_OVERWRITE, ID_EDIT_PASTE_BLOCK_COPY, ID_VIEW_CLIPBOARD,
                                       ID_FILE_SAVE_REGIONS};
        const bool waitsForAStep = waiting.count(cmd.id) != 0;
        // comesWith may be null here, when the owner is None or the command is in the waiting set,
        // so the message puts "nothing" in its place.
        if (cmd.comesWith || cmd.owner == CommandOwner::None || waitsForAStep)
            EXPECT_FALSE(enabled) << cmd.id << " " << cmd.tip << " should wait for " << (cmd.comesWith ? cmd.comesWith : "nothing");
        else
            EXPECT_TRUE(enabled) << cmd.id << " " << cmd.tip << " has no handler";
    }
}

// Runs each bar's command twice, from its starting state to the opposite and back. The check mark
// and the bar's real visibility are compared separately, so a mark that changes without its bar is
// noticed.
TEST_F(CommandTableTest, BarCommandsAreCheckedWhileTheirBarShows)
{
    Start();
    CCommandSet& commands = Frame().Commands();
    struct Bar {
        int id;
        QWidget* widget;
        bool visibleAtStart;
    };
    // The child window bar and the format bar start hidden, so for these two the first command
    // shows the bar and the second hides it.
    const Bar bars[] = {{ID_VIEW_TOOLBAR, commands.Toolbar(ToolbarId::Standard), true},
                        {ID_VIEW_REMOCON_BAR, commands.Toolbar(ToolbarId::Remocon), true},
                        {ID_VIEW_ZOOM_BAR, commands.Toolbar(ToolbarId::Zoom), true},
                        {ID_VIEW_WINDOW_BAR, commands.Toolbar(ToolbarId::ChildWindow), false},
                        {ID_VIEW_3D_BAR, commands.Toolbar(ToolbarId::Sound3D), true},
                        {ID_VIEW_FORMAT_BAR, commands.Toolbar(ToolbarId::FormatInfo), false},
                        {ID_VIEW_STATUS_BAR, Frame().statusBar(), true},
                        {ID_VIEW_PLAYMETER_BAR, Frame().PlayMeterBar(), true}};
    for (const Bar& b : bars) {
        // The marks are refreshed by hand only before the first look. After Command() they are
        // read directly, so the command itself has to leave them current.
        commands.UpdateStates();
        QAction* a = commands.Action(b.id);
        EXPECT_TRUE(a->isCheckable()) << b.id;
        EXPECT_EQ(a->isChecked(), b.visibleAtStart) << b.id;
        EXPECT_EQ(b.widget->isVisible(), b.visibleAtStart) << b.id;
        Command(b.id);
        EXPECT_EQ(a->isChecked(), !b.visibleAtStart) << b.id;
        EXPECT_EQ(b.widget->isVisible(), !b.visibleAtStart) << b.id;
        Command(b.id);
        EXPECT_EQ(a->isChecked(), b.visibleAtStart) << b.id;
    }
}

TEST_F(CommandTableTest, StatusFormatCommandsCheckTheirChoiceAndWriteItAtOnce)
{
    Start();
    OpenSound();
    CCommandSet& commands = Frame().Commands();
    // The position in this array is also the value expected in kStatusFormat: 0 for samples, 1 for
    // time, 2 for seconds. The texts below follow the same order and give the 4410 frames of
    // OpenSound() in each format.
    const int ids[] = {ID_STATUS_FORMAT_SAMPLE, ID_STATUS_FORMAT_TIME, ID_STATUS_FORMAT_SECOND};
    const char* lengths[] = {"4410", "00:00:00.100", "0.100"};
    // Counting down from 2 to 0 makes each turn a change from the choice before it. In each turn
    // exactly one of the three commands may be checked, and the stored setting is read back at
    // once.
    for (int choice = 2; choice >= 0; --choice) {
        Command(ids[choice]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(commands.Action(ids[i])->isChecked(), i == choice);
        EXPECT_EQ(kStatusFormat.Read(), choice);
        // The pane is refreshed explicitly, so its text does not depend on when the next regular
        // update would come.
        Frame().UpdateNow();
        EXPECT_EQ(Frame().findChild<QLabel*>("pane59146")->text(), lengths[choice]);
    }
}

TEST_F(CommandTableTest, ToolbarsAreTheSixOfTheTableInOneRow)
{
    Start();
    CCommandSet& commands = Frame().Commands();
    QStringList titles;
    // Collects the distinct top edges of the bars that show. A single value at the end means that
    // they share one row; a bar that wrapped to a second row would add another. Hidden bars are
    // left out, as their geometry says nothing about the layout.
    std::set<int> tops;
    for (const ToolbarInfo& bar : ToolbarTable()) {
        QToolBar* t = commands.Toolbar(bar.id);
        titles << t->windowTitle();
        EXPECT_EQ(Frame().toolBarArea(t), Qt::TopToolBarArea);
        EXPECT_EQ(t->isHidden(), bar.startsHidden) << bar.title;
        if (!t->isHidden()) tops.insert(t->geometry().top());
    }
    EXPECT_EQ(titles, (QStringList{"Standard", "Remocon", "Zoom", "Child window", "3D Sound Effect", "Format Informations"}));
    EXPECT_EQ(tops.size(), 1u);
    QStringList standard;
    // The buttons are compared by command id and in order, with separators skipped, so a moved,
    // missing or extra button fails the test.
    for (QAction* a : commands.Toolbar(ToolbarId::Standard)->actions())
        if (!a->isSeparator()) standard << QString::number(a->data().toInt());
    EXPECT_EQ(standard, (QStringList{"57600", "57601", "57603", "32838", "57643", "57644", "57635", "57634", "57637"}));
    for (QAction* a : commands.Toolbar(ToolbarId::Zoom)->actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
        }
    }
}

} // namespace
} // namespace velar::test
