/*
 * Converts slider positions to dB, percentages and text on two scales, supplies presets as
 * positions worked out from dB, and settles which frames a mix covers. Positions count downward in
 * tenths of a dB, and Percent and Text treat maxPos as silence instead of following the formula.
 * The presets use the same conversions, so changing a scale moves them too.
 */
#include "document/MixLevels.h"

#include <algorithm>
#include <cmath>

#include "base/TextFormat.h"

namespace velar {

const MixLevelScale kMixScale{950, 150, 15.0, "%2.1fdB ( %3.2f%% )", "-Inf. dB ( 0.00% )"};
const MixLevelScale kCrossfadeScale{300, 0, 0.0, "%2.1fdB\n(%3.2f%%)", "-Inf. dB\n(0.00%)"};

double MixLevelScale::Db(int pos) const { return topDb - 0.1 * pos; }

double MixLevelScale::Percent(int pos) const
{
    // On the crossfade scale the formula would still give about 3.16% at position 300 (−30 dB);
    // this test makes the bottom truly silent.
    if (pos >= maxPos) return 0.0;
    // 0.05 is the single-precision constant the levels have always been computed with.
    return std::pow(10.0, Db(pos) * 0.05f) * 100.0;
}

std::string MixLevelScale::Text(int pos) const { return pos >= maxPos ? silentText : Format(text, Db(pos), Percent(pos)); }

int MixLevelScale::PosOfDb(double db) const
{
    // On the mix scale −6 dB gives (15 + 6) × 10 = 210, while +20 dB gives −50 and is held at 0.
    return std::clamp(static_cast<int>(std::lround((topDb - db) * 10.0)), 0, maxPos);
}

const std::vector<MixPreset>& MixPresets()
{
    // 100 stands for 0 dB, 50 for −6 dB.
    static const std::vector<MixPreset> presets = [] {
        const int full = kMixScale.PosOfDb(0.0), half = kMixScale.PosOfDb(-6.0);
        std::vector<MixPreset> p = {{"100 : 100 Mix", full, full}, {"100 : 50 Mix", full, half}, {"50 : 100 Mix", half, full}, {"50 : 50 Mix", half, half}};
        std::sort(p.begin(), p.end(), [](const MixPreset& a, const MixPreset& b) { return std::string(a.name) < b.name; });
        return p;
    }();
    return presets;
}

const std::vector<CrossfadePreset>& CrossfadePresets()
{
    static const std::vector<CrossfadePreset> presets = [] {
        // Silence is taken as maxPos, since it has no finite dB to convert.
        const int full = kCrossfadeScale.PosOfDb(0.0), silent = kCrossfadeScale.maxPos;
        std::vector<CrossfadePreset> p = {{"Reverse Crossfade (100 : 0 / 0 : 100)", full, silent, silent, full},
                                          {"Normal Crossfade (0 : 100 / 100 : 0)", silent, full, full, silent}};
        std::sort(p.begin(), p.end(), [](const CrossfadePreset& a, const CrossfadePreset& b) { return std::string(a.name) < b.name; });
        return p;
    }();
    return presets;
}

MixRegion MixRegionOf(int selStart, int selEnd, int cursor, int clipFrames)
{
    MixRegion r;
    r.clipFrames = clipFrames;
    if (selStart != selEnd) {
        // A selection made backwards works too: 500 to 200 gives start 200 and length 300.
        r.start = std::min(selStart, selEnd);
        r.length = std::abs(selEnd - selStart);
    } else {
        // length stays 0, which DestEndText reads as no selection: cursor 200 with 100 clipboard
        // frames shows 299.
        r.start = cursor;
    }
    return r;
}

std::string MixRegion::ClipStartText() const { return "Start Sample : 0"; }

std::string MixRegion::ClipEndText() const { return Format("End Sample : %d", clipFrames - 1); }

std::string MixRegion::DestStartText() const { return Format("Start Sample : %d", start); }

// A selection shows its end as the status bar does; without one the clipboard wave's last frame.
std::string MixRegion::DestEndText() const { return Format("End Sample : %d", length != 0 ? start + length : start + clipFrames - 1); }

} // namespace velar
