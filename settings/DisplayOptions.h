#pragma once
#include <string>
#include <vector>

#include "settings/ColorScheme.h"

namespace velar {

/// What the preferences' Display page edits, without its window: the elements of the current
/// colour scheme and their colours, the presets of Display.ini, and the three display items.
/// Reads come from the display file the views read; writes go to the settings folder's
/// Display.ini. Entry 0 of the preset list is the program's default scheme ("Default
/// Scheme"); entries 1 … are the user presets in file order.
class CDisplayOptions {
public:
    /// Why a name cannot become a preset.
    enum class NameCheck { Ok, Empty, Reserved, Unstorable, Exists };

    /// The opening state: element names and colours of the current scheme, the presets, the
    /// display items; nothing changed.
    void Open();

    const std::vector<std::string>& ElementNames() const { return m_names; }
    const CColorScheme& Colors() const { return m_colors; }
    /// Gives an element a colour (colours changed).
    void SetColor(int element, const SlotColor& color);

    /// "Default Scheme", then the user presets.
    const std::vector<std::string>& PresetEntries() const { return m_presets; }
    /// Takes the colours of a preset entry in key order, as many as it has (colours changed).
    void LoadPreset(int entry);
    /// Whether a typed name can be saved as a preset ("Exists": only after asking).
    NameCheck CheckPresetName(const std::string& name) const;
    /// Writes every element's colour to the preset of that name at once; a new name joins
    /// the list, an existing one (Exists, confirmed) is replaced in place. False when the
    /// name is refused or the file could not be written.
    bool SavePreset(const std::string& name);
    /// Deletes a user preset's section; the entry before it becomes the selected one and its
    /// colours are loaded. Returns that entry, or −1 when entry is not a user preset.
    int DeletePreset(int entry);

    /// The display items: 0 horizontal ruler, 1 vertical ruler, 2 centre line.
    bool Item(int item) const { return m_items[item]; }
    void SetItem(int item, bool on);

    bool ColorsChanged() const { return m_bColorsChanged; }
    bool ItemsChanged() const { return m_bItemsChanged; }
    /// Writes what changed (the colours to the current scheme in list order, the items) and
    /// clears both flags. True when something was written.
    bool Apply();

private:
    std::vector<std::string> m_names;
    CColorScheme m_colors;
    std::vector<std::string> m_presets;
    bool m_items[3] = {false, false, false};
    bool m_bColorsChanged = false;
    bool m_bItemsChanged = false;
};

/// The name of preset entry 0.
inline constexpr const char* kDefaultSchemeEntry = "Default Scheme";

} // namespace velar
