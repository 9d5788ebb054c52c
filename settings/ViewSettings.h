#pragma once
#include "settings/ProfileFile.h"
#include "settings/ColorScheme.h"

namespace velar {

/// Display.ini "__SOUND_DISPLAY_ITEMS" (check states 0 or 1).
inline constexpr IntSetting kHorizontalRuler{"Display.ini", "__SOUND_DISPLAY_ITEMS", "HORIZONTAL RULER", 0};
inline constexpr IntSetting kVerticalRuler{"Display.ini", "__SOUND_DISPLAY_ITEMS", "VERTICAL RULER", 0};
inline constexpr IntSetting kCenterLine{"Display.ini", "__SOUND_DISPLAY_ITEMS", "CENTER LINE", 0};

/// Options.ini "__SOUND_GRID_OPTIONS": type 0 lines, 1 crosses; location 0 above the
/// waveform, 1 below it; width spacing in milliseconds; height spacing in percent.
inline constexpr IntSetting kGridType{"Options.ini", "__SOUND_GRID_OPTIONS", "GRID TYPE", 0};
inline constexpr IntSetting kGridLocation{"Options.ini", "__SOUND_GRID_OPTIONS", "GRID LOCATION", 0};
inline constexpr IntSetting kGridWidthSpacing{"Options.ini", "__SOUND_GRID_OPTIONS", "GRID WIDTH SPACING", 0};
inline constexpr IntSetting kGridHeightSpacing{"Options.ini", "__SOUND_GRID_OPTIONS", "GRID HEIGHT SPACING", 0};
/// Options.ini "__SOUND_GRID_DISPLAY_ITEMS" (check states 0 or 1).
inline constexpr IntSetting kWidthGrid{"Options.ini", "__SOUND_GRID_DISPLAY_ITEMS", "WIDTH GRID", 0};
inline constexpr IntSetting kHeightGrid{"Options.ini", "__SOUND_GRID_DISPLAY_ITEMS", "HEIGHT GRID", 0};
inline constexpr IntSetting kPresentLocation{"Options.ini", "__SOUND_GRID_DISPLAY_ITEMS", "PRESENT LOCATION", 0};
/// Options.ini "__SOUND_OPTIONS": the views' position format, 0 samples, 1 time, 2 seconds.
inline constexpr IntSetting kStatusFormat{"Options.ini", "__SOUND_OPTIONS", "Status Format", 1};

/// The display file the views read: the settings folder's Display.ini once there is one,
/// else the copy that ships in the data folder.
ProfileFile DisplayProfile();
/// The settings folder's Display.ini, given the shipped copy first when it has none.
ProfileFile DisplayProfileForWriting();

/// Position formats of the status texts.
enum class StatusFormat { Samples = 0, Time = 1, Seconds = 2 };

/// Grid of the wave area.
struct GridSettings {
    bool widthGrid = false;
    bool heightGrid = false;
    bool presentLocation = false;
    int type = 0;          ///< 0 lines, 1 crosses
    int location = 0;      ///< 0 above the waveform, 1 below it
    int widthSpacing = 0;  ///< milliseconds between lines; ≤ 0 draws none
    int heightSpacing = 0; ///< percent of the lane's virtual height; ≤ 0 draws none
};

/// What a view reads from the settings files: the display items, the grid and the colours
/// (on initial update and whenever the preferences are accepted) and the status format
/// (on initial update only).
struct CViewSettings {
    bool horizontalRuler = false;
    bool verticalRuler = false;
    bool centreLine = false;
    GridSettings grid;
    CColorScheme colors;
    StatusFormat statusFormat = StatusFormat::Time;

    void ReadDisplayItems();
    void ReadGrid();
    void ReadColors();
    /// 0, 1 or 2 is taken (a missing key reads as 0); any other value keeps the format.
    void ReadStatusFormat();
    /// Writes the format at once, as the status-format commands do.
    static void WriteStatusFormat(StatusFormat format);
};

} // namespace velar
