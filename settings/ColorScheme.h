#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velar {

class ProfileFile;

/// An RGB colour of the display.
struct SlotColor {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const SlotColor&) const = default;
};

/// A colour scheme section of Display.ini: one key per display element, in slot order, each
/// value "r,g,b,". Declared once here; user presets are sections of their own name.
struct ColorSchemeSetting {
    const char* file;
    const char* section;
};
/// The scheme every view uses (the Display page writes it) and the program's default scheme
/// (read, never written).
inline constexpr ColorSchemeSetting kCurrentScheme{"Display.ini", "__SOUND_UPDATE_SECTION"};
inline constexpr ColorSchemeSetting kDefaultScheme{"Display.ini", "__SOUND_DEFAULT_SECTION"};
inline constexpr const char* kCurrentSchemeSection = kCurrentScheme.section;
inline constexpr const char* kDefaultSchemeSection = kDefaultScheme.section;
/// Sections whose names hold this are the program's own, never user presets.
inline constexpr const char* kProgramSectionMark = "__SOUND_";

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
    bool operator==(const CColorScheme&) const = default;

    /// Takes the colours of a scheme section in key order (at most 16; keys with an empty
    /// name are skipped); a section that is missing or empty leaves the colours as they are.
    /// Returns the number of slots read.
    int Read(const ProfileFile& file, const std::string& section);
    /// The scheme the views use: the current scheme, or the default scheme when the current
    /// one is missing or empty, or the view's default colours when both are.
    int ReadCurrent(const ProfileFile& file);
    /// Writes the first names.size() slots under those key names in one write of the file:
    /// replacing the section's keys of those names and keeping the others, or, with whole,
    /// making them the section's only keys.
    bool Write(const ProfileFile& file, const std::string& section, const std::vector<std::string>& names, bool whole = false) const;

    /// One value "r,g,b," as the scheme stores it.
    static SlotColor Parse(const std::string& text);
    /// The stored text of a colour, "%d,%d,%d,".
    static std::string Text(const SlotColor& color);

    /// The element names of a scheme section in file order (at most 16, empty names left out).
    static std::vector<std::string> ElementNames(const ProfileFile& file, const std::string& section);
    /// The names the Display page lists: those of the current scheme, else those of the
    /// default scheme, else the program's own names of the slots.
    static std::vector<std::string> CurrentElementNames(const ProfileFile& file);
    /// The program's own names of the sixteen slots (the keys of the shipped Display.ini).
    static const std::array<const char*, kSlots>& SlotNames();

private:
    std::array<SlotColor, kSlots> m_colors;
};

} // namespace velar
