/*
 * Holds the program's commands and toolbars as plain data, from which menus, pop-ups, toolbars and
 * keys can be built. A command is one row that names where it appears, which keys reach it and
 * which kind of owner handles it; no handler is stored or called here. The rows are put together
 * on the first request and stay constant afterwards, so a lookup by id can hand out a pointer into
 * them. A second, smaller table describes the toolbars and refers back to the first through the id
 * of the command that shows or hides each bar.
 */
#include "ui/app/CommandTable.h"

namespace velar {
namespace {

using O = CommandOwner;
using T = ToolbarId;

// Rows are filled by position, so the two flags are easy to mix up: the one before the owner puts
// a separator before the toolbar button, the one after it is hasState. Undo ends with "true,
// O::View, true" and has both; Redo ends with "false, O::View, true" and has only the state.
// Fields left off the end take the defaults of CommandInfo, so Save, which stops at its owner, has
// hasState false. Play and Stop write out a nullptr for comesWith only to reach keyText behind it.
std::vector<CommandInfo> BuildTable()
{
    // Short name for the pop-up used when places are listed below. Its rows have an empty path, as
    // the items stand directly in the pop-up and not in a sub-menu. Separators are set for each
    // place, because neighbours differ: Paste has one here, where it follows Redo, but none in the
    // selection pop-up, where Cut already starts the group and Copy comes between.
    const char* P = kPopupNormal;
    // The selection pop-up shares most rows with the normal one but not all, so a new item must
    // name each pop-up it belongs in. Cut, Copy and Zoom In Selection are listed only here; Go to
    // Cursor and Zoom Out Time in Full are listed only under P. Using the constant keeps the name
    // identical to the one a caller passes when the pop-up is built.
    const char* S = kPopupSelection;
    // Row order also decides who gets a key listed twice, since the first entry wins. Alt+Enter is
    // given to both Properties and Play Looped; Properties comes first and keeps it, which leaves
    // Play Looped with L and Shift+Space. Moving a row can therefore change a shortcut as well as
    // a menu. Space is no key of any row: Play and Stop both show it through keyText because the
    // view runs it, while as a table key it would go to Play alone. A row may have no places, as
    // Preview Cut/Cursor, which has only Ctrl+K.
    return {
        // --- File ------------------------------------------------------------------------
        {ID_FILE_NEW, "Create a new sound", {{"M1", "&File", "&New"}, {"M2", "&File", "&New..."}}, {"Ctrl+N"}, T::Standard, false, O::App},
        {ID_FILE_OPEN, "Open a sound file", {{"M1", "&File", "&Open..."}, {"M2", "&File", "&Open..."}}, {"Ctrl+O"}, T::Standard, false, O::App},
        {ID_FILE_CLOSE, "Close the active sound", {{"M2", "&File", "&Close"}}, {}, T::None, false, O::Framework},
        {ID_FILE_SAVE, "Save the active sound", {{"M2", "&File", "&Save..."}}, {"Ctrl+S"}, T::Standard, false, O::Framework},
        {ID_FILE_SAVE_AS, "Save the active sound under a new name", {{"M2", "&File", "Save &As..."}}, {}, T::None, false, O::Document},
        {ID_FILE_SAVE_ALL, "Save every open sound", {{"M2", "&File", "Save &All..."}}, {}, T::None, false, O::App},
        {ID_FILE_SAVE_REGIONS, "Save each stretch between markers as a file of its own", {{"M2", "&File", "Save &Regions..."}}, {}, T::None, false, O::Document},
        {ID_FILE_PROPERTIES, "Show the properties of the sound",
         {{"M2", "&File", "Propert&ies...", true}, {P, "", "Propert&ies...", true}, {S, "", "Propert&ies...", true}},
         {"Alt+Enter"}, T::Standard, false, O::Document},
        // Without a menu item the catalogue could not be reached at all.
        {ID_SAMPLE_DATABASE, "Sample File Database",
         {{"M1", "&File", "Sample File &Database...", true}, {"M2", "&File", "Sample File &Database..."}}, {}, T::None, false, O::App},
        {ID_FILE_MRU_FILE1, "Open this file", {{"M1", "&File", "Recent Files", true}, {"M2", "&File", "Recent Files", true}}, {}, T::None, false, O::Framework},
        {ID_APP_EXIT, "Quit the program", {{"M1", "&File", "E&xit", true}, {"M2", "&File", "E&xit", true}}, {}, T::None, false, O::Framework},

        // --- Edit ------------------------------------------------------------------------
        {ID_EDIT_UNDO, "Undo the last change", {{"M2", "&Edit", "&Undo"}, {P, "", "&Undo"}, {S, "", "&Undo"}},
         {"Ctrl+Z", "Alt+Backspace"}, T::Standard, true, O::View, true},
        {ID_EDIT_REDO, "Redo the change undone", {{"M2", "&Edit", "&Redo"}, {P, "", "&Redo"}, {S, "", "&Redo"}},
         {"Ctrl+Y"}, T::Standard, false, O::View, true},
        {ID_EDIT_CUT, "Cut the selection to the clipboard", {{"M2", "&Edit", "Cu&t", true}, {S, "", "Cu&t", true}},
         {"Ctrl+X", "Shift+Del"}, T::Standard, true, O::View, true},
        {ID_EDIT_COPY, "Copy the selection to the clipboard", {{"M2", "&Edit", "&Copy"}, {S, "", "&Copy"}},
         {"Ctrl+C", "Ctrl+Ins"}, T::Standard, false, O::View, true},
        {ID_EDIT_DELETE, "Delete the selection", {{"M2", "&Edit", "&Delete"}}, {"Del"}, T::None, false, O::View, true},
        {ID_EDIT_PASTE, "Paste the clipboard sound", {{"M2", "&Edit", "Pa&ste"}, {P, "", "Pa&ste", true}, {S, "", "Pa&ste"}},
         {"Ctrl+V", "Shift+Ins"}, T::Standard, false, O::View, true},
        {ID_EDIT_PASTE_REPLICATE, "Paste the clipboard sound repeatedly", {{"M2", "&Edit", "Paste Rep&licate"}}, {"Ctrl+L"}, T::None, false, O::View, true},
        {ID_EDIT_PASTE_NEW, "Paste the clipboard sound into a new window",
         {{"M2", "&Edit", "Paste N&ew"}, {P, "", "Paste New"}, {S, "", "Paste New"}}, {"Ctrl+E"}, T::None, false, O::View, true},
        {ID_EDIT_MIX, "Mix the clipboard sound into the selection", {{"M2", "&Edit", "Mix..."}}, {"Ctrl+M"}, T::None, false, O::View, true},
        {ID_EDIT_CROSSFADE_MIX, "Cross-fade the clipboard sound into the selection", {{"M2", "&Edit", "Crosfade Mix..."}}, {"Ctrl+I"}, T::None, false, O::View, true},
        {ID_EDIT_PASTE_OVERWRITE, "Paste over the selection", {}, {}, T::None, false, O::View, true},
        {ID_EDIT_PASTE_BLOCK_OVERWRITE, "Paste a block over the selection", {}, {}, T::None, false, O::View, true},
        {ID_EDIT_PASTE_BLOCK_COPY, "Paste a block copy", {}, {}, T::None, false, O::View, true},
        {ID_EDIT_SELECT_ALL, "Select the whole sound", {{"M2", "&Edit", "Select &All", true}}, {"Ctrl+A"}, T::None, false, O::View, false},
        {ID_EDIT_DROP_MARKER, "Drop a marker at the cursor", {{"M2", "&Edit", "Drop Marker"}}, {"M"}, T::None, false, O::View, false},
        {ID_MARKER_DELETE, "Delete this marker", {{kPopupMarker, "", "Delete"}}, {}, T::None, false, O::View, false},
        {ID_MARKER_EDIT, "Edit this marker", {{kPopupMarker, "", "Edit"}}, {}, T::None, false, O::View, false},
        {ID_MARKER_ADD, "Add a marker here", {{kPopupMarker, "", "Add"}, {kPopupMarkerAdd, "", "Add"}}, {}, T::None, false, O::View, false},

        // --- View: zoom ------------------------------------------------------------------
        {ID_ZOOM_TIME_IN, "Zoom in on the time axis",
         {{"M2", "&View/Zoom Time", "Zoom In"}, {P, "", "Zoom In", true}, {S, "", "Zoom In", true}}, {"Up", "Num+"}, T::Zoom, false, O::View, false},
        {ID_ZOOM_TIME_IN_FULL, "One frame per pixel", {{"M2", "&View/Zoom Time", "Zoom In Full"}}, {}, T::Zoom, false, O::View, false},
        {ID_ZOOM_TIME_OUT, "Zoom out on the time axis", {{"M2", "&View/Zoom Time", "Zoom Out"}, {P, "", "Zoom Out"}, {S, "", "Zoom Out"}},
         {"Down", "Num-"}, T::Zoom, false, O::View, false},
        {ID_ZOOM_LEVEL_IN, "Zoom in on the level axis", {{"M2", "&View/Zoom Level", "Zoom In"}}, {"Shift+Up"}, T::Zoom, true, O::View, false},
        {ID_ZOOM_LEVEL_IN_FULL, "Level zoom to twenty times", {{"M2", "&View/Zoom Level", "Zoom In Full"}}, {}, T::Zoom, false, O::View, false},
        {ID_ZOOM_LEVEL_OUT, "Zoom out on the level axis", {{"M2", "&View/Zoom Level", "Zoom Out"}}, {"Shift+Down"}, T::Zoom, false, O::View, false},
        {ID_ZOOM_SELECTION, "Fit the selection into the window", {{"M2", "&View", "Zoom In Selection"}, {S, "", "Zoom In Selection"}},
         {}, T::Zoom, true, O::View, false},
        {ID_ZOOM_USER_DEFINE, "Zoom to a chosen range or factor", {{"M2", "&View", "Zoom User Define"}}, {}, T::Zoom, false, O::View, false},
        {ID_ZOOM_DEFAULT, "Fit the whole sound into the window", {{"M2", "&View", "Zoom Default"}, {P, "", "Zoom Default"}, {S, "", "Zoom Default"}},
         {"Ctrl+0"}, T::Zoom, false, O::View, false},
        // Stands in the pop-up, but nothing ever handled it.
        {ID_ZOOM_OUT_TIME_FULL, "Zoom out the time axis in full", {{P, "", "Zoom Out Time in Full"}}, {}, T::None, false, O::None},

        // --- View: screen and bars ----------------------------------------------------------
        {ID_VIEW_FULL_SCREEN, "Use the whole screen", {{"M1", "&View", "&Full Screen"}, {"M2", "&View", "&Full Screen", true}},
         {"Ctrl+F"}, T::None, false, O::MainFrame},
        {ID_VIEW_CLIPBOARD, "Show the sound on the clipboard", {{"M2", "&View", "Clipboard Contents..."}}, {}, T::None, false, O::Document, true},
        {ID_VIEW_TOOLBAR, "Show or hide the standard toolbar",
         {{"M1", "&View", "&Tool Bar", true}, {"M2", "&View", "Standard &Toolbar", true}}, {}, T::None, false, O::Framework, true},
        {ID_VIEW_REMOCON_BAR, "Show or hide the remote control bar",
         {{"M1", "&View", "&Remocon Bar"}, {"M2", "&View/Sound Toolbox", "Remocon(&R)"}}, {}, T::None, false, O::MainFrame, true},
        {ID_VIEW_ZOOM_BAR, "Show or hide the zoom bar",
         {{"M1", "&View", "&Zoom Bar"}, {"M2", "&View/Sound Toolbox", "Zoom Toolbar(&Z)"}}, {}, T::None, false, O::MainFrame, true},
        {ID_VIEW_WINDOW_BAR, "Show or hide the child window bar", {{"M1", "&View", "&Window Bar"}, {"M2", "&View", "&Window Bar"}},
         {}, T::None, false, O::MainFrame, true},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar", {{"M1", "&View", "&Status Bar"}, {"M2", "&View", "&Status Bar"}},
         {}, T::None, false, O::Framework, true},
        {ID_VIEW_PLAYMETER_BAR, "Show or hide the play meter", {{"M1", "&View", "&Playmeter Bar"}, {"M2", "&View", "&Playmeter Bar"}},
         {}, T::None, false, O::MainFrame, true},
        {ID_VIEW_FORMAT_BAR, "Show or hide the format information bar",
         {{"M1", "&View", "Format &Information Bar"}, {"M2", "&View/Sound Toolbox", "Format Information Toolbar(&I)"}},
         {}, T::None, false, O::MainFrame, true},
        {ID_VIEW_3D_BAR, "Show or hide the 3D effect bar", {{"M2", "&View/Sound Toolbox", "3D Effect Toolbar(&3)"}},
         {}, T::None, false, O::MainFrame, true},

        // --- 3D and effects ------------------------------------------------------------------
        {ID_3D_USER_DEFINED, "Place the selection in space at a typed or drawn position", {{"M2", "&3D Effects", "User Defined..."}},
         {}, T::Sound3D, false, O::Document},
        {ID_3D_SYSTEM_DEFINED, "Place the selection at one of the fixed positions", {{"M2", "&3D Effects", "System Defined..."}},
         {}, T::Sound3D, false, O::Document},
        {ID_EFFECT_VOLUME, "Change the volume of the selection", {{"M2", "Effe&ctors", "Volume..."}}, {}, T::None, false, O::Document},
        {ID_EFFECT_PANPOT, "Pan or cross-fade the selection", {{"M2", "Effe&ctors", "Panpot/Xfade..."}}, {}, T::None, false, O::Document},
        {ID_EFFECT_REVERB, "Add reverberation", {{"M2", "Effe&ctors", "Reverb..."}}, {}, T::None, false, O::Document},
        {ID_EFFECT_FLANGER, "Add a flanger", {{"M2", "Effe&ctors", "Flanger..."}}, {}, T::None, false, O::Document},
        {ID_EFFECT_MODULATOR, "Modulate the selection", {{"M2", "Effe&ctors", "Modulator"}}, {}, T::None, false, O::Document},
        {ID_EFFECT_DYNAMICS, "Compress or expand the selection", {{"M2", "Effe&ctors", "Dynamics..."}}, {}, T::None, false, O::Document},
        {ID_EFFECT_EQUALIZER, "Equalize the selection", {{"M2", "Effe&ctors", "Equalizer..."}}, {}, T::None, false, O::Document},

        // --- Remote control ------------------------------------------------------------------
        {ID_REMOCON_RECORD, "Record into a sound", {{"M2", "&Remocon", "&Record... "}}, {"Ctrl+R"}, T::Remocon, false, O::MainFrame, true},
        {ID_REMOCON_PLAY, "Play the selection", {{"M2", "&Remocon", "&Playback"}}, {"P", "S"}, T::Remocon, false, O::View, true, nullptr, "Space"},
        {ID_REMOCON_PLAY_LOOPED, "Play the selection over and over", {{"M2", "&Remocon", "Play &Looped"}},
         {"L", "Shift+Space", "Alt+Enter"}, T::Remocon, false, O::View, true},
        {ID_REMOCON_PLAY_TO_END, "Play from the cursor to the end", {{"M2", "&Remocon", "Play to &End"}}, {"E", "Ctrl+Space"}, T::Remocon, false, O::View, true},
        {ID_REMOCON_STOP, "Stop", {{"M2", "&Remocon", "&Stop"}}, {"O", "X"}, T::Remocon, false, O::View, false, nullptr, "Space"},
        {ID_REMOCON_PAUSE, "Pause or go on", {{"M2", "&Remocon", "P&ause"}}, {"A", "Enter"}, T::Remocon, false, O::View, true},
        {ID_REMOCON_REWIND, "Move the cursor back", {{"M2", "&Remocon", "Rewind", true}}, {"Ctrl+Left"}, T::Remocon, true, O::View, false},
        {ID_REMOCON_FORWARD, "Move the cursor forward", {{"M2", "&Remocon", "Forward"}}, {"Ctrl+Right"}, T::Remocon, false, O::View, false},
        {ID_REMOCON_START, "Go to the start", {{"M2", "&Remocon", "Start"}}, {"Ctrl+Home"}, T::Remocon, false, O::View, false},
        {ID_REMOCON_END, "Go to the end", {{"M2", "&Remocon", "End"}}, {"Ctrl+End"}, T::Remocon, false, O::View, false},
        {ID_PREVIEW_CUT_CURSOR, "Preview cut/cursor", {}, {"Ctrl+K"}, T::None, false, O::View, false},
        {ID_PREROLL_TO_CURSOR, "Pre-roll to Cursor", {}, {"Ctrl+Shift+K"}, T::None, false, O::View, false},
        {ID_GOTO_CURSOR, "Move the cursor to a typed position", {{P, "", "&Go to Cursor...", true}}, {"Ctrl+G"}, T::None, false, O::View, false},

        // --- Option --------------------------------------------------------------------------
        {ID_STATUS_FORMAT_SAMPLE, "Show positions in samples",
         {{"M2", "&Option/Status &Format", "&Sample"}, {kPopupStatusFormat, "", "&Sample"}}, {}, T::FormatInfo, false, O::View, true},
        {ID_STATUS_FORMAT_TIME, "Show positions as time",
         {{"M2", "&Option/Status &Format", "&Time"}, {kPopupStatusFormat, "", "&Time"}}, {}, T::FormatInfo, false, O::View, true},
        {ID_STATUS_FORMAT_SECOND, "Show positions in seconds",
         {{"M2", "&Option/Status &Format", "Se&cond"}, {kPopupStatusFormat, "", "Se&cond"}}, {}, T::FormatInfo, false, O::View, true},
        {ID_METER_30DB, "Meter from -30 dB", {{"M2", "&Option/Sound Playmeter", "-&30 dB to 0 dB"}, {kPopupMeter, "", "-&30 dB to 0 dB"}},
         {}, T::FormatInfo, true, O::PlayMeter, true},
        {ID_METER_60DB, "Meter from -60 dB", {{"M2", "&Option/Sound Playmeter", "-&60 dB to 0 dB"}, {kPopupMeter, "", "-&60 dB to 0 dB"}},
         {}, T::FormatInfo, false, O::PlayMeter, true},
        {ID_METER_90DB, "Meter from -90 dB", {{"M2", "&Option/Sound Playmeter", "-&90 dB to 0 dB"}, {kPopupMeter, "", "-&90 dB to 0 dB"}},
         {}, T::FormatInfo, false, O::PlayMeter, true},
        {ID_METER_ABSOLUTE, "Meter in absolute gain", {{"M2", "&Option/Sound Playmeter", "&Absolute Gain"}, {kPopupMeter, "", "&Absolute Gain"}},
         {}, T::FormatInfo, false, O::PlayMeter, true},
        {ID_METER_SHOW_LEVEL, "Show the level labels", {{"M2", "&Option/Sound Playmeter", "Show Level"}, {kPopupMeter, "", "Show Level", true}},
         {}, T::None, false, O::PlayMeter, true},
        {ID_SYSTEM_VOLUME, "Open the desktop's volume control",
         {{"M1", "&Option", "System Volume Control..."}, {"M2", "&Option", "System Volume Control...", true}}, {}, T::None, false, O::MainFrame},
        {ID_PREFERENCES, "Change the settings", {{"M1", "&Option", "&Properties..."}, {"M2", "&Option", "&Preferences..."}},
         {}, T::None, false, O::App},

        // --- Window --------------------------------------------------------------------------
        {ID_WINDOW_NEW, "Open another window on the sound", {{"M2", "&Window", "&New Window"}}, {}, T::ChildWindow, false, O::Framework},
        {ID_WINDOW_CASCADE, "Cascade the windows", {{"M2", "&Window", "&Cascade"}}, {}, T::ChildWindow, false, O::Framework},
        {ID_WINDOW_TILE, "Tile the windows", {{"M2", "&Window", "&Tile Windows"}}, {}, T::ChildWindow, false, O::Framework},
        {ID_WINDOW_ARRANGE, "Line up the minimized windows", {{"M2", "&Window", "&Arrange Icons"}}, {}, T::None, false, O::Framework},
        {ID_WINDOW_CLOSE, "Close the active window", {{"M2", "&Window", "Close", true}}, {}, T::ChildWindow, true, O::MainFrame},
        {ID_WINDOW_CLOSE_ALL, "Close every window", {{"M2", "&Window", "Close All"}}, {}, T::None, false, O::MainFrame},
        {ID_WINDOW_NEXT, "Activate the next window", {{"M2", "&Window", "Next Window"}}, {}, T::ChildWindow, false, O::MainFrame},
        {ID_WINDOW_PREVIOUS, "Activate the previous window", {{"M2", "&Window", "Previous Window"}}, {}, T::ChildWindow, false, O::MainFrame},

        // --- Help and the rest ---------------------------------------------------------------
        {ID_APP_ABOUT, "About the program", {{"M1", "&Help", "&About this program..."}, {"M2", "&Help", "About Velar Studio..."}},
         {}, T::None, false, O::App},
        // Pane switching only works in split windows, which the program has none of.
        {ID_NEXT_PANE, "Next pane", {}, {"F6"}, T::None, false, O::None},
        {ID_PREV_PANE, "Previous pane", {}, {"Shift+F6"}, T::None, false, O::None},
    };
}

} // namespace

