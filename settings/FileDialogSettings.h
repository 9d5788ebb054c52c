#pragma once
#include "settings/ProfileFile.h"

namespace velar {

/// Options.ini "__SOUND_OPTIONS" "Auto Play": the open dialog's "Autoplay(&A)" box, 0 or 1,
/// read when the dialog opens and written when it closes.
inline constexpr IntSetting kAutoPlay{"Options.ini", "__SOUND_OPTIONS", "Auto Play", 0};
/// Options.ini "__SOUND_USED_FOLDER" "Used Folder": the recent folders of the open and save
/// dialogs, most recent first, each with its trailing separator and followed by ";".
inline constexpr TextSetting kUsedFolder{"Options.ini", "__SOUND_USED_FOLDER", "Used Folder", ""};

} // namespace velar
