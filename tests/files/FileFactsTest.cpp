// What the dialogs and the File Properties sheet read from a file's header: files made by sox
// in every format, files that cannot be read, and the texts the windows show.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sys/stat.h>

#include "document/FileProperties.h"
#include "document/SoundFileFacts.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// Checks the reader of sound file headers and the text functions fed by its result. The
// parameterized cases have sox write a short tone, read its header back, and compare both the raw
// facts and the strings built from them. The plain tests cover unreadable input, the grouping of
// byte counts and the rows of the General page. Files are made afresh in a TempDir, so no test
// relies on what another left behind.
struct FactsCase {
    const char* name;
    // Placed after -n and before the output path, so sox applies them to the file it writes. The
    // container follows from the extension unless -t names it, as for alaw.snd.
    const char* soxOptions; // what sox writes
    double seconds;
    const char* typeText;
    const char* formatName;
    // Seconds times the sample rate: 2.5 s at 44100 Hz gives 110250.
    int frames;
    const char* attributes;
    const char* length;
};

class FileFactsTest : public ::testing::TestWithParam<FactsCase> {
protected:
    // gtest builds a new fixture for each case, so each one writes into its own directory.
    TempDir dir;
};

TEST_P(FileFactsTest, ReadsASoxMadeFilesHeader)
{
    VELAR_NEEDS_TOOL("sox");
    const FactsCase& c = GetParam();
    const std::string path = dir / c.name;
    // With -n there is no input file; synth makes the tone. std::to_string passes 2.5 as
    // "2.500000", which sox reads as seconds.
    ASSERT_EQ(RunCommand("sox -n " + std::string(c.soxOptions) + " " + Quote(path) + " synth " + std::to_string(c.seconds) + " sine 440").exitCode, 0);
    SoundFileFacts facts;
    ASSERT_TRUE(ReadSoundFileFacts(path, facts));
    EXPECT_EQ(SoundFileTypeText(facts.type), c.typeText);
    EXPECT_EQ(facts.formatName, c.formatName);
    EXPECT_EQ(facts.frames, c.frames);
    const WaveFormat& f = facts.format.format;
    EXPECT_EQ(AttributesText(static_cast<int>(f.samplesPerSec), f.bitsPerSample, f.channels), c.attributes);
    // Built from the facts rather than from c.seconds, so a wrong duration from the header shows
    // up here to the millisecond.
    EXPECT_EQ(LengthText(facts.seconds, facts.frames), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FileFactsTest,
    ::testing::Values(
        FactsCase{"tone.wav", "-r 44100 -c 2 -b 16", 2.5, "Microsoft Riff Wave", "PCM", 110250, "44,100 Hz, 16-bit, Stereo", "00:00:02.500 (110250 Samples)"},
        FactsCase{"low.WAV", "-r 11025 -c 1 -b 8", 12.0, "Microsoft Riff Wave", "PCM", 132300, "11,025 Hz, 8-bit, Mono", "00:00:12.000 (132300 Samples)"},
        FactsCase{"voice.aiff", "-r 22050 -c 2 -b 16", 1.0, "Apple", "PCM(Signed/Motorola)", 22050, "22,050 Hz, 16-bit, Stereo", "00:00:01.000 (22050 Samples)"},
        FactsCase{"small.aif", "-r 8000 -c 1 -b 8", 0.5, "Apple", "PCM(Signed)", 4000, "8,000 Hz, 8-bit, Mono", "00:00:00.500 (4000 Samples)"},
        FactsCase{"linear.au", "-r 16000 -c 1 -b 16 -e signed-integer", 2.0, "Next/Sun", "16-bit linear", 32000, "16,000 Hz, 16-bit, Mono", "00:00:02.000 (32000 Samples)"},
        // The file's own depth: its law codes take 8 bits, though they open as 16-bit samples.
        FactsCase{"phone.au", "-r 8000 -c 1 -e u-law", 3.0, "Next/Sun", "muLaw", 24000, "8,000 Hz, 8-bit, Mono", "00:00:03.000 (24000 Samples)"},
        FactsCase{"alaw.snd", "-t au -r 8000 -c 2 -e a-law", 1.0, "Next/Sun", "A-Law", 8000, "8,000 Hz, 8-bit, Stereo", "00:00:01.000 (8000 Samples)"},
        FactsCase{"float.wav", "-r 48000 -c 1 -e floating-point -b 32", 1.0, "Microsoft Riff Wave", "IEEE Float", 48000, "48,000 Hz, 32-bit, Mono",
                  "00:00:01.000 (48000 Samples)"}));

TEST(FileFacts, FilesThatCannotBeReadGiveNoFactsAndNoMessage)
{
    TempDir dir;
    WriteBytes(dir / "notes.txt", {'h', 'i'});
    WriteBytes(dir / "empty.wav", {});
    // The .snd signature with only two bytes after it, so the header ends before its first field
    // is complete.
    WriteBytes(dir / "cut.au", {'.', 's', 'n', 'd', 0, 0});
    WriteBytes(dir / "text.aiff", std::vector<uint8_t>(64, 'x'));
    // The name looks like a wave file, and POSIX lets a directory be opened for reading; only the
    // read itself fails.
    std::filesystem::create_directory(dir / "folder.wav");
    // Has to exist before the loop to record what the reads show.
    MessageRecorder shown;
    for (const char* name : {"notes.txt", "empty.wav", "cut.au", "text.aiff", "folder.wav", "missing.wav"}) {
        SoundFileFacts facts;
        EXPECT_FALSE(ReadSoundFileFacts(dir / name, facts)) << name;
    }
    // gtest evaluates the streamed text only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(shown.messages.empty()) << shown.messages.front();
}

TEST(FileFacts, ByteCountsReadAsTheCatalogueWritesThem)
{
    // At least one comma and three digits after it: 512 gives "0,512". Only the last two groups of
    // three are split off, so whatever lies above a million stays together, as in "2147,483,647".
    const std::pair<int64_t, const char*> cases[] = {{0, "0,000 Bytes"},           {512, "0,512 Bytes"},
                                                     {999999, "999,999 Bytes"},     {1000000, "1,000,000 Bytes"},
                                                     {1234567, "1,234,567 Bytes"}, {2147483647, "2147,483,647 Bytes"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteCountText(bytes), text) << bytes;
}

TEST(FileProperties, TheGeneralPageShowsTheFileOnDiskAndTheSound)
{
    VELAR_NEEDS_TOOL("sox");
    TempDir dir;
    // The leading dot makes the file hidden, and mode 0444, set once sox has written it, makes it
    // read-only; the File Attributes row must show both.
    const std::string path = dir / ".take.wav";
    ASSERT_EQ(RunCommand("sox -n -r 22050 -c 1 -b 16 " + Quote(path) + " synth 60 sine 440").exitCode, 0);
    ::chmod(path.c_str(), 0444);
    SoundFileFacts facts;
    ASSERT_TRUE(ReadSoundFileFacts(path, facts));
    const auto rows = GeneralRows(GeneralInfoOfFile(path, facts));
    std::vector<std::string> properties;
    for (const auto& row : rows) properties.push_back(row.first);
    // Comparing whole vectors fixes the order of the rows as well as their names.
    EXPECT_EQ(properties, (std::vector<std::string>{"File Name", "File Path", "Total File Size", "Last Change Date/Time", "File Attributes",
                                                    "Format", "Attributes", "Total Data Size", "Total Samples", "Play Time", "Format Tag",
                                                    "Channels", "Samples Per Second", "Avg Bytes Per Second", "Block Alignment",
                                                    "Bits Per Sample", "cbSize"}));
    auto value = [&](const std::string& property) {
        for (const auto& row : rows)
            if (row.first == property) return row.second;
        // Tells a missing row from an empty one. The explicit std::string keeps both returns the
        // same type, which the lambda's deduced return type requires.
        return std::string("(no row)");
    };
    EXPECT_EQ(value("File Name"), ".take.wav");
    EXPECT_EQ(value("File Path"), path);
    // Plain digits here, unlike the grouped Total Data Size; the count includes the header.
    EXPECT_EQ(value("Total File Size"), std::to_string(std::filesystem::file_size(path)) + " Bytes");
    // regex_match must cover the whole text, so a trailing newline such as ctime adds would fail.
    // A one-digit day is padded with a space.
    EXPECT_TRUE(std::regex_match(value("Last Change Date/Time"), std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 123]\d \d\d:\d\d:\d\d \d{4})")))
        << value("Last Change Date/Time");
    EXPECT_EQ(value("File Attributes"), "; 읽기전용; 숨김");
    EXPECT_EQ(value("Format"), "PCM");
    EXPECT_EQ(value("Attributes"), "22,050 Hz;  16-bit;  Mono;  ");
    // 60 s × 22050 × 2 bytes, grouped as every byte count.
    EXPECT_EQ(value("Total Data Size"), "2,646,000 Bytes");
    EXPECT_EQ(value("Total Samples"), "1323000 샘플");
    EXPECT_EQ(value("Play Time"), "00:01:00.000");
    EXPECT_EQ(value("Samples Per Second"), "22050");
    // 22050 frames a second × 2 bytes for one 16-bit channel.
    EXPECT_EQ(value("Avg Bytes Per Second"), "44100");
    EXPECT_EQ(value("Block Alignment"), "2");
    EXPECT_EQ(value("cbSize"), "0");
}

TEST(FileProperties, AFileThatIsGoneLeavesItsDiskRowsEmpty)
{
    SoundFileFacts facts;
    facts.formatName = "PCM";
    const auto rows = GeneralRows(GeneralInfoOfFile("/nowhere/gone.wav", facts));
    for (const char* property : {"Total File Size", "Last Change Date/Time", "File Attributes"})
        for (const auto& row : rows)
            if (row.first == property) {
                EXPECT_EQ(row.second, "") << property;
            }
    // An unsaved sound has no name and no path to show.
    const auto unnamed = GeneralRows(GeneralInfoOfFile("", facts));
    // Rows 0 and 1 are File Name and File Path, in the order the previous test fixes.
    EXPECT_EQ(unnamed[0].second, "");
    EXPECT_EQ(unnamed[1].second, "");
}

} // namespace
} // namespace velar::test
