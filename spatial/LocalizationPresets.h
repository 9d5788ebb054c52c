#pragma once
#include <array>
#include <string>
#include <vector>

#include "spatial/PresetStore.h"

namespace velar {

/// "Systemsound.ini": the system-defined dialog's start and end balls.
inline constexpr PresetFileFormat kSystemPresetFormat{"Systemsound.ini", "System Defined Localization Preset", " \"",
                                                      "\"Delete the preset?"};
/// "Usersound.ini": the user-defined dialog's path of points.
inline constexpr PresetFileFormat kUserPresetFormat{"Usersound.ini", "User Defined Localization Preset", "\"",
                                                    "\"Will you delete the preset?"};

inline constexpr const char* kPresetPointsKey = "Points";
inline constexpr const char* kPresetPointCountKey = "point Count";

/// Reads an integer of at most width characters at pos after blanks, as "%4d" scans it, and
/// moves pos past it; false (value and pos unchanged) when no digits stand there.
bool ScanWidthInt(const std::string& text, size_t& pos, size_t width, int& value);

/// A system preset: the start (or, in fixed mode, the picked) ball and the end ball (0 for
/// none), each left-justified in 4 characters ("6   4   ").
PresetValues SystemPresetValues(int startBall, int endBall);
/// The two numbers of a system preset's "Points"; a number that cannot be read is 0.
void ParseSystemPoints(const std::string& points, int& startBall, int& endBall);

/// One point of a user path, in the user scene's integer units.
using PresetPoint = std::array<int, 3>;
/// A user preset: "point Count" right-justified in 3 characters, then "Points" with each
/// point's x, y and z left-justified in 4 characters (12 per point).
PresetValues UserPresetValues(const std::vector<PresetPoint>& points);
/// The points of a user preset: as many as the count says, but no more than the value holds
/// (a point is present when its 12 characters give three numbers); the count is read whole.
std::vector<PresetPoint> ParseUserPoints(const std::string& count, const std::string& points);

} // namespace velar
