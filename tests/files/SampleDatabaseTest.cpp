// The sample database's files: fields in "SampleDB.ini", one file per field, entries read
// back by a fresh catalogue exactly as written, and names refused before they could break
// the files or lead outside the settings folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/SampleDatabase.h"
#include "settings/SettingsWriteReport.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// Drives the sample catalogue with real sound files in a temporary settings home and compares the
// stored text exactly. A typical test has sox make a sound, passes its path to the catalogue, then
// checks the field's ini file or the entries read from it. Where persistence matters, a second
// catalogue object does the reading, so values held only in the first cannot pass for stored ones.
// The name and description checks are static and are also tried alone, without files.
class SampleDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { VELAR_NEEDS_TOOL("sox"); }
    /// A sound file made by sox in a folder (created), below the settings folder or elsewhere.
    std::string Sound(const std::string& folder, const std::string& name, const char* options = "-r 44100 -c 2 -b 16", double seconds = 1)
    {
        // No error when the folder exists already, so several sounds can go into the same one.
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return a string. The path is quoted since tests use folders with spaces and "!".
        EXPECT_EQ(RunCommand("sox -n " + std::string(options) + " " + Quote(path) + " synth " + std::to_string(seconds) + " sine 300").exitCode, 0);
        return path;
    }
    // Without a name this is the settings folder itself with no slash at its end, as Sound() adds
    // its own.
    std::string Home(const std::string& name = "") const { return home.Dir().Path() + (name.empty() ? "" : "/" + name); }

    // Members are built in this order and destroyed in reverse, so the settings home is there
    // before db is made and until after it is gone.
    SettingsHome home;
    TempDir elsewhere;
    CSampleDatabase db;
};

TEST_F(SampleDatabaseTest, EntriesReadBackAfterAddingDescribingMovingAndRemoving)
{
    ASSERT_TRUE(db.WriteFields({"Drums", "Voices"}));
    std::string error;
    // The stored size counts samples, not the file with its header: 1 s of 44,100 frames with 2
    // channels of 2 bytes gives 176,400 bytes.
    ASSERT_TRUE(db.AddFile("Drums", Sound(Home(), "kick.wav"), "deep kick", error)) << error;
    // 2 s at 22,050 Hz in single bytes gives 44,100. Being in a subfolder, the entry ends in
    // "loops/", while kick.wav, directly in the settings folder, has an empty last part.
    ASSERT_TRUE(db.AddFile("Drums", Sound(Home("loops"), "roll.wav", "-r 22050 -c 1 -b 8", 2), "snare roll", error)) << error;
    // An empty description is allowed and leaves nothing between "=" and the first "!".
    ASSERT_TRUE(db.AddFile("Voices", Sound(elsewhere.Path(), "hello.wav", "-r 8000 -c 1 -b 16"), "", error)) << error;
    // Every field is followed by a comma, the last one too.
    EXPECT_EQ(ReadText(Home("SampleDB.ini")), "[FIELD SECTION]\nFIELDS=Drums,Voices,\n");
    EXPECT_EQ(ReadText(Home("Drums.ini")), "[FILE SAMPLES SECTION]\n"
                                           "kick.wav=deep kick!44,100 Hz, 16-bit, Stereo!176,400 Bytes!\n"
                                           "roll.wav=snare roll!22,050 Hz, 8-bit, Mono!44,100 Bytes!loops/\n");
    // Outside the settings folder the whole folder is kept, so the file is still found.
    EXPECT_EQ(ReadText(Home("Voices.ini")), "[FILE SAMPLES SECTION]\nhello.wav=!8,000 Hz, 16-bit, Mono!16,000 Bytes!" + elsewhere.Path() + "/\n");

    // After these three changes each field holds one entry: roll.wav stays in Drums, and kick.wav
    // takes the place of hello.wav in Voices.
    ASSERT_TRUE(db.SetDescription("Drums", "roll.wav", "long roll"));
    ASSERT_TRUE(db.MoveFile("Drums", "Voices", "kick.wav"));
    ASSERT_TRUE(db.RemoveFile("Voices", "hello.wav"));

    const CSampleDatabase fresh;
    EXPECT_EQ(fresh.Fields(), (std::vector<std::string>{"Drums", "Voices"}));
    const auto drums = fresh.Entries("Drums");
    // ASSERT, because drums[0] below must not be reached with an empty list.
    ASSERT_EQ(drums.size(), 1u);
    EXPECT_EQ(drums[0].name, "roll.wav");
    EXPECT_EQ(drums[0].description, "long roll");
    EXPECT_EQ(drums[0].format, "22,050 Hz, 8-bit, Mono");
    EXPECT_EQ(drums[0].size, "44,100 Bytes");
    // Built from the settings folder, the stored "loops/" and the name.
    EXPECT_EQ(drums[0].path, Home("loops/roll.wav"));
    EXPECT_FALSE(drums[0].missing);
    const auto voices = fresh.Entries("Voices");
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].name, "kick.wav");
    EXPECT_EQ(voices[0].description, "deep kick");
    // Moving changes the field only: the path still leads to where the sound was made.
    EXPECT_EQ(voices[0].path, Home("kick.wav"));
}

