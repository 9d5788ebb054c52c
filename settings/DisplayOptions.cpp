/*
 * Keeps a working copy of the display colours, scheme presets and three on/off items for a
 * settings page to edit. Open must run first, as it fills the names, the colours and the preset
 * list that the other calls index. Edits to colours and items stay in memory behind two changed
 * flags until Apply writes them, whereas saving or deleting a preset goes to the file at once.
 */
#include "settings/DisplayOptions.h"

#include <algorithm>

#include "settings/ProfileFile.h"
#include "settings/ViewSettings.h"

namespace velar {
namespace {

// The index is the item number. Apply writes the three keys under the first entry's section, so
// they must share one section.
const IntSetting* const kItems[3] = {&kHorizontalRuler, &kVerticalRuler, &kCenterLine};

bool IsUserPreset(const std::string& section) { return section.find(kProgramSectionMark) == std::string::npos; }

} // namespace

void CDisplayOptions::Open()
{
    const ProfileFile file = DisplayProfile();
    m_names = CColorScheme::CurrentElementNames(file);
    m_colors = CColorScheme();
    m_colors.ReadCurrent(file);
    m_presets = {kDefaultSchemeEntry};
    for (const std::string& section : file.SectionNames())
        if (IsUserPreset(section)) m_presets.push_back(section);
    for (int i = 0; i < 3; ++i) m_items[i] = file.ReadInt(kItems[i]->section, kItems[i]->key) != 0;
    m_bColorsChanged = m_bItemsChanged = false;
}

void CDisplayOptions::SetColor(int element, const SlotColor& color)
{
    if (element < 0 || element >= static_cast<int>(m_names.size())) return;
    m_colors[element] = color;
    m_bColorsChanged = true;
}

void CDisplayOptions::LoadPreset(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(m_presets.size())) return;
    // Entry 0 is only a label, so its colours come from the default scheme's own section rather
    // than one named after the label.
    m_colors.Read(DisplayProfile(), entry == 0 ? kDefaultScheme.section : m_presets[static_cast<size_t>(entry)]);
    m_bColorsChanged = true;
}

CDisplayOptions::NameCheck CDisplayOptions::CheckPresetName(const std::string& name) const
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // An empty name passes all_of too, so front() and back() below have a character to look at.
    if (std::all_of(name.begin(), name.end(), blank)) return NameCheck::Empty;
    if (name.find(kProgramSectionMark) != std::string::npos) return NameCheck::Reserved;
    // The file would read such a name back as another one.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    // A ']' would end the header early: "[a]b]" reads back as "a". Blanks at the ends would be
    // trimmed away by the parser.
    if (control || name.find(']') != std::string::npos || blank(name.front()) || blank(name.back())) return NameCheck::Unstorable;
    for (size_t i = 1; i < m_presets.size(); ++i)
        if (SameProfileName(m_presets[i], name)) return NameCheck::Exists;
    return NameCheck::Ok;
}

bool CDisplayOptions::SavePreset(const std::string& name)
{
    const NameCheck check = CheckPresetName(name);
    if (check != NameCheck::Ok && check != NameCheck::Exists) return false;
    std::string section = name;
    // Replacing keeps the section's own spelling, so the list shows it once.
    for (size_t i = 1; i < m_presets.size(); ++i)
        if (SameProfileName(m_presets[i], name)) section = m_presets[i];
    // A replaced preset holds exactly the current elements in slot order, in its old place.
    if (!m_colors.Write(DisplayProfileForWriting(), section, m_names, true)) return false;
    // A new name joins the list only once the write has succeeded.
    if (check == NameCheck::Ok) m_presets.push_back(section);
    return true;
}

int CDisplayOptions::DeletePreset(int entry)
{
    if (entry < 1 || entry >= static_cast<int>(m_presets.size())) return -1;
    if (!DisplayProfileForWriting().DeleteSection(m_presets[static_cast<size_t>(entry)])) return entry;
    m_presets.erase(m_presets.begin() + entry);
    // Deleting entry 1 falls back to entry 0. The loaded colours count as a change, so Apply still
    // has to write them to the current scheme.
    LoadPreset(entry - 1);
    return entry - 1;
}

void CDisplayOptions::SetItem(int item, bool on)
{
    if (item < 0 || item > 2) return;
    m_items[item] = on;
    m_bItemsChanged = true;
}

bool CDisplayOptions::Apply()
{
    const bool wrote = m_bColorsChanged || m_bItemsChanged;
    if (wrote) {
        const ProfileFile file = DisplayProfileForWriting();
        if (m_bColorsChanged) m_colors.Write(file, kCurrentScheme.section, m_names);
        if (m_bItemsChanged) {
            std::vector<std::pair<std::string, std::string>> entries;
            for (int i = 0; i < 3; ++i) entries.emplace_back(kItems[i]->key, m_items[i] ? "1" : "0");
            file.WriteStrings(kItems[0]->section, entries);
        }
    }
    m_bColorsChanged = m_bItemsChanged = false;
    return wrote;
}

} // namespace velar
