// Colour schemes of Display.ini: values, slot order, whole key lists and the fall-backs.
#include <gtest/gtest.h>

#include "base/TextFormat.h"
#include "settings/ColorScheme.h"
#include "settings/ProfileFile.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())); }

TEST(ColorScheme, ValuesReadAndWriteAsTheSchemeFileStoresThem)
{
    struct Case {
        const char* text;
        SlotColor color;
    };
    // Out-of-range components keep only their low eight bits: 300 becomes 300 - 256 = 44, -1
    // becomes 255 and 256 becomes 0. A component the text leaves out reads as 0, so "7,8" ends in
    // 0 and empty text is all zeros. Blanks and a missing last comma do not matter when reading,
    // while Text puts the comma after each component.
    for (const Case c : {Case{"255,0,128,", {255, 0, 128}}, Case{"300,0,0,", {44, 0, 0}}, Case{" 12, 34 ,56,", {12, 34, 56}},
                         Case{"1,2,3", {1, 2, 3}}, Case{"7,8", {7, 8, 0}}, Case{"", {0, 0, 0}}, Case{"-1,256,0,", {255, 0, 0}}}) {
        EXPECT_EQ(CColorScheme::Parse(c.text), c.color) << c.text;
    }
    EXPECT_EQ(CColorScheme::Text({255, 0, 128}), "255,0,128,");
}

TEST(ColorScheme, TakesTheKeysOfASectionInFileOrderAsSlots)
{
    TempDir dir;
    const std::string path = dir / "Display.ini";
    // The line "=9,9,9," has no name and takes no slot, so Grid lands in slot 2 and the count is
    // 3, not 4. X belongs to another section and must not be counted either.
    WriteText(path, "[__SOUND_UPDATE_SECTION]\nWave=1,2,3,\nBack=4,5,6,\n=9,9,9,\nGrid=7,8,9,\n[Other]\nX=1,1,1,\n");
    CColorScheme scheme;
    EXPECT_EQ(scheme.Read(ProfileFile(path), kCurrentSchemeSection), 3);
    EXPECT_EQ(scheme[0], (SlotColor{1, 2, 3}));
    EXPECT_EQ(scheme[1], (SlotColor{4, 5, 6}));
    EXPECT_EQ(scheme[2], (SlotColor{7, 8, 9}));
    EXPECT_EQ(scheme[4], CColorScheme()[4]) << "slots the section does not reach keep their colours";
    EXPECT_EQ(CColorScheme::ElementNames(ProfileFile(path), kCurrentSchemeSection), (std::vector<std::string>{"Wave", "Back", "Grid"}));
    // A section the file does not have gives a count of 0 and no change to the colours.
    CColorScheme untouched;
    EXPECT_EQ(untouched.Read(ProfileFile(path), kDefaultSchemeSection), 0);
    EXPECT_EQ(untouched, CColorScheme());
}

TEST(ColorScheme, EverySlotIsReadHoweverLongTheNames)
{
    TempDir dir;
    const std::string path = dir / "Display.ini";
    // Seventeen names of 19 letters: far more than 255 bytes of names; sixteen are slots.
    std::string text = "[__SOUND_UPDATE_SECTION]\n";
    // The red value is the line's own index, so slot n must hold n. The seventeenth line, with red
    // 16, has no slot and must be left out of both the count and the names.
    for (int i = 0; i < 17; ++i) text += std::string(17, static_cast<char>('a' + i)) + Format("%02d", i) + "=" + std::to_string(i) + ",0,0,\n";
    WriteText(path, text);
    CColorScheme scheme;
    EXPECT_EQ(scheme.Read(ProfileFile(path), kCurrentSchemeSection), 16);
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(scheme[slot].r, slot);
    EXPECT_EQ(CColorScheme::ElementNames(ProfileFile(path), kCurrentSchemeSection).size(), 16u);
}

TEST(ColorScheme, AnEmptyCurrentSchemeFallsBackToTheDefaultColours)
{
    TempDir dir;
    const std::string path = dir / "Display.ini";
    struct Case {
        const char* file;
        SlotColor slot0;
        std::vector<std::string> names;
    };
    const std::vector<std::string> own(CColorScheme::SlotNames().begin(), CColorScheme::SlotNames().end());
    // The order tried is the current section, then the default section, then the built-in colours
    // and names. A current section with a header but no keys counts the same as one that is
    // absent.
    const Case cases[] = {
        {"[__SOUND_UPDATE_SECTION]\nA=1,1,1,\n[__SOUND_DEFAULT_SECTION]\nB=2,2,2,\n", {1, 1, 1}, {"A"}},
        {"[__SOUND_UPDATE_SECTION]\n[__SOUND_DEFAULT_SECTION]\nB=2,2,2,\n", {2, 2, 2}, {"B"}},
        {"[__SOUND_DEFAULT_SECTION]\nB=2,2,2,\n", {2, 2, 2}, {"B"}},
        {"[__SOUND_UPDATE_SECTION]\n", CColorScheme()[0], own},
        {"", CColorScheme()[0], own},
    };
    for (const Case& c : cases) {
        WriteText(path, c.file);
        CColorScheme scheme;
        scheme[0] = {9, 9, 9}; // what a view showed before
        scheme.ReadCurrent(ProfileFile(path));
        EXPECT_EQ(scheme[0], c.slot0) << c.file;
        EXPECT_EQ(CColorScheme::CurrentElementNames(ProfileFile(path)), c.names) << c.file;
    }
}

TEST(ColorScheme, WritingReplacesTheNamedKeysInOneGo)
{
    TempDir dir;
    const ProfileFile file(dir / "Display.ini");
    WriteText(file.Path(), "[P]\nA=0,0,0,\nKeep=5,5,5,\n");
    CColorScheme scheme;
    scheme[0] = {1, 2, 3};
    scheme[1] = {4, 5, 6};
    // Names pair with slots by position: A takes slot 0 and B slot 1. A is rewritten where it
    // stands, Keep is not named and stays, and B, new to the section, goes to its end.
    ASSERT_TRUE(scheme.Write(file, "P", {"A", "B"}));
    EXPECT_EQ(ReadText(file.Path()), "[P]\nA=1,2,3,\nKeep=5,5,5,\nB=4,5,6,\n");
    // A whole scheme puts its keys in slot order, in the section's old place.
    WriteText(file.Path(), "[P]\nB=0,0,0,\nOld=9,9,9,\nA=0,0,0,\n\n[Q]\nX=1,1,1,\n");
    // With the last argument true the list becomes the section's whole content, so Old disappears
    // and A comes before B, while the blank line and [Q] after it stay.
    ASSERT_TRUE(scheme.Write(file, "P", {"A", "B"}, true));
    EXPECT_EQ(ReadText(file.Path()), "[P]\nA=1,2,3,\nB=4,5,6,\n\n[Q]\nX=1,1,1,\n");
    CColorScheme back;
    EXPECT_EQ(back.Read(file, "P"), 2);
    EXPECT_EQ(back[0], scheme[0]);
}

} // namespace
} // namespace velar::test
