// Localization presets: the two files' formats byte for byte, hand-written files read back,
// names compared as the file compares them, and files that cannot be used left untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "spatial/LocalizationPresets.h"
#include "tests/support/TestSupport.h"

namespace velar {
namespace {


// Exercises the preset store through real files: each test that needs one works in a temporary
// directory of its own, saves, looks up or deletes presets through CPresetStore, and compares the
// resulting file text in full. The parsers are also given strings directly, so field widths and
// missing numbers can be tested without a file. WriteText plants contents that the store did not
// write, in binary mode so the bytes arrive unchanged.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(PresetFormats, SystemAndUserFilesByteForByte)
{
    test::TempDir dir;
    std::string error;
    const CPresetStore system(dir / kSystemPresetFormat.fileName);
    ASSERT_TRUE(system.Save("Left to right", SystemPresetValues(6, 4), error)) << error;
    ASSERT_TRUE(system.Save("Fixed", SystemPresetValues(13, 0), error)) << error;
    ASSERT_TRUE(system.Save("Wide", SystemPresetValues(12, 26), error)) << error;
    // Each number is padded on the right to four characters, so 13 is followed by two blanks and 6
    // by three. A blank line stands between presets but not after the last.
    EXPECT_EQ(test::ReadText(system.Path()), "[Left to right]\nPoints=6   4   \n\n[Fixed]\nPoints=13  0   \n\n[Wide]\nPoints=12  26  \n");

    const CPresetStore user(dir / kUserPresetFormat.fileName);
    ASSERT_TRUE(user.Save("Two", UserPresetValues({{10, 0, -20}, {0, 5, 34}}), error)) << error;
    // The count is padded on the left to three characters, unlike the points: -20 takes one blank
    // after it, 34 takes two.
    EXPECT_EQ(test::ReadText(user.Path()), "[Two]\npoint Count=  2\nPoints=10  0   -20 0   5   34  \n");

    std::vector<std::string> names;
    ASSERT_TRUE(system.Names(names, error));
    EXPECT_EQ(names, (std::vector<std::string>{"Left to right", "Fixed", "Wide"}));
    // Starting from -1, which no expected result uses, shows that the parser really set both
    // values. The lookup spells the name in other letter case than the file.
    int start = -1, end = -1;
    ParseSystemPoints(system.Read("left TO right", kPresetPointsKey), start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(ParseUserPoints(user.Read("Two", kPresetPointCountKey), user.Read("Two", kPresetPointsKey)),
              (std::vector<PresetPoint>{{10, 0, -20}, {0, 5, 34}}));
}

TEST(PresetFormats, HandWrittenFilesReadAsTheScannerReadsThem)
{
    // A number ends at a blank or after four characters: "12342" gives 1234 and then 2. A number
    // that is absent or cannot be read gives 0, and "x 5" stops at the x, so the 5 is not picked
    // up as the end point.
    struct Case {
        const char* points;
        int start, end;
    } cases[] = {
        {"6   4   ", 6, 4}, {" 6 4", 6, 4},   {"12342", 1234, 2}, {"9", 9, 0},
        {" ", 0, 0},        {"x 5", 0, 0},    {"-3  +7", -3, 7}, {"26\t25", 26, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        int start = -1, end = -1;
        ParseSystemPoints(c.points, start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(PresetFormats, UserPointsAreReadWholeUpToWhatIsPresent)
{
    // 200 points: more than a 2000-character read would ever return.
    std::vector<PresetPoint> many;
    // 200 points of three numbers at four characters each make 2400 characters. From i = 100 on,
    // the middle number (-100) fills its four characters and leaves no blank before the next, so
    // the reader has to split by width as well as by blanks.
    for (int i = 0; i < 200; ++i) many.push_back({i, -i, 2 * i});
    test::TempDir dir;
    const CPresetStore store(dir / "Usersound.ini");
    std::string error;
    ASSERT_TRUE(store.Save("Long", UserPresetValues(many), error)) << error;
    EXPECT_EQ(ParseUserPoints(store.Read("Long", kPresetPointCountKey), store.Read("Long", kPresetPointsKey)), many);

    // Six numbers make two points. The result is the smaller of the count and the complete points
    // present.
    const std::string two = "1   2   3   4   5   6   ";
    EXPECT_EQ(ParseUserPoints("  5", two).size(), 2u) << "the count beyond the points present";
    EXPECT_EQ(ParseUserPoints("1", two).size(), 1u) << "fewer than present";
    EXPECT_EQ(ParseUserPoints("1000", two).size(), 2u) << "a count of four digits is read whole";
    EXPECT_TRUE(ParseUserPoints("0", two).empty());
    EXPECT_EQ(ParseUserPoints("3", two + "7   8").size(), 2u) << "a point of two numbers is not present";
    // The first number takes "-100", and the leftover 0 and the next 0 complete the point, so
    // front() has an element to look at.
    EXPECT_EQ(ParseUserPoints("1", "-1000 0 0").front()[0], -100) << "a fifth character does not fit";
}

TEST(PresetStore, NamesAreComparedAndCheckedAsTheFileReadsThem)
{
    EXPECT_TRUE(CPresetStore::SameName("Left to Right", "LEFT TO RIGHT"));
    // Ignoring letter case must not make different names outside ASCII equal.
    EXPECT_FALSE(CPresetStore::SameName("앞", "뒤"));
    EXPECT_EQ(CPresetStore::CleanName("   around  "), "around");
    EXPECT_EQ(CPresetStore::CleanName("   "), "");
    // NameProblem returns a text for a name that cannot be used and an empty one otherwise. A
    // semicolon is refused only in front: ";comment" fails, "a;b" passes.
    for (const char* bad : {"[x", "a]b", "k=v", ";comment"}) EXPECT_FALSE(CPresetStore::NameProblem(bad).empty()) << bad;
    for (const char* good : {"a;b", "앞에서 뒤로", "x-1"}) EXPECT_TRUE(CPresetStore::NameProblem(good).empty()) << good;

    test::TempDir dir;
    const CPresetStore store(dir / "Systemsound.ini");
    std::string error;
    EXPECT_FALSE(store.Save("a=b", SystemPresetValues(1, 2), error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(store.Save("Around", SystemPresetValues(1, 2), error));
    ASSERT_TRUE(store.Save("AROUND", SystemPresetValues(3, 4), error)) << "the same preset, overwritten in place";
    // The second save replaced the values, yet the section keeps its first spelling, and no second
    // section appeared.
    EXPECT_EQ(test::ReadText(store.Path()), "[Around]\nPoints=3   4   \n");
    ASSERT_TRUE(store.Delete("around", error));
    std::vector<std::string> names;
    // Reading a store whose last preset was deleted succeeds with an empty list; it is not an
    // error.
    ASSERT_TRUE(store.Names(names, error));
    EXPECT_TRUE(names.empty());
}

TEST(PresetStore, AFileThatCannotBeUsedIsReportedByNameAndKept)
{
    test::TempDir dir;
    // The explicit length carries the string past its embedded zero byte: 20 characters of valid
    // preset text, the three odd bytes and the literal's own terminator make 24. Without it the
    // string would end after the Points line and be an ordinary preset file.
    const std::string binary = std::string("[a]\nPoints=1   2   \n\0\x01\xff", 24);
    WriteText(dir / "binary.ini", binary);
    WriteText(dir / "locked.ini", "[keep]\nPoints=5   0   \n");
    const bool root = geteuid() == 0; // root reads whatever the mode says
    chmod((dir / "locked.ini").c_str(), 0);
    mkdir((dir / "folder.ini").c_str(), 0700);

    for (const char* name : {"binary.ini", "locked.ini", "folder.ini"}) {
        if (root && std::string(name) == "locked.ini") continue;
        SCOPED_TRACE(name);
        const CPresetStore store(dir / name);
        std::vector<std::string> names;
        std::string error;
        EXPECT_FALSE(store.Names(names, error));
        // The message must contain the full path, so the user can tell which file is meant.
        EXPECT_NE(error.find(store.Path()), std::string::npos) << error;
        EXPECT_FALSE(store.Save("new", SystemPresetValues(1, 2), error));
        EXPECT_NE(error.find(store.Path()), std::string::npos);
        EXPECT_FALSE(store.Delete("a", error));
    }
    // The mode has to be given back before the file is read below, or a user other than root could
    // not open it to see that its contents survived.
    chmod((dir / "locked.ini").c_str(), 0600);
    EXPECT_EQ(test::ReadText(dir / "binary.ini"), binary);
    EXPECT_EQ(test::ReadText(dir / "locked.ini"), "[keep]\nPoints=5   0   \n");

    // A place where no file can be made, even by root: the write fails and says where.
    const CPresetStore nowhere("/proc/velar-presets-test.ini");
    std::string error;
    EXPECT_FALSE(nowhere.Save("x", SystemPresetValues(1, 2), error));
    EXPECT_EQ(error, "The presets cannot be written to " + nowhere.Path() + ".");
}

} // namespace
} // namespace velar
