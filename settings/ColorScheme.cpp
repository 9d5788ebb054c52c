/*
 * Holds the sixteen display colours and moves them to and from sections of a profile file. A key's
 * place in its section, not its name, decides its slot: ElementNames yields the usable keys in
 * file order, Read parses the value of each into the slot of the same index, and Write pairs names
 * with slots the same way. ReadCurrent and CurrentElementNames both try the current scheme first
 * and the default scheme second, so that names and colours come from the same section.
 */
#include "settings/ColorScheme.h"

#include "base/TextFormat.h"
#include "settings/ProfileFile.h"

namespace velar {

CColorScheme::CColorScheme()
    : m_colors{{{0, 255, 128}, {0, 0, 0}, {255, 255, 0}, {192, 192, 192}, {0, 0, 128}, {255, 0, 0}, {0, 0, 0},
                {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {0, 0, 160}, {0, 0, 140},
                {0, 0, 160}, {0, 0, 0}, {128, 128, 128}}}
{
}

const std::array<const char*, CColorScheme::kSlots>& CColorScheme::SlotNames()
{
    static const std::array<const char*, kSlots> names = {
        "Wave Form",       "Background",      "Grid And Marker",       "Selected Wave Form",
        "Selection Background", "Center Line", "Reserved",             "Edit Cursor",
        "End Of Data Line", "Time Ruler Text", "Level Ruler Text",     "Time Ruler Background",
        "Marker Strip Background", "Level Ruler Background", "Spare 1", "Spare 2"};
    return names;
}

// Parts that are absent stay 0 and text after a third comma is ignored: "300,5" gives 44, 5, 0, as
// 300 & 255 is 44.
SlotColor CColorScheme::Parse(const std::string& text)
{
    int parts[3] = {0, 0, 0};
    size_t at = 0;
    for (int& part : parts) {
        if (at > text.size()) break;
        const size_t comma = text.find(',', at);
        part = ProfileInt(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return {static_cast<uint8_t>(parts[0] & 0xFF), static_cast<uint8_t>(parts[1] & 0xFF), static_cast<uint8_t>(parts[2] & 0xFF)};
}

std::string CColorScheme::Text(const SlotColor& color) { return Format("%d,%d,%d,", color.r, color.g, color.b); }

std::vector<std::string> CColorScheme::ElementNames(const ProfileFile& file, const std::string& section)
{
    std::vector<std::string> names;
    for (const std::string& key : file.KeyNames(section)) {
        if (static_cast<int>(names.size()) == kSlots) break;
        // An empty name takes no slot, so the keys after it move up by one.
        if (!key.empty()) names.push_back(key);
    }
    return names;
}

std::vector<std::string> CColorScheme::CurrentElementNames(const ProfileFile& file)
{
    for (const char* section : {kCurrentScheme.section, kDefaultScheme.section})
        if (auto names = ElementNames(file, section); !names.empty()) return names;
    return {SlotNames().begin(), SlotNames().end()};
}

int CColorScheme::Read(const ProfileFile& file, const std::string& section)
{
    int slot = 0;
    // slot can't run past the array, as ElementNames stops at kSlots names.
    for (const std::string& key : ElementNames(file, section)) m_colors[static_cast<size_t>(slot++)] = Parse(file.ReadString(section, key));
    return slot;
}

int CColorScheme::ReadCurrent(const ProfileFile& file)
{
    // An emptied current scheme would leave the views in whatever colours they had.
    *this = CColorScheme();
    // A section of three keys sets slots 0 to 2 and leaves the other thirteen at the defaults just
    // restored.
    if (const int n = Read(file, kCurrentScheme.section); n > 0) return n;
    return Read(file, kDefaultScheme.section);
}

bool CColorScheme::Write(const ProfileFile& file, const std::string& section, const std::vector<std::string>& names, bool whole) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < names.size() && i < m_colors.size(); ++i) entries.emplace_back(names[i], Text(m_colors[i]));
    return whole ? file.ReplaceSection(section, entries) : file.WriteStrings(section, entries);
}

} // namespace velar
