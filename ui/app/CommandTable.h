#pragma once
#include <vector>

#include "ui/app/CommandIds.h"

namespace velar {

/// Whose command map handles a command (the first in the routing chain that has it wins).
enum class CommandOwner { App, MainFrame, Document, View, Framework, PlayMeter, None };

enum class ToolbarId { None = -1, Standard, Remocon, Zoom, ChildWindow, Sound3D, FormatInfo };
inline constexpr int kToolbarCount = 6;

/// Where an item stands in a menu: menu is "M1" (no documents), "M2" (documents open) or the
/// name of a pop-up of the waveform view; path names the menu and its sub-menus, separated
/// by "/" ("&View/Zoom Time"); text is the item text without its accelerator.
struct MenuPlace {
    const char* menu;
    const char* path;
    const char* text;
    bool separatorBefore = false;
};

/// One command: everything the menus, toolbars and keys are built from. Items stand in
/// each menu and toolbar in the order of the table.
struct CommandInfo {
    int id;
    const char* tip;                  ///< tool tip and status-bar help
    std::vector<MenuPlace> places;
    std::vector<const char*> keys;    ///< key names as the key table gives them ("Ctrl+Z", "Num+", "Enter")
    ToolbarId toolbar = ToolbarId::None;
    bool toolbarSeparatorBefore = false;
    CommandOwner owner = CommandOwner::None;
    bool hasState = false;            ///< the owner also sets the check or enable state
    const char* comesWith = nullptr;  ///< the feature that brings the handler, while it is still missing
    const char* keyText = nullptr;    ///< key shown in the menu when the view, not a key of the table, runs it
};

/// The whole table, in menu order.
const std::vector<CommandInfo>& CommandTable();

/// The row of an id, or nullptr.
const CommandInfo* FindCommand(int id);

/// Names and resource numbers of the six toolbars, in their row order.
struct ToolbarInfo {
    ToolbarId id;
    const char* title;
    int resource;
    bool startsHidden;
    int toggleCommand;
};
const std::vector<ToolbarInfo>& ToolbarTable();

/// Names of the view's pop-up menus.
inline constexpr const char* kPopupNormal = "Sound View Normal";
inline constexpr const char* kPopupSelection = "Sound View Selection";
inline constexpr const char* kPopupStatusFormat = "Status Format";
inline constexpr const char* kPopupMeter = "Play Meter";
inline constexpr const char* kPopupMarker = "Marker";
inline constexpr const char* kPopupMarkerAdd = "Marker Add";

} // namespace velar
