#pragma once
#include "settings/ProfileFile.h"

namespace velar {

class CWaveDeck;

/// Options.ini "__SOUND_WAVE_OPTIONS", written by the preferences' Wave page. Device numbers:
/// −2 none, −1 the default device, 0, 1, … a listed one; sizes in frames per buffer.
/// A missing key means the engine's default (the default device, 1024 frames).
inline constexpr IntSetting kPlaybackDeviceId{"Options.ini", "__SOUND_WAVE_OPTIONS", "PLAYBACK DEVICE ID", -1};
inline constexpr IntSetting kPlaybackBufferSize{"Options.ini", "__SOUND_WAVE_OPTIONS", "PLAYBACK BUFFER SIZE", 1024};
inline constexpr IntSetting kRecordDeviceId{"Options.ini", "__SOUND_WAVE_OPTIONS", "RECORD DEVICE ID", -1};
inline constexpr IntSetting kRecordBufferSize{"Options.ini", "__SOUND_WAVE_OPTIONS", "RECORD BUFFER SIZE", 1024};

/// The ranges a document accepts; other values (the page writes −3 for "no selection")
/// leave the sound's current setting.
inline constexpr int kMinDeviceId = -2;
inline constexpr int kMaxDeviceId = 256;
inline constexpr int kMinBufferFrames = 128;
inline constexpr int kMaxBufferFrames = 32767;

/// What a document takes from a device key: the stored number when it lies in −2 … 256
/// (a missing key: the key's fallback), else current.
int ReadDeviceSetting(const IntSetting& key, int current);
/// The same for a buffer size key, whose accepted range is 128 … 32767 frames.
int ReadBufferSetting(const IntSetting& key, int current);

/// Gives a document's main sound the four device settings, as the document does when it
/// is created and whenever the preferences are accepted.
void ApplyDeviceSettings(CWaveDeck& deck);

} // namespace velar