// Gives access to the one shared table without copying it. The reference stays valid until the
// program's static objects are destroyed, so callers may keep it, and pointers to its rows, for as
// long as windows and actions exist.
const std::vector<CommandInfo>& CommandTable()
{
    // A local static is initialized on the first call only, and the language makes other threads
    // wait while that happens. Building is worth doing just once, as each row carries its own
    // vectors of places and keys, which are copied out of the initializer list. Being const, the
    // vector can't grow and move its rows, and FindCommand relies on that. The texts are pointers
    // to string literals, which live as long as the program, so nothing has to free them.
    static const std::vector<CommandInfo> table = BuildTable();
    return table;
}

// Searches from the top, row by row, so the cost grows with the position of the id: New is found
// at the first comparison, Open at the second, and an id that is not in the table is compared with
// every row. Should two rows carry the same id, the earlier one is returned and the later one
// can't be reached this way. The pointer belongs to the table and must not be deleted.
const CommandInfo* FindCommand(int id)
{
    // The loop variable has to be a reference. With a copy, the address returned would be that of
    // a local object that is gone as soon as the function ends.
    for (const CommandInfo& c : CommandTable())
        if (c.id == id) return &c;
    // Reached when no row has the id, so a caller that may pass an id from outside the table has
    // to test the result before reading a field.
    return nullptr;
}

