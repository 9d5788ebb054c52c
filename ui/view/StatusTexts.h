#pragma once
#include <string>

#include "settings/ViewSettings.h"

namespace velar {

class CWaveBuffer;

/// The texts of the status bars: the child frame's zoom and selection panes and the main
/// window's format panes.
namespace StatusTexts {

/// A position in frames by the status format: "%d", the time text of frames ÷ frames per
/// second, or "%.3f" seconds.
std::string Position(long long frames, double framesPerSecond, StatusFormat format);

/// The seconds of a time text "hh:mm:ss.sss" (also "mm:ss.sss" or plain seconds); false
/// when the text is not one.
bool ParseTime(const std::string& text, double& seconds);

/// "Zoom (1 : %d) %.3f%%" of frames ÷ R and R ÷ w × 100; empty when either is not positive.
std::string Zoom(int frames, int range, int waveWidth);

/// "%d,%03d Hz" of a rate.
std::string Rate(int samplesPerSec);
/// "%d-bit".
std::string Bits(int bitsPerSample);
/// "Mono" or "Stereo".
std::string Channels(int channels);
/// "%d,%03d Bytes" up to 1000000 bytes, above that "%d.%03d MB" (millions and thousandths).
std::string DataSize(long long bytes);

} // namespace StatusTexts
} // namespace velar
