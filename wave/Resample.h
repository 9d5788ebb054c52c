#pragma once
#include <string>

namespace velar {

class CWaveBuffer;

/// Changes a sound's rate to newRate frames per second keeping its duration and pitch (the
/// opposite of SetSampleRate, which relabels): libsoxr at its high quality, the one sox's rate
/// effect uses by default, without dither. Markers move to their new frames, region lengths
/// scale. False, with the sound as it was and the reason in error, when the memory is refused
/// or the rate cannot be reached.
bool ResampleSound(CWaveBuffer& sound, int newRate, std::string& error);

} // namespace velar
