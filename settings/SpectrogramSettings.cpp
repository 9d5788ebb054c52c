/*
 * Reads the spectrogram keys from the display file, putting the key's fallback in place of each
 * unusable value, and writes them back in two separate ways: the page's keys together, the show
 * switch alone.
 */
#include "settings/SpectrogramSettings.h"

#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "settings/ViewSettings.h"

namespace velar {
namespace {

// Both bounds are allowed. A value outside them is not clamped: a RANGE of 200 gives the fallback
// 100, not 150.
int ReadHeld(const ProfileFile& file, const IntSetting& key, int lo, int hi)
{
    // ReadInt gives 0 for a missing key, which may lie within the bounds, so presence is tested
    // first.
    if (!file.HasKey(key.section, key.key)) return key.fallback;
    const int v = file.ReadInt(key.section, key.key);
    return v >= lo && v <= hi ? v : key.fallback;
}

} // namespace

SpectrogramSettings SpectrogramSettings::Read()
{
    const ProfileFile file = DisplayProfile();
    SpectrogramSettings s;
    s.show = ReadHeld(file, kShowSpectrogram, 0, 1) != 0;
    s.windowSize = ReadHeld(file, kSpectrogramWindowSize, 256, 8192);
    // The bounds alone let 3000 through; having several bits set, it becomes 2048.
    if (!std::has_single_bit(static_cast<unsigned>(s.windowSize))) s.windowSize = kSpectrogramWindowSize.fallback;
    s.windowType = ReadHeld(file, kSpectrogramWindowType, 0, 1);
    s.range = ReadHeld(file, kSpectrogramRange, kLeastRange, kMostRange);
    s.gain = ReadHeld(file, kSpectrogramGain, kLeastGain, kMostGain);
    s.logScale = ReadHeld(file, kSpectrogramLogScale, 0, 1) != 0;
    return s;
}

bool SpectrogramSettings::WritePage() const
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        {kSpectrogramWindowSize.key, std::to_string(windowSize)},
        {kSpectrogramWindowType.key, std::to_string(windowType)},
        {kSpectrogramRange.key, std::to_string(range)},
        {kSpectrogramGain.key, std::to_string(gain)},
        {kSpectrogramLogScale.key, logScale ? "1" : "0"},
    };
    // One write for all five keys; the section's stored show switch stays as it is.
    return DisplayProfileForWriting().WriteStrings(kSpectrogramSection, entries);
}

bool SpectrogramSettings::WriteShow(bool show) { return DisplayProfileForWriting().WriteInt(kSpectrogramSection, kShowSpectrogram.key, show ? 1 : 0); }

} // namespace velar