TEST_F(SampleDatabaseTest, ASecondFileOfTheSameNameReplacesTheFirst)
{
    std::string error;
    // "Takes" was never passed to WriteFields, so adding to a field does not depend on the field
    // list.
    ASSERT_TRUE(db.AddFile("Takes", Sound(Home("a"), "take.wav"), "first", error));
    // The name alone identifies an entry within a field. The different folder does not make this a
    // second one.
    ASSERT_TRUE(db.AddFile("Takes", Sound(Home("b"), "take.wav", "-r 8000 -c 1 -b 8"), "second", error));
    const auto entries = db.Entries("Takes");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].description, "second");
    EXPECT_EQ(entries[0].path, Home("b/take.wav"));
}

TEST_F(SampleDatabaseTest, FoldersWrittenElsewhereAreFoundAndMissingFilesStay)
{
    // Only kept.wav is made, so gone.wav, listed in the same folder, has to come back as missing.
    Sound(Home("sub dir"), "kept.wav");
    // A catalogue from a system that writes "\": the same folder relative to the settings folder.
    WriteBytes(Home("Old.ini"), {});
    const std::string lines = "[FILE SAMPLES SECTION]\r\n"
                              "kept.wav=a!44,100 Hz, 16-bit, Stereo!176,400 Bytes!sub dir\\\r\n"
                              "gone.wav=b!8,000 Hz, 8-bit, Mono!0,512 Bytes!sub dir\\\r\n"
                              "short.wav=only a description\r\n";
    // Written as raw bytes so that the "\r\n" line ends reach the reader unchanged.
    WriteBytes(Home("Old.ini"), std::vector<uint8_t>(lines.begin(), lines.end()));
    const auto entries = db.Entries("Old");
    // A line without any "!" still counts as an entry.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, Home("sub dir/kept.wav"));
    EXPECT_FALSE(entries[0].missing);
    EXPECT_EQ(entries[1].name, "gone.wav");
    EXPECT_TRUE(entries[1].missing);
    // The stored text is handed on as it stands, not computed anew from a file.
    EXPECT_EQ(entries[1].size, "0,512 Bytes");
    EXPECT_EQ(entries[2].description, "only a description");
    // With no folder part, the file is looked for in the settings folder itself.
    EXPECT_EQ(entries[2].path, Home("short.wav"));
    // Describing keeps the stored folder as it was.
    ASSERT_TRUE(db.SetDescription("Old", "gone.wav", "still here"));
    EXPECT_EQ(db.Entries("Old")[1].folder, "sub dir\\");
}

TEST_F(SampleDatabaseTest, LongValuesAndListsReadBackWhole)
{
    // Two nested names of 200 characters, because common file systems limit one name to 255 bytes.
    // Together they make a path of over 400.
    const std::string deep = elsewhere.Path() + "/" + std::string(200, 'd') + "/" + std::string(200, 'e');
    const std::string description(1000, 'x');
    std::string error;
    // Description and folder put more than 1,400 characters on one line, which a short fixed line
    // buffer would cut.
    ASSERT_TRUE(db.AddFile("Long", Sound(deep, "far.wav"), description, error)) << error;
    std::vector<std::string> fields;
    // With the comma after each name, the list takes 34,890 characters on its single line.
    for (int i = 0; i < 2000; ++i) fields.push_back("field number " + std::to_string(i));
    ASSERT_TRUE(db.WriteFields(fields));
    EXPECT_EQ(CSampleDatabase().Fields(), fields);
    const auto entries = CSampleDatabase().Entries("Long");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].description, description);
    EXPECT_EQ(entries[0].path, deep + "/far.wav");
    EXPECT_FALSE(entries[0].missing);
}