// Covers the movable button bars only. The status bar and the play meter have show and hide
// commands in the command table too, but no ToolbarId and so no row here.
const std::vector<ToolbarInfo>& ToolbarTable()
{
    // The rows follow the enumerators of ToolbarId, so a row's position equals its id's value:
    // Standard is 0, Zoom is 2, FormatInfo is 5. Their number must agree with kToolbarCount, which
    // sizes the array that CCommandSet indexes by the same value. None is -1 and must stay out, as
    // it would index before that array. The flag marks the bars that start hidden, here Child
    // window and Format Informations. The last field has to be an id of the command table, such as
    // ID_VIEW_ZOOM_BAR for the Zoom bar.
    static const std::vector<ToolbarInfo> bars = {
        {ToolbarId::Standard, "Standard", 128, false, ID_VIEW_TOOLBAR},
        {ToolbarId::Remocon, "Remocon", 130, false, ID_VIEW_REMOCON_BAR},
        {ToolbarId::Zoom, "Zoom", 135, false, ID_VIEW_ZOOM_BAR},
        {ToolbarId::ChildWindow, "Child window", 155, true, ID_VIEW_WINDOW_BAR},
        {ToolbarId::Sound3D, "3D Sound Effect", 174, false, ID_VIEW_3D_BAR},
        {ToolbarId::FormatInfo, "Format Informations", 199, true, ID_VIEW_FORMAT_BAR},
    };
    // As with the command table, callers get the shared constant rows themselves. A bar's current
    // visibility can't be kept here; startsHidden only tells how it begins.
    return bars;
}

} // namespace velar
