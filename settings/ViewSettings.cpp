/*
 * Loads a view's display items, grid, colours and status format from the settings. Display items
 * and colours go through DisplayProfile, which falls back to the data folder's copy, while the
 * grid and status format are read through their own setting constants. Writers of the display file
 * need DisplayProfileForWriting.
 */
#include "settings/ViewSettings.h"

#include "settings/ShippedSettings.h"

namespace velar {

ProfileFile DisplayProfile()
{
    ProfileFile own = SettingsFile(kCurrentScheme.file);
    // Tested on every call, so a file created in the settings folder takes over at the next read.
    if (own.Exists()) return own;
    return ProfileFile(DataFolder() + "/" + kCurrentScheme.file);
}

ProfileFile DisplayProfileForWriting()
{
    // A first write into a missing file would hide the shipped schemes the views read until then.
    InstallShippedSetting(kCurrentScheme.file);
    return SettingsFile(kCurrentScheme.file);
}

void CViewSettings::ReadDisplayItems()
{
    const ProfileFile file = DisplayProfile();
    auto read = [&file](const IntSetting& s) { return file.ReadInt(s.section, s.key) != 0; };
    horizontalRuler = read(kHorizontalRuler);
    verticalRuler = read(kVerticalRuler);
    centreLine = read(kCenterLine);
}

void CViewSettings::ReadGrid()
{
    grid.widthGrid = kWidthGrid.Read() != 0;
    grid.heightGrid = kHeightGrid.Read() != 0;
    grid.presentLocation = kPresentLocation.Read() != 0;
    grid.type = kGridType.Read();
    grid.location = kGridLocation.Read();
    grid.widthSpacing = kGridWidthSpacing.Read();
    grid.heightSpacing = kGridHeightSpacing.Read();
}

void CViewSettings::ReadColors()
{
    colors.ReadCurrent(DisplayProfile());
}

void CViewSettings::ReadStatusFormat()
{
    const int value = kStatusFormat.Read();
    // The range is checked before the cast, so a stored 7 leaves the current format in place.
    if (value >= 0 && value <= 2) statusFormat = static_cast<StatusFormat>(value);
}

void CViewSettings::WriteStatusFormat(StatusFormat format)
{
    kStatusFormat.Write(static_cast<int>(format));
}

} // namespace velar