TEST(SampleDatabaseNames, FieldNamesThatWouldBreakTheFilesOrLeaveTheFolderAreRefused)
{
    // "!" and "," separate stored values, a line break ends the line, and slashes or ".." could
    // lead to another folder; "x..y" shows that ".." is refused inside a name too. "SampleDB"
    // would share its file with the field list. "options" shows that a different case does not get
    // a reserved name through.
    for (const char* bad : {"", "a!b", "a,b", "a\nb", "a/b", "a\\b", "..", "x..y", "Options", "options", "DISPLAY", "SampleDB", "Systemsound", "Usersound"})
        EXPECT_FALSE(CSampleDatabase::CheckFieldName(bad).empty()) << '"' << bad << '"';
    // An empty result means accepted. Spaces, a single dot and letters beyond ASCII are fine.
    for (const char* good : {"Drums", "드럼 소리", "a.b", "take 1"}) EXPECT_EQ(CSampleDatabase::CheckFieldName(good), "") << good;
    EXPECT_FALSE(CSampleDatabase::CheckDescription("loud!").empty());
    EXPECT_FALSE(CSampleDatabase::CheckDescription("loud, short").empty());
    EXPECT_FALSE(CSampleDatabase::CheckDescription("loud\nshort").empty());
    // A "=" after the one that ends the file name is part of the value, so a description may hold
    // it.
    EXPECT_EQ(CSampleDatabase::CheckDescription("loud; short = good"), "");
}

TEST_F(SampleDatabaseTest, RefusedNamesWriteNothing)
{
    // A valid sound, so the refusals below come from the names and descriptions.
    const std::string kick = Sound(Home(), "kick.wav");
    std::string error;
    EXPECT_FALSE(db.AddFile("../escape", kick, "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(db.AddFile("Options", kick, "x", error));
    EXPECT_FALSE(db.AddFile("Drums", kick, "a!b", error));
    // Stored as "a=b.wav=x", this would be read back as a file named "a".
    EXPECT_FALSE(db.AddFile("Drums", Sound(Home(), "a=b.wav"), "x", error));
    EXPECT_NE(error.find("a=b.wav"), std::string::npos) << error;
    // A folder holding "!" would be read back from its last "!" on, a line break would end the line.
    const std::string bang = Sound(elsewhere.Path() + "/take!1", "kick.wav");
    EXPECT_FALSE(db.AddFile("Drums", bang, "x", error));
    // The message gives the whole path, since here the folder and not the file name is the reason.
    EXPECT_NE(error.find(bang), std::string::npos) << error;
    const std::string broken = Home("two\nlines.wav");
    // A copy of a valid sound, which leaves the line break in its name as the only reason to
    // refuse it.
    std::filesystem::copy_file(kick, broken);
    EXPECT_FALSE(db.AddFile("Drums", broken, "x", error));
    EXPECT_FALSE(db.AddFile("Drums", kick, "first\nsecond", error));
    EXPECT_FALSE(std::filesystem::exists(home.Dir().Path() + "/../escape.ini"));
    // One check for the refused additions to Drums: they are turned down before the field's file
    // is created.
    EXPECT_FALSE(std::filesystem::exists(Home("Drums.ini")));
    EXPECT_EQ(ReadText(Home("Options.ini")), "");
    // A field list written elsewhere may name one: it lists nothing and changes nothing.
    ASSERT_TRUE(db.WriteFields({"../escape"}));
    EXPECT_TRUE(db.Entries("../escape").empty());
    // WriteFields accepted the name, so reading and removing have to refuse it themselves.
    EXPECT_FALSE(db.RemoveFile("../escape", "kick.wav"));
}

TEST_F(SampleDatabaseTest, AFileThatIsNoSoundIsRefusedAsLoadFailed)
{
    WriteBytes(Home("notes.wav"), {'t', 'e', 'x', 't'});
    WriteBytes(Home("notes.txt"), {'t', 'e', 'x', 't'});
    std::string error;
    // Text under a sound's name, text under another ending and a file that does not exist: the
    // caller gets the same message for the three.
    for (const char* name : {"notes.wav", "notes.txt", "missing.wav"}) {
        EXPECT_FALSE(db.AddFile("Drums", Home(name), "", error)) << name;
        EXPECT_EQ(error, "File load failed");
    }
    EXPECT_TRUE(db.Entries("Drums").empty());
}

TEST_F(SampleDatabaseTest, AFailedWriteIsShownNamingTheFieldsFile)
{
    // A folder where the field's file would be: no file can take its place.
    std::filesystem::create_directory(Home("Drums.ini"));
    const std::string kick = Sound(Home(), "kick.wav");
    MessageRecorder shown;
    {
        // The inner block ends this object's life before the messages are counted, while the
        // recorder outside lives on to hold them.
        CSettingsWriteReport action;
        std::string error;
        EXPECT_FALSE(db.AddFile("Drums", kick, "x", error));
        // A failed write is reported through the shown message. The call itself tells of it only
        // by returning false, so error stays empty.
        EXPECT_EQ(error, "");
    }
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_NE(shown.messages[0].find(Home("Drums.ini")), std::string::npos) << shown.messages[0];
}

} // namespace
} // namespace velar::test
