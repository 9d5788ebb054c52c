#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "wave/ShortTimeSpectrum.h"

namespace velar {

class CThreadPool;
class CWaveBuffer;

/// The averaged spectrum of a stretch of sound: Welch's method, windows of N frames every N/2
/// frames from the stretch's start for as long as they fit in it, the power of every bin
/// averaged over the windows and the channels. A stretch shorter than N is one window, padded
/// with silence. Levels as CShortTimeSpectrum gives them (a full-scale sine reads 0 dB).
struct AverageSpectrum {
    int rate = 0;
    SpectrumWindow window;
    int64_t windows = 0;       ///< windows averaged, per channel
    std::vector<float> levels; ///< dB of bins 0 … N/2

    int Bins() const { return static_cast<int>(levels.size()); }
    double Frequency(int bin) const { return window.size > 0 ? bin * static_cast<double>(rate) / window.size : 0.0; }
};

/// Frames first … end − 1 of the sound (held to it; equal ends: the whole sound). With a pool
/// the windows are shared among its threads while this one waits, so the sound stays as it is.
AverageSpectrum ComputeAverageSpectrum(const CWaveBuffer& sound, int64_t first, int64_t end, SpectrumWindow window,
                                       CThreadPool* pool = nullptr);

/// A spectrum as text, one line per bin: the frequency in Hz, a tab, the level in dB (three
/// decimals each), a line feed.
std::string SpectrumText(const AverageSpectrum& spectrum);
/// Writes that text to a file, which is replaced only by a complete copy; false with the
/// system's reason when it could not be written.
bool WriteSpectrumText(const std::string& path, const AverageSpectrum& spectrum, std::string& reason);

/// The highest bin between two frequencies (either order), its frequency and level refined by
/// the parabola through it and its neighbours (a tone between two bins is found where it is).
struct SpectrumPeak {
    int bin = -1; ///< −1: no bin in the range
    double frequency = 0.0;
    double level = kSilenceDb;
};
SpectrumPeak FindPeak(const AverageSpectrum& spectrum, double fromHz, double toHz);

} // namespace velar
