#pragma once
#include "settings/ProfileFile.h"

namespace velar {

/// Options.ini "__SOUND_GENERAL_OPTIONS": the nine switches of every document, 0 off, any
/// other value on; the preferences' General page writes 0 or 1. A missing key reads as 0.
inline constexpr IntSetting kDisplaySampleData{"Options.ini", "__SOUND_GENERAL_OPTIONS", "DISPLAY SAMPLE DATA", 0};
inline constexpr IntSetting kDisplaySeeker{"Options.ini", "__SOUND_GENERAL_OPTIONS", "DISPLAY SEEKER", 0};
inline constexpr IntSetting kOpenAndPlay{"Options.ini", "__SOUND_GENERAL_OPTIONS", "OPEN AND PLAY", 0};
inline constexpr IntSetting kOpenAndMaximize{"Options.ini", "__SOUND_GENERAL_OPTIONS", "OPEN AND MAXIMIZE", 0};
inline constexpr IntSetting kOpenAndFullTimeZoom{"Options.ini", "__SOUND_GENERAL_OPTIONS", "OPEN AND FULL TIME ZOOM", 0};
inline constexpr IntSetting kApplyAutoSkipMode{"Options.ini", "__SOUND_GENERAL_OPTIONS", "APPLY AUTO SKIP MODE", 0};
inline constexpr IntSetting kKeepUndoSteps{"Options.ini", "__SOUND_GENERAL_OPTIONS", "SAVE UNDO REDO INFOMATION", 0};
inline constexpr IntSetting kPlayScrolling{"Options.ini", "__SOUND_GENERAL_OPTIONS", "PLAY SCROLLING", 0};
inline constexpr IntSetting kSaveMarkers{"Options.ini", "__SOUND_GENERAL_OPTIONS", "마커 저장", 0};

/// The behaviour switches of one document. The values before the first read only matter
/// while nothing has been read; reading replaces all nine.
struct CDocumentSwitches {
    int displaySampleData = 1; ///< the view shows the sample values under the mouse
    int displaySeeker = 0;     ///< tracking lines follow the mouse in the rulers
    int openAndPlay = 0;       ///< play the sound right after opening it
    int openAndMaximize = 0;   ///< maximize the child window after opening
    int openAndFullTimeZoom = 0; ///< the view starts with one frame per pixel
    int applyAutoSkipMode = 1; ///< kept; nothing acts on it
    int keepUndoSteps = 1;     ///< editing records undo steps
    int playScrolling = 1;     ///< the view follows playback
    int saveMarkers = 0;       ///< WAV saves write the marker chunks

    /// Reads the nine keys from Options.ini in the settings folder.
    void Read();
};

} // namespace velar
