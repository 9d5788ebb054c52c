// The levels of the Mix and Crossfade dialogs: positions, dB, gains and their texts, the
// presets in the order the lists show them, and the range texts of the region.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/MixLevels.h"

namespace velar::test {
namespace {

TEST(MixLevels, PositionsGiveDecibelsGainsAndTexts)
{
    struct Case {
        const MixLevelScale* scale;
        int pos;
        const char* text;
        double gain;
    };
    // Both scales step by 0.1 dB. The mix scale has 0 dB at position 150, so 210 gives (150 - 210)
    // / 10 = -6.0 dB; the crossfade scale has it at 0, so 100 gives -10.0 dB.
    for (const Case& c : {Case{&kMixScale, 150, "0.0dB ( 100.00% )", 1.0}, Case{&kMixScale, 0, "15.0dB ( 562.34% )", 5.6234},
                          Case{&kMixScale, 210, "-6.0dB ( 50.12% )", 0.5012}, Case{&kMixScale, 949, "-79.9dB ( 0.01% )", 0.0001},
                          Case{&kMixScale, 950, "-Inf. dB ( 0.00% )", 0.0}, Case{&kCrossfadeScale, 0, "0.0dB\n(100.00%)", 1.0},
                          Case{&kCrossfadeScale, 100, "-10.0dB\n(31.62%)", 0.3162}, Case{&kCrossfadeScale, 300, "-Inf. dB\n(0.00%)", 0.0}}) {
        EXPECT_EQ(c.scale->Text(c.pos), c.text) << c.pos;
        // The tolerance covers gains written to four decimals: 10^(-6 / 20) = 0.50119 stands as
        // 0.5012.
        EXPECT_NEAR(c.scale->Gain(c.pos), c.gain, 0.00005) << c.pos;
        // 10^(dB × 0.05) with the single-precision 0.05.
        if (c.pos < c.scale->maxPos) {
            // The last position is silence with gain 0, which the power formula would not give, so
            // only positions below maxPos are compared with it.
            EXPECT_DOUBLE_EQ(c.scale->Gain(c.pos), std::pow(10.0, c.scale->Db(c.pos) * 0.05f) * 100.0 * 0.01);
        }
    }
    EXPECT_EQ(kMixScale.startPos, 150);
    EXPECT_EQ(kCrossfadeScale.startPos, 0);
}

TEST(MixLevels, PresetsStandSortedWithTheirLevels)
{
    std::vector<std::string> names;
    std::vector<std::vector<int>> positions;
    for (const MixPreset& p : MixPresets()) {
        names.push_back(p.name);
        positions.push_back({p.clipPos, p.destPos});
    }
    // The order is that of the texts, not of the numbers: "100 : 100" precedes "100 : 50" because
    // '1' sorts before '5'.
    EXPECT_EQ(names, (std::vector<std::string>{"100 : 100 Mix", "100 : 50 Mix", "50 : 100 Mix", "50 : 50 Mix"}));
    // Position 150 is 100% and 210 is -6.0 dB, shown as 50.12%, so the "50" of a name is
    // approximate.
    EXPECT_EQ(positions, (std::vector<std::vector<int>>{{150, 150}, {150, 210}, {210, 150}, {210, 210}}));

    names.clear();
    positions.clear();
    for (const CrossfadePreset& p : CrossfadePresets()) {
        names.push_back(p.name);
        positions.push_back({p.clipStartPos, p.clipEndPos, p.destStartPos, p.destEndPos});
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Normal Crossfade (0 : 100 / 100 : 0)", "Reverse Crossfade (100 : 0 / 0 : 100)"}));
    // Position 300 is silence and 0 is full level: the normal crossfade raises the clip from 300
    // to 0 while the destination falls from 0 to 300.
    EXPECT_EQ(positions, (std::vector<std::vector<int>>{{300, 0, 0, 300}, {0, 300, 300, 0}}));
}

TEST(MixLevels, TheRegionStartsAtTheSelectionOrAtTheCursor)
{
    // The selection's ends come in reverse order here, and the cursor at 50 is ignored because the
    // selection is not empty. The destination's end text shows the selection's end, 700, while the
    // clip's shows its last sample, 300 - 1 = 299.
    const MixRegion selected = MixRegionOf(700, 200, 50, 300);
    EXPECT_EQ(selected.start, 200);
    EXPECT_EQ(selected.length, 500);
    EXPECT_EQ(selected.ClipStartText(), "Start Sample : 0");
    EXPECT_EQ(selected.ClipEndText(), "End Sample : 299");
    EXPECT_EQ(selected.DestStartText(), "Start Sample : 200");
    EXPECT_EQ(selected.DestEndText(), "End Sample : 700");
    // With equal ends the cursor gives the start, and the end text follows from the clip's length:
    // 1000 + 300 - 1 = 1299. The region's own length stays 0.
    const MixRegion atCursor = MixRegionOf(90, 90, 1000, 300);
    EXPECT_EQ(atCursor.start, 1000);
    EXPECT_EQ(atCursor.length, 0);
    EXPECT_EQ(atCursor.DestEndText(), "End Sample : 1299");
}

} // namespace
} // namespace velar::test
