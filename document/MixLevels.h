#pragma once
#include <string>
#include <vector>

namespace velar {

/// The levels of the Mix and Crossfade dialogs, which need no window: a slider position
/// becomes a level in dB, the dB a linear gain (10^(dB × 0.05)), and the gain is shown as a
/// percentage; what goes to the sound is that percentage × 0.01. The bottom of each scale
/// is silence (gain 0, "-Inf.").
struct MixLevelScale {
    int maxPos;      ///< sliders run 0 … maxPos, top to bottom
    int startPos;    ///< where both dialogs' sliders start
    double topDb;    ///< dB at position 0; each step down is −0.1 dB
    const char* text;       ///< value text: dB, then the percentage
    const char* silentText; ///< value text at the bottom

    /// dB of a position: topDb − 0.1 × pos.
    double Db(int pos) const;
    /// Percentage of a position (gain × 100); 0 at the bottom.
    double Percent(int pos) const;
    /// The gain handed to the sound: Percent × 0.01.
    double Gain(int pos) const { return Percent(pos) * 0.01; }
    /// The value text of a position.
    std::string Text(int pos) const;
    /// The position of a level in dB, rounded to the nearest step and held to the scale.
    int PosOfDb(double db) const;
};

/// "Mix...": +15 dB at the top to −80 dB at the bottom (0 … 950), starting at 0 dB (150).
extern const MixLevelScale kMixScale;
/// "Crosfade Mix...": 0 dB at the top to −30 dB at the bottom (0 … 300), starting at 0.
extern const MixLevelScale kCrossfadeScale;

/// A preset of the Mix dialog: slider positions of the clipboard and the destination.
struct MixPreset {
    const char* name;
    int clipPos;
    int destPos;
};
/// A preset of the Crossfade dialog: start and end positions of either.
struct CrossfadePreset {
    const char* name;
    int clipStartPos, clipEndPos;
    int destStartPos, destEndPos;
};
/// The presets as the lists show them (sorted by name).
const std::vector<MixPreset>& MixPresets();
const std::vector<CrossfadePreset>& CrossfadePresets();

/// The Paste Replicate dialog's count: 1 … 20, starting at 1.
inline constexpr int kReplicateMin = 1;
inline constexpr int kReplicateMax = 20;

/// The region a mix or crossfade works on: from the selection start for its length, or from
/// the cursor for the clipboard wave's length when there is no selection. Frames.
struct MixRegion {
    int start = 0;
    int length = 0;    ///< frames; 0 (no selection) stands for the clipboard wave's length
    int clipFrames = 0;

    /// The range texts of the dialogs: the clipboard's "Start Sample : 0" and "End Sample : %d"
    /// (its last frame); the destination's selection start and end, or without a selection the
    /// cursor and the last frame the clipboard wave would cover.
    std::string ClipStartText() const;
    std::string ClipEndText() const;
    std::string DestStartText() const;
    std::string DestEndText() const;
};
MixRegion MixRegionOf(int selStart, int selEnd, int cursor, int clipFrames);

} // namespace velar
