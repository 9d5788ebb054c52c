#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace velar {

class ProfileFile;

/// Display.ini: the scheme every view uses and the program's default scheme.
inline constexpr const char* kCurrentSchemeSection = "__SOUND_UPDATE_SECTION";
inline constexpr const char* kDefaultSchemeSection = "__SOUND_DEFAULT_SECTION";

/// An RGB colour of the display.
struct SlotColor {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const SlotColor&) const = default;
};

/// The sixteen colour slots of the waveform view. The keys of a scheme section stand for
/// the slots in file order; each value reads "r,g,b," (each component keeps its low 8 bits).
class CColorScheme {
public:
    static constexpr int kSlots = 16;
    enum Slot {
        WaveOutside = 0, Background = 1, Grid = 2, WaveInside = 3, SelectionBackground = 4, CentreLine = 5,
        EditCursor = 7, EndLine = 8, TimeRulerText = 9, LevelRulerText = 10, TimeRulerBackground = 11,
        MarkerStripBackground = 12, LevelRulerBackground = 13,
    };

    /// The view's colours before any scheme is read.
    CColorScheme();

    const SlotColor& operator[](int slot) const { return m_colors[static_cast<size_t>(slot)]; }
    SlotColor& operator[](int slot) { return m_colors[static_cast<size_t>(slot)]; }

    /// Takes the colours of a scheme section in key order (at most 16); a section that is
    /// missing or empty leaves the colours as they are. Returns the number of slots read.
    int Read(const ProfileFile& file, const std::string& section);

    /// One value "r,g,b," as the scheme stores it.
    static SlotColor Parse(const std::string& text);

private:
    std::array<SlotColor, kSlots> m_colors;
};

} // namespace velar
