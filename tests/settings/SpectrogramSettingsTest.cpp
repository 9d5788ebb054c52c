// The spectrogram's keys of Display.ini: what ships is what a missing key reads as, values the
// page cannot offer read as the fallback, the view's switch is written apart from the page's
// keys, and the section is never taken for a colour preset.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/DisplayOptions.h"
#include "settings/SpectrogramSettings.h"
#include "settings/ViewSettings.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

TEST(SpectrogramSettings, TheShippedSectionHoldsTheFallbacks)
{
    SettingsHome home; // no Display.ini of its own: the shipped one is read
    const ProfileFile shipped = DisplayProfile();
    ASSERT_TRUE(shipped.Exists()) << shipped.Path();
    // The key's presence is asserted apart from its value, because a value equal to the fallback
    // would not by itself show that the file holds the key.
    for (const IntSetting* key : {&kShowSpectrogram, &kSpectrogramWindowSize, &kSpectrogramWindowType, &kSpectrogramRange,
                                  &kSpectrogramGain, &kSpectrogramLogScale}) {
        ASSERT_TRUE(shipped.HasKey(key->section, key->key)) << key->key;
        EXPECT_EQ(shipped.ReadInt(key->section, key->key), key->fallback) << key->key;
    }
    // Comparing with a default-built object also ties the struct's own initial values to what the
    // shipped file gives.
    EXPECT_EQ(SpectrogramSettings::Read(), SpectrogramSettings{});
}

// Each row stores one key as raw text, reads the whole settings back and compares the one field
// the row points at.
TEST(SpectrogramSettings, ValuesThePageCannotOfferReadAsTheFallback)
{
    struct Case {
        const IntSetting* key;
        const char* text;
        int SpectrogramSettings::*field;
        int expected;
    };
    // Rejected values give the fallback, not the nearest limit: a range of 151 reads as 100, not
    // 150, and a gain of 31 as 0, not 30. 128 and 16384 are powers of two and still fall back, so
    // the window size is bounded as well.
    const Case cases[] = {
        {&kSpectrogramWindowSize, "4096", &SpectrogramSettings::windowSize, 4096},
        {&kSpectrogramWindowSize, "3000", &SpectrogramSettings::windowSize, 2048}, // no power of two
        {&kSpectrogramWindowSize, "128", &SpectrogramSettings::windowSize, 2048},
        {&kSpectrogramWindowSize, "16384", &SpectrogramSettings::windowSize, 2048},
        {&kSpectrogramWindowType, "1", &SpectrogramSettings::windowType, 1},
        {&kSpectrogramWindowType, "2", &SpectrogramSettings::windowType, 0},
        {&kSpectrogramRange, "150", &SpectrogramSettings::range, 150},
        {&kSpectrogramRange, "151", &SpectrogramSettings::range, 100},
        {&kSpectrogramRange, "abc", &SpectrogramSettings::range, 100}, // reads as 0
        {&kSpectrogramGain, "-30", &SpectrogramSettings::gain, -30},
        {&kSpectrogramGain, "31", &SpectrogramSettings::gain, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key->key << "=" << c.text);
        // A new home for each row keeps the keys of earlier rows out of this one's result.
        SettingsHome home;
        // The text goes straight into the profile, not through WritePage, so the file can hold
        // values such as "abc" that an int field cannot carry.
        ASSERT_TRUE(DisplayProfileForWriting().WriteString(c.key->section, c.key->key, c.text));
        EXPECT_EQ(SpectrogramSettings::Read().*c.field, c.expected);
    }
}

TEST(SpectrogramSettings, ThePageAndTheSwitchWriteTheirOwnKeys)
{
    SettingsHome home;
    SpectrogramSettings page;
    // Window size, type, range and gain all differ from their fallbacks (2048, 0, 100, 0), so a
    // key that was not written shows up in the comparison below.
    page.windowSize = 512;
    page.windowType = 1;
    page.range = 70;
    page.gain = -12;
    page.logScale = true;
    // The switch goes first: page.show is still false, so a WritePage that stored it too would
    // turn the switch off again and fail the check on read.show.
    ASSERT_TRUE(SpectrogramSettings::WriteShow(true));
    ASSERT_TRUE(page.WritePage());
    SpectrogramSettings read = SpectrogramSettings::Read();
    EXPECT_TRUE(read.show) << "the page leaves the switch alone";
    // Levels the one field meant to differ, so that the equality covers the page's fields alone.
    read.show = false;
    EXPECT_EQ(read, page);
    ASSERT_TRUE(SpectrogramSettings::WriteShow(false));
    EXPECT_FALSE(SpectrogramSettings::Read().show);
    EXPECT_EQ(SpectrogramSettings::Read().windowSize, 512) << "the switch leaves the page alone";

    // The options are opened only now, after the section's keys have been written in this home.
    CDisplayOptions options;
    options.Open();
    const auto& presets = options.PresetEntries();
    EXPECT_EQ(std::count(presets.begin(), presets.end(), kSpectrogramSection), 0) << "no colour preset";
    for (const std::string& name : options.ElementNames()) EXPECT_NE(name, kShowSpectrogram.key);
}

} // namespace
} // namespace velar::test
