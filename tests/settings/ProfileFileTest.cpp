/*
 * Pins down how settings are read from and written to ini files, mostly by writing through a
 * ProfileFile and comparing the file's whole text, so that a stray change to another line shows.
 * Files live in temporary folders, and a ProfileFile may name one that does not exist yet, since
 * the first write makes it. The tests of typed settings go through the settings folder instead,
 * which depends on environment variables shared by the whole process. Failed writes are checked
 * through the messages they show, alone and grouped under one action.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/AtomicFile.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsWriteReport.h"
#include "tests/support/TestSupport.h"

using namespace velar;
using namespace velar::test;

TEST(ProfileFile, IntegerReading)
{
    struct Case {
        const char* text;
        int value;
    };
    // Reading skips leading blanks, takes one sign and stops at the first character that is not a
    // digit, so "12 34" is 12 and "0x10" is 0. Text without digits is 0, and numbers too large
    // either way stop at the ends of int. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int.
    for (const Case c : {Case{"42", 42}, Case{"  -17", -17}, Case{"+8abc", 8}, Case{"12 34", 12}, Case{"", 0}, Case{"abc", 0}, Case{"-", 0},
                         Case{"0x10", 0}, Case{"\t7", 7}, Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}})
        EXPECT_EQ(ProfileInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ProfileFile, MissingThingsReadAsZeroOrTheFallback)
{
    TempDir dir;
    // This file is never created: reading from it must answer like a missing section or key, with
    // 0 or the caller's fallback, and not fail.
    ProfileFile none(dir / "none.ini");
    EXPECT_EQ(none.ReadInt("S", "K"), 0);
    EXPECT_EQ(none.ReadString("S", "K", "dflt"), "dflt");
    WriteBytes(dir / "a.ini", {'[', 'S', ']', '\n', 'K', '=', '5', '\n'});
    ProfileFile a(dir / "a.ini");
    EXPECT_EQ(a.ReadInt("S", "K"), 5);
    EXPECT_EQ(a.ReadInt("S", "other"), 0);
    EXPECT_EQ(a.ReadInt("T", "K"), 0);
    EXPECT_FALSE(a.HasKey("S", "other"));
    EXPECT_TRUE(a.HasKey("S", "K"));
}

TEST(ProfileFile, WritesInPlaceAndKeepsEveryOtherLine)
{
    TempDir dir;
    const std::string path = dir / "Options.ini";
    // The text gathers what an edit could spoil: a comment, CRLF endings, a value with blanks
    // around it, a blank line between sections and names outside ASCII. Each expected text below
    // is this one with a single line changed or added.
    const std::string original = "; kept comment\r\n[__SOUND_OPTIONS]\r\nStatus Format=1\r\nOther = x y \r\n\r\n[마커]\r\n마커 저장=1\r\n";
    ASSERT_TRUE(WriteWholeFile(path, original));
    ProfileFile f(path);
    EXPECT_EQ(f.ReadString("__SOUND_OPTIONS", "Other"), "x y") << "blanks around the value are not part of it";
    EXPECT_EQ(f.ReadInt("마커", "마커 저장"), 1);
    EXPECT_EQ(f.ReadInt("__sound_options", "STATUS FORMAT"), 1) << "names match without regard to ASCII case";

    ASSERT_TRUE(f.WriteInt("__SOUND_OPTIONS", "Status Format", 2));
    EXPECT_EQ(ReadText(path), "; kept comment\r\n[__SOUND_OPTIONS]\r\nStatus Format=2\r\nOther = x y \r\n\r\n[마커]\r\n마커 저장=1\r\n");
    ASSERT_TRUE(f.WriteInt("__SOUND_OPTIONS", "New Key", -3));
    EXPECT_EQ(ReadText(path), "; kept comment\r\n[__SOUND_OPTIONS]\r\nStatus Format=2\r\nOther = x y \r\nNew Key=-3\r\n\r\n[마커]\r\n마커 저장=1\r\n")
        << "a new key joins the end of its section, before the blank separator";
    ASSERT_TRUE(f.WriteString("새 구역", "이름", "값"));
    EXPECT_EQ(f.ReadString("새 구역", "이름"), "값");
    EXPECT_EQ(f.SectionNames(), (std::vector<std::string>{"__SOUND_OPTIONS", "마커", "새 구역"}));
    EXPECT_EQ(f.KeyNames("__SOUND_OPTIONS"), (std::vector<std::string>{"Status Format", "Other", "New Key"}));
}

TEST(ProfileFile, FirstWriteCreatesFolderFileAndSection)
{
    TempDir dir;
    // Neither "deep" nor "er" exists, so the write has to make both folders before the file.
    const std::string path = dir / "deep/er/Display.ini";
    ProfileFile f(path);
    ASSERT_TRUE(f.WriteInt("__SOUND_UPDATE_SECTION", "Color 1", 255));
    EXPECT_EQ(ReadText(path), "[__SOUND_UPDATE_SECTION]\nColor 1=255\n");
    // A new section is set off from the one before it by a blank line, which the first section of
    // a new file does not get.
    ASSERT_TRUE(f.WriteInt("Second", "k", 1));
    EXPECT_EQ(ReadText(path), "[__SOUND_UPDATE_SECTION]\nColor 1=255\n\n[Second]\nk=1\n");
}

TEST(ProfileFile, DeletingKeysAndSections)
{
    TempDir dir;
    ProfileFile f(dir / "Usersound.ini");
    f.WriteString("A", "one", "1");
    f.WriteString("A", "two", "2");
    f.WriteString("B", "three", "3");
    f.WriteString("C", "four", "4");
    ASSERT_TRUE(f.DeleteKey("A", "one"));
    // Deleting a key or a section that is not there counts as success, because the file already is
    // as the caller wants it.
    ASSERT_TRUE(f.DeleteKey("A", "missing"));
    ASSERT_TRUE(f.DeleteSection("B"));
    ASSERT_TRUE(f.DeleteSection("missing"));
    EXPECT_EQ(f.SectionNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(f.KeyNames("A"), std::vector<std::string>{"two"});
    EXPECT_EQ(f.ReadInt("C", "four"), 4);
    EXPECT_EQ(f.ReadString("B", "three", "gone"), "gone");
}

TEST(ProfileFile, KeysAreOnlyFoundInTheirOwnSection)
{
    TempDir dir;
    // The line "top=1" stands before the first header and so belongs to no section, yet a write
    // must keep it. K is in both S and T, so a search that ran past the end of its section would
    // change or return the wrong one.
    ASSERT_TRUE(WriteWholeFile(dir / "x.ini", "top=1\n[S]\nK=2\n[T]\nK=3\n"));
    ProfileFile f(dir / "x.ini");
    EXPECT_EQ(f.ReadInt("S", "K"), 2);
    EXPECT_EQ(f.ReadInt("T", "K"), 3);
    ASSERT_TRUE(f.WriteInt("S", "K", 20));
    EXPECT_EQ(f.ReadInt("T", "K"), 3);
    std::string text;
    ReadWholeFile(dir / "x.ini", text);
    EXPECT_EQ(text, "top=1\n[S]\nK=20\n[T]\nK=3\n");
}

TEST(ProfileFile, SettingsFolderFollowsTheEnvironment)
{
    const char* oldHome = std::getenv("VELAR_STUDIO_HOME");
    // The value is copied because a later setenv or unsetenv may invalidate the pointer getenv
    // gave. After this, oldHome serves only to tell whether the variable was set.
    const std::string saved = oldHome ? oldHome : "";
    setenv("VELAR_STUDIO_HOME", "/tmp/velar-home", 1);
    EXPECT_EQ(SettingsFolder(), "/tmp/velar-home");
    EXPECT_EQ(SettingsFile("Options.ini").Path(), "/tmp/velar-home/Options.ini");
    // Without its own variable the program uses XDG_CONFIG_HOME and adds a "velar-studio" folder
    // to it, while VELAR_STUDIO_HOME is taken as the folder itself.
    unsetenv("VELAR_STUDIO_HOME");
    setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(SettingsFolder(), "/tmp/xdg/velar-studio");
    if (oldHome) setenv("VELAR_STUDIO_HOME", saved.c_str(), 1);

    TempDir dir;
    setenv("VELAR_STUDIO_HOME", dir.Path().c_str(), 1);
    const IntSetting setting{"Options.ini", "__SOUND_OPTIONS", "Status Format", 7};
    // Read gives 0 for a missing key and ReadOr gives the setting's own fallback, 7. Once 2 is
    // stored, ReadOr must return that instead.
    EXPECT_EQ(setting.Read(), 0);
    EXPECT_EQ(setting.ReadOr(), 7);
    ASSERT_TRUE(setting.Write(2));
    EXPECT_EQ(setting.ReadOr(), 2);
    // A variable that was not set before has to be removed, since an empty value is not the same
    // as none.
    if (oldHome)
        setenv("VELAR_STUDIO_HOME", saved.c_str(), 1);
    else
        unsetenv("VELAR_STUDIO_HOME");
}

TEST(ProfileFile, AWriteChangesOnlyItsLineByteForByte)
{
    struct Case {
        const char* name;
        std::string before;
        std::string after; // once "K" of "[S]" is set to 9 and "New" added to it
    };
    const std::string bom = "\xEF\xBB\xBF";
    // Each case gets the same two writes. The new key goes after the section's last line that is
    // not blank, so in the mixed case New comes before the empty line, and with CRLF like K's line
    // although the [S] line ends in LF alone. A last line without an ending gains one so that New
    // can follow it. Only the line of K loses its odd spacing; the line of "other" keeps it.
    const Case cases[] = {
        {"byte-order mark", bom + "[S]\nK=1\n[T]\nX=1\n", bom + "[S]\nK=9\nNew=2\n[T]\nX=1\n"},
        {"byte-order mark, CRLF", bom + "[S]\r\nK=1\r\n", bom + "[S]\r\nK=9\r\nNew=2\r\n"},
        {"mixed endings", "; note\r\n[S]\nK=1\r\n\n[T]\r\nX=1", "; note\r\n[S]\nK=9\r\nNew=2\r\n\n[T]\r\nX=1"},
        {"no final ending", "[S]\nK=1", "[S]\nK=9\nNew=2\n"},
        {"odd spacing kept elsewhere", "[S]\n  K = 1 \n  other =  x  \n", "[S]\nK=9\n  other =  x  \nNew=2\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "Options.ini";
        ASSERT_TRUE(WriteWholeFile(path, c.before));
        const ProfileFile f(path);
        EXPECT_EQ(f.ReadInt("S", "K"), 1) << c.name;
        ASSERT_TRUE(f.WriteInt("S", "K", 9));
        ASSERT_TRUE(f.WriteInt("S", "New", 2));
        EXPECT_EQ(ReadText(path), c.after) << c.name;
        EXPECT_EQ(f.SectionNames().front(), "S") << c.name << ": the mark is not part of the first name";
    }
}

TEST(ProfileFile, ValuesAndNameListsAreReadWhole)
{
    TempDir dir;
    const ProfileFile f(dir / "Options.ini");
    // Longer than any buffer the settings were ever read through (32767 bytes for the folders).
    std::string folders;
    // The loop ends on the length of the text, not on a number of folders, so the value is at
    // least 40000 bytes long.
    for (int i = 0; folders.size() < 40000; ++i) folders += "/home/user/sounds/take " + std::to_string(i) + "/;";
    ASSERT_TRUE(f.WriteString("__SOUND_USED_FOLDER", "Used Folder", folders));
    EXPECT_EQ(f.ReadString("__SOUND_USED_FOLDER", "Used Folder"), folders);
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back("a long element name number " + std::to_string(i));
    // The pairs are kept in a vector because their order matters: KeyNames must return the forty
    // names in the order they were written. Together the names take more than 1100 bytes.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& k : keys) entries.emplace_back(k, "1,2,3,");
    ASSERT_TRUE(f.WriteStrings("Scheme", entries));
    EXPECT_EQ(f.KeyNames("Scheme"), keys);
}

TEST(ProfileFile, AFailedWriteIsShownOnceNamingTheFile)
{
    TempDir dir;
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // user running the test has.
    WriteBytes(dir / "not-a-folder", {'x'});
    const ProfileFile f(dir / "not-a-folder/Options.ini");
    {
        MessageRecorder shown;
        EXPECT_FALSE(f.WriteInt("S", "K", 1));
        ASSERT_EQ(shown.messages.size(), 1u) << "without an action around it, at once";
        EXPECT_NE(shown.messages[0].find(f.Path()), std::string::npos) << shown.messages[0];
    }
    MessageRecorder shown;
    {
        // While this object lives, failed writes are collected and not shown. Two failures on the
        // same file make one entry in Failed, and one message once the block ends. The recorder is
        // declared outside the block so that it is still there to receive it.
        CSettingsWriteReport action;
        EXPECT_FALSE(f.WriteInt("S", "K", 1));
        EXPECT_FALSE(f.WriteString("S", "L", "x"));
        EXPECT_TRUE(shown.messages.empty()) << "the action is not over yet";
        EXPECT_EQ(action.Failed(), std::vector<std::string>{f.Path()});
    }
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_NE(shown.messages[0].find(f.Path()), std::string::npos);
    EXPECT_EQ(ReadText(dir / "not-a-folder"), "x");
}

TEST(ProfileFile, TypedTextSettings)
{
    SettingsHome home;
    const TextSetting setting{"Options.ini", "__SOUND_USED_FOLDER", "Used Folder", "/fallback/;"};
    EXPECT_EQ(setting.Read(), "");
    EXPECT_EQ(setting.ReadOr(), "/fallback/;");
    // An empty value is stored as a key with nothing after the equals sign. Read answers "" both
    // for that and for a missing key, so only ReadOr can tell them apart.
    ASSERT_TRUE(setting.Write(""));
    EXPECT_EQ(setting.ReadOr(), "") << "a present empty value is not missing";
    ASSERT_TRUE(setting.Write("/a/;/b c/;"));
    EXPECT_EQ(setting.Read(), "/a/;/b c/;");
    EXPECT_EQ(ReadText(home.Options()), "[__SOUND_USED_FOLDER]\nUsed Folder=/a/;/b c/;\n");
}
