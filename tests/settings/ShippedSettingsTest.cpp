// The settings files that ship with the program and how a settings folder gets them.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/ColorScheme.h"
#include "settings/ProfileFile.h"
#include "settings/ShippedSettings.h"
#include "settings/ViewSettings.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// A data folder of its own, so the test says what is copied whatever the program ships.
struct ShippedFolder {
    // The member dir is constructed before this body runs, although it is declared below, so the
    // files can be written into it here.
    ShippedFolder()
    {
        WriteText(dir / "Options.ini", "[__SOUND_GENERAL_OPTIONS]\nSAVE UNDO REDO INFOMATION=1\n");
        WriteText(dir / "Display.ini", "[__SOUND_UPDATE_SECTION]\nWave Form=1,2,3,\n");
    }
    static void WriteText(const std::string& path, const std::string& text)
    {
        WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    TempDir dir;
};

TEST(ShippedSettings, EachFileTheFolderLacksIsCopiedAndNoneItHasIsTouched)
{
    struct Case {
        std::vector<std::string> own; // files the settings folder already has
        std::vector<std::string> copied;
    };
    // These are all four combinations of two files being there or not. The copied names are
    // expected in a fixed order, Options.ini before Display.ini.
    const Case cases[] = {
        {{}, {"Options.ini", "Display.ini"}},
        {{"Options.ini"}, {"Display.ini"}},
        {{"Display.ini"}, {"Options.ini"}},
        {{"Options.ini", "Display.ini"}, {}},
    };
    ShippedFolder shipped;
    for (const Case& c : cases) {
        SettingsHome home;
        // The text differs from the shipped one, so a file that was overwritten would show in the
        // comparison below.
        for (const std::string& name : c.own) ShippedFolder::WriteText(home.File(name), "; the user's own " + name + "\n");
        EXPECT_EQ(InstallShippedSettings(shipped.dir.Path()), c.copied);
        for (const std::string& name : c.own) EXPECT_EQ(ReadText(home.File(name)), "; the user's own " + name + "\n");
        for (const std::string& name : c.copied) EXPECT_EQ(ReadText(home.File(name)), ReadText(shipped.dir / name));
        // The user's files and the copied ones add up to two in every case, so a temporary file
        // left behind would make three.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Dir().Path()), {}), 2) << "no temporary files stay";
    }
}

TEST(ShippedSettings, ANewSettingsFolderIsMadeAndAFailedCopyIsShown)
{
    ShippedFolder shipped;
    SettingsHome home;
    // Neither "a" nor "b" exists yet. The variable is set after home is made, so that it replaces
    // the folder home stands for.
    const std::string nested = home.File("a/b");
    setenv("VELAR_STUDIO_HOME", nested.c_str(), 1);
    EXPECT_EQ(InstallShippedSettings(shipped.dir.Path()).size(), 2u);
    // The key must be spelt just as ShippedFolder writes it, since a name that does not match
    // would read as 0.
    EXPECT_EQ(SettingsFile("Options.ini").ReadInt("__SOUND_GENERAL_OPTIONS", "SAVE UNDO REDO INFOMATION"), 1);

    // A plain file in place of the parent folder makes both copies fail. Nothing is listed as
    // copied, and each file gets its own message, Options.ini first.
    ShippedFolder::WriteText(home.File("plain-file"), "x");
    setenv("VELAR_STUDIO_HOME", home.File("plain-file/sub").c_str(), 1);
    MessageRecorder shown;
    EXPECT_TRUE(InstallShippedSettings(shipped.dir.Path()).empty());
    ASSERT_EQ(shown.messages.size(), 2u);
    EXPECT_NE(shown.messages[0].find("plain-file/sub/Options.ini"), std::string::npos) << shown.messages[0];
}

TEST(ShippedSettings, TheProgramShipsSwitchesThatKeepTheUsersWork)
{
    // This reads the program's real data folder, not the made-up one the tests above use, so it
    // fails when a shipped file changes in a way that matters here.
    const ProfileFile options(DataFolder() + "/Options.ini");
    ASSERT_TRUE(options.Exists()) << options.Path();
    // A missing key reads as 0, so expecting 1 also catches a switch that was renamed or dropped
    // from the file.
    for (const char* key : {"SAVE UNDO REDO INFOMATION", "마커 저장", "PLAY SCROLLING", "DISPLAY SAMPLE DATA"})
        EXPECT_EQ(options.ReadInt("__SOUND_GENERAL_OPTIONS", key), 1) << key;
    // The display file names one element per colour slot, in slot order, for both schemes.
    const ProfileFile display(DataFolder() + "/Display.ini");
    const std::vector<std::string> slots(CColorScheme::SlotNames().begin(), CColorScheme::SlotNames().end());
    EXPECT_EQ(CColorScheme::ElementNames(display, kCurrentSchemeSection), slots);
    EXPECT_EQ(CColorScheme::ElementNames(display, kDefaultSchemeSection), slots);
    CColorScheme shippedDefault;
    // A fresh scheme already equals CColorScheme(), so the comparison below means something only
    // because the names check above has shown that the section fills the slots.
    shippedDefault.Read(display, kDefaultSchemeSection);
    EXPECT_EQ(shippedDefault, CColorScheme()) << "the default scheme is the view's own colours";
}

TEST(ShippedSettings, AFirstWriteOfTheDisplayFileKeepsTheShippedSchemes)
{
    SettingsHome home;
    ASSERT_FALSE(SettingsFile("Display.ini").Exists());
    EXPECT_EQ(DisplayProfile().Path(), DataFolder() + "/Display.ini") << "until there is one, the views read the shipped file";
    // The user's file must start as a copy of the shipped one. If it held only this key,
    // DisplayProfile would switch to it and the sixteen names of the default scheme would be gone.
    ASSERT_TRUE(DisplayProfileForWriting().WriteInt(kCenterLine.section, kCenterLine.key, 0));
    EXPECT_EQ(DisplayProfile().Path(), home.File("Display.ini"));
    EXPECT_EQ(CColorScheme::ElementNames(DisplayProfile(), kDefaultSchemeSection).size(), 16u);
    EXPECT_EQ(DisplayProfile().ReadInt(kCenterLine.section, kCenterLine.key), 0);
}

} // namespace
} // namespace velar::test
