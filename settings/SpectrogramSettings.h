#pragma once
#include "settings/ProfileFile.h"

namespace velar {

/// Display.ini "__SOUND_SPECTROGRAM" (a program section: its name holds "__SOUND_", so it is
/// no colour preset). "SHOW SPECTROGRAM" is the view a new window opens with: the last one
/// chosen with View > Spectrogram; the others are the Spectrogram page of the preferences.
inline constexpr const char* kSpectrogramSection = "__SOUND_SPECTROGRAM";
inline constexpr IntSetting kShowSpectrogram{"Display.ini", kSpectrogramSection, "SHOW SPECTROGRAM", 0};
inline constexpr IntSetting kSpectrogramWindowSize{"Display.ini", kSpectrogramSection, "WINDOW SIZE", 2048};
inline constexpr IntSetting kSpectrogramWindowType{"Display.ini", kSpectrogramSection, "WINDOW TYPE", 0};
inline constexpr IntSetting kSpectrogramRange{"Display.ini", kSpectrogramSection, "RANGE", 100};
inline constexpr IntSetting kSpectrogramGain{"Display.ini", kSpectrogramSection, "GAIN", 0};
inline constexpr IntSetting kSpectrogramLogScale{"Display.ini", kSpectrogramSection, "FREQUENCY SCALE", 0};

/// Options.ini "__SOUND_SPECTRUM": what the Spectrum window was last left with.
inline constexpr IntSetting kSpectrumWindowSize{"Options.ini", "__SOUND_SPECTRUM", "WINDOW SIZE", 4096};
inline constexpr IntSetting kSpectrumWindowType{"Options.ini", "__SOUND_SPECTRUM", "WINDOW TYPE", 0};
inline constexpr IntSetting kSpectrumLogAxis{"Options.ini", "__SOUND_SPECTRUM", "LOG AXIS", 1};

/// What the spectrogram view reads, held to the ranges the page offers; a missing key or a
/// value outside them reads as the key's fallback.
struct SpectrogramSettings {
    static constexpr int kLeastRange = 20, kMostRange = 150; ///< dB shown below the top
    static constexpr int kLeastGain = -30, kMostGain = 30;   ///< dB added to every level

    bool show = false;
    int windowSize = 2048; ///< a power of two, 256 … 8192
    int windowType = 0;    ///< 0 Hann, 1 Blackman-Harris
    int range = 100;
    int gain = 0;
    bool logScale = false; ///< frequencies on a logarithmic axis

    bool operator==(const SpectrogramSettings&) const = default;

    /// From the display file the views read (the shipped copy until the user has one).
    static SpectrogramSettings Read();
    /// The page's keys (not "SHOW SPECTROGRAM") to the settings folder's Display.ini.
    bool WritePage() const;
    /// "SHOW SPECTROGRAM" alone, as View > Spectrogram writes it.
    static bool WriteShow(bool show);
};

} // namespace velar
