/*
 * Loads the view's settings from their stored values. Ruler, centre line and colour settings come
 * from the file DisplayProfile picks; the grid and the status format are read through their own
 * setting objects.
 */
#include "ui/view/ViewSettings.h"

#include <sys/stat.h>

#include "ui/app/DataFolder.h"

namespace velar {

ProfileFile DisplayProfile()
{
    ProfileFile own = SettingsFile("Display.ini");
    struct stat st {};
    // The user's own file wins as a whole as soon as it exists; the two files are not merged key
    // by key.
    if (::stat(own.Path().c_str(), &st) == 0) return own;
    return ProfileFile(DataFolder().toStdString() + "/Display.ini");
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
    colors.Read(DisplayProfile(), kCurrentSchemeSection);
}

void CViewSettings::ReadStatusFormat()
{
    const int value = kStatusFormat.Read();
    // A number outside 0 … 2 is never cast to the enum; statusFormat then keeps the value it had.
    if (value >= 0 && value <= 2) statusFormat = static_cast<StatusFormat>(value);
}

void CViewSettings::WriteStatusFormat(StatusFormat format)
{
    kStatusFormat.Write(static_cast<int>(format));
}

} // namespace velar
