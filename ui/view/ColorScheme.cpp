#include "ui/view/ColorScheme.h"

#include "settings/ProfileFile.h"

namespace velar {
namespace {

// The key names of a section came through a 256-byte buffer: the names, each with its
// terminating zero, had to fit in 255 bytes, and those beyond were never read.
constexpr size_t kNameBufferBytes = 255;

} // namespace

CColorScheme::CColorScheme()
    : m_colors{{{0, 255, 128}, {0, 0, 0}, {255, 255, 0}, {192, 192, 192}, {0, 0, 128}, {255, 0, 0}, {0, 0, 0},
                {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {0, 0, 160}, {0, 0, 140},
                {0, 0, 160}, {0, 0, 0}, {128, 128, 128}}}
{
}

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

int CColorScheme::Read(const ProfileFile& file, const std::string& section)
{
    size_t used = 0;
    int slot = 0;
    for (const std::string& key : file.KeyNames(section)) {
        used += key.size() + 1;
        if (used > kNameBufferBytes || slot >= kSlots) break;
        if (key.empty()) continue;
        m_colors[static_cast<size_t>(slot++)] = Parse(file.ReadString(section, key));
    }
    return slot;
}

} // namespace velar
