/*
 * Looks up a command id in a fixed table of picture names and builds the icon from the program's
 * resources, giving a null icon for ids outside the table, which CCommandSet tests for before it
 * sets one.
 */
#include "ui/app/CommandIcons.h"

#include <map>

#include "ui/app/CommandIds.h"

namespace velar {

QIcon CommandIcon(int id)
{
    // Built on the first call and kept until the program ends. The names carry neither folder nor
    // extension, so a new entry needs an SVG of exactly that name among the icon resources.
    static const std::map<int, const char*> names = {
        {ID_FILE_NEW, "file-new"}, {ID_FILE_OPEN, "file-open"}, {ID_FILE_SAVE, "file-save"},
        {ID_FILE_PROPERTIES, "file-properties"}, {ID_EDIT_UNDO, "edit-undo"}, {ID_EDIT_REDO, "edit-redo"},
        {ID_EDIT_CUT, "edit-cut"}, {ID_EDIT_COPY, "edit-copy"}, {ID_EDIT_PASTE, "edit-paste"},
        {ID_REMOCON_RECORD, "record"}, {ID_REMOCON_PLAY, "play"}, {ID_REMOCON_PLAY_LOOPED, "play-looped"},
        {ID_REMOCON_PLAY_TO_END, "play-to-end"}, {ID_REMOCON_STOP, "stop"}, {ID_REMOCON_PAUSE, "pause"},
        {ID_REMOCON_REWIND, "rewind"}, {ID_REMOCON_FORWARD, "forward"}, {ID_REMOCON_START, "go-start"},
        {ID_REMOCON_END, "go-end"},
        {ID_ZOOM_TIME_IN, "zoom-time-in"}, {ID_ZOOM_TIME_IN_FULL, "zoom-time-in-full"}, {ID_ZOOM_TIME_OUT, "zoom-time-out"},
        {ID_ZOOM_LEVEL_IN, "zoom-level-in"}, {ID_ZOOM_LEVEL_IN_FULL, "zoom-level-in-full"},
        {ID_ZOOM_LEVEL_OUT, "zoom-level-out"}, {ID_ZOOM_SELECTION, "zoom-selection"},
        {ID_ZOOM_USER_DEFINE, "zoom-user"}, {ID_ZOOM_DEFAULT, "zoom-default"},
        {ID_WINDOW_NEW, "window-new"}, {ID_WINDOW_CASCADE, "window-cascade"}, {ID_WINDOW_TILE, "window-tile"},
        {ID_WINDOW_CLOSE, "window-close"}, {ID_WINDOW_NEXT, "window-next"}, {ID_WINDOW_PREVIOUS, "window-previous"},
        {ID_3D_USER_DEFINED, "sound3d-user"}, {ID_3D_SYSTEM_DEFINED, "sound3d-system"},
        {ID_STATUS_FORMAT_SAMPLE, "format-sample"}, {ID_STATUS_FORMAT_TIME, "format-time"},
        {ID_STATUS_FORMAT_SECOND, "format-second"}, {ID_METER_30DB, "meter-30"}, {ID_METER_60DB, "meter-60"},
        {ID_METER_90DB, "meter-90"}, {ID_METER_ABSOLUTE, "meter-absolute"},
    };
    auto it = names.find(id);
    // A default-constructed QIcon is null, so callers can tell a command without a picture by
    // isNull().
    if (it == names.end()) return {};
    // ID_EDIT_CUT, for example, gives ":/icons/edit-cut.svg".
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(it->second)));
}

} // namespace velar
