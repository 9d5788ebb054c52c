// velar convert and velar info with AIFF and AU files, as a user runs them.
#include <gtest/gtest.h>
#include <cstdio>

#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// Only the program's own path is quoted here. The arguments go to the shell as they are, so
// callers quote each file name themselves.
ToolResult Velar(const std::string& args) { return RunCommand(Quote(VelarTool()) + " " + args); }

} // namespace

// Repeats each conversion in memory, with the calls in the order the name gives, and wants the
// same samples from the command. The order matters because cutting to 8 bits before mixing
// channels can give other values than cutting after it.
TEST(CliFormats, ConvertAppliesRateBitsAndChannelsInThatOrder)
{
    TempDir dir;
    CWaveBuffer source;
    ASSERT_TRUE(source.Create(2, 16, 44100, 500));
    FillPattern(source, 8);
    ASSERT_TRUE(WriteSoundFile(dir / "in.aiff", source, false));
    struct Case {
        std::string args;
        int rate, bits, channels, mode;
    };
    const std::string in = Quote(dir / "in.aiff"), out = Quote(dir / "out.wav");
    // The last number is the mode passed to ConvertChannels: 0 for left, 1 for right, 2 for mix,
    // which is also what a missing --mode means. The rows also put options before, between and
    // after the two file names.
    for (const Case& c : {Case{"convert " + in + " " + out + " --rate 22050 --bits 8 --channels 1 --mode right", 22050, 8, 1, 1},
                          Case{"convert --channels 1 " + in + " --mode left " + out, 44100, 16, 1, 0},
                          Case{"convert --bits 8 " + in + " " + out + " --channels 1", 44100, 8, 1, 2},
                          Case{"convert " + in + " " + out + " --channels 1 --mode mix", 44100, 16, 1, 2},
                          Case{"convert " + in + " " + out, 44100, 16, 2, 2}}) {
        const ToolResult r = Velar(c.args);
        ASSERT_EQ(r.exitCode, 0) << c.args << "\n" << r.output;
        CWaveBuffer expected;
        // Loaded afresh for each row, because the three calls below change the sound in place.
        ASSERT_TRUE(ReadSoundFile(dir / "in.aiff", expected));
        expected.SetSampleRate(c.rate);
        expected.ConvertBits(c.bits);
        expected.ConvertChannels(c.channels, c.mode);
        CWaveBuffer got;
        ASSERT_TRUE(ReadSoundFile(dir / "out.wav", got));
        EXPECT_EQ(got.GetWaveFormat(), expected.GetWaveFormat()) << c.args;
        EXPECT_EQ(SamplesOf(got), SamplesOf(expected)) << c.args;
    }
}

// Converts one WAV file to names with different extensions, in mixed case, and looks at the first
// four bytes to see which writer ran. The tone has 0.1 * 8000 = 800 frames, which must survive
// each conversion.
TEST(CliFormats, TheOutputNameChoosesTheWriter)
{
    TempDir dir;
    ASSERT_EQ(Velar("tone " + Quote(dir / "t.wav") + " --seconds 0.1 --rate 8000").exitCode, 0);
    struct Case {
        const char* name;
        const char* magic;
        const char* formatName;
    };
    // The last row uses t2 because t.Wav would be the input file itself on a file system that
    // ignores case.
    for (const Case c : {Case{"t.au", ".snd", "muLaw"}, Case{"t.SND", ".snd", "muLaw"}, Case{"t.AIF", "FORM", "PCM(Signed/Motorola)"},
                         Case{"t.aiff", "FORM", "PCM(Signed/Motorola)"}, Case{"t2.Wav", "RIFF", "PCM"}}) {
        const ToolResult r = Velar("convert " + Quote(dir / "t.wav") + " " + Quote(dir / c.name));
        ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
        const auto bytes = ReadBytes(dir / c.name);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), c.magic) << c.name;
        const ToolResult info = Velar("info " + Quote(dir / c.name));
        ASSERT_EQ(info.exitCode, 0) << info.output;
        EXPECT_NE(info.output.find(std::string("Format:     ") + c.formatName + ", 8,000 Hz"), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("Frames:     800"), std::string::npos) << info.output;
    }
}

// The 8-bit sound is written as A-law because of its kept encoding 27. Info reports the 8 bits
// stored in the file, not the 16 that a load expands them to.
TEST(CliFormats, InfoShowsTheEncodingAndTheAnnotation)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 8, 11025, 100));
    s.SetAuOrigin(0x2E736E64, 27);
    s.SetAnnotation("field recording");
    ASSERT_TRUE(WriteSoundFile(dir / "a.au", s, false));
    const ToolResult r = Velar("info " + Quote(dir / "a.au"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* expected : {"A-Law, 11,025 Hz, 8-bit, Mono", "Encoding:   A-law AU", "Frames:     100", "Annotation: field recording", "Markers:    0"})
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << " in\n" << r.output;
}

// Each row must fail with a telling fragment in its output and leave nothing at either output
// name. The fragment is kept short so that the rest of the wording can change.
TEST(CliFormats, FailuresSayWhyAndWriteNothing)
{
    TempDir dir;
    WriteBytes(dir / "junk.aiff", {'R', 'I', 'F', 'F', 0, 0, 0, 0});
    Bytes au;
    // A complete header for one mono channel at 8000 Hz with 4 data bytes, so the encoding 23 is
    // the only thing to refuse.
    au.BE32(0x2E736E64).BE32(24).BE32(4).BE32(23).BE32(8000).BE32(1).Zeros(4);
    WriteBytes(dir / "g721.au", au.data);
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 10));
    ASSERT_TRUE(s.Save(dir / "ok.wav"));
    struct Case {
        std::string args, expected;
    };
    const std::string out = Quote(dir / "out.aiff");
    // The rows go from bad input files to bad command lines: an output name with no writer, --mode
    // without --channels, and a bit depth and a rate that are out of range.
    for (const Case& c : {Case{"convert " + Quote(dir / "junk.aiff") + " " + out, "AIFF header does not begin with magic word FORM"},
                          Case{"convert " + Quote(dir / "g721.au") + " " + out, "unsupported AU encoding 23"},
                          Case{"info " + Quote(dir / "g721.au"), "unsupported AU encoding 23"},
                          Case{"convert " + Quote(dir / "ok.wav") + " " + Quote(dir / "out.mp3"), "out.mp3"},
                          Case{"convert " + Quote(dir / "ok.wav") + " " + out + " --mode left", "--channels"},
                          Case{"convert " + Quote(dir / "ok.wav") + " " + out + " --bits 12", "12"},
                          Case{"convert " + Quote(dir / "ok.wav") + " " + out + " --rate 0", "0"},
                          Case{"info " + Quote(dir / "ok.flac"), "ok.flac"}}) {
        const ToolResult r = Velar(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << ":\n" << r.output;
        EXPECT_TRUE(ReadBytes(dir / "out.aiff").empty()) << c.args;
        EXPECT_TRUE(ReadBytes(dir / "out.mp3").empty()) << c.args;
    }
}

// Info has to describe a file as it is stored, even where opening it would change the sample width
// or would need more memory than there is.
TEST(CliFormats, InfoReadsHeadersOnlyAndShowsTheRealFormat)
{
    TempDir dir;
    // 3.5 GB of samples that are never written (a sparse file), then markers: info must step
    // over the data, which no load could hold.
    const uint32_t dataBytes = 3500000000u;
    Bytes head;
    // The size is above the largest signed 32-bit value, 2147483647, but still fits the unsigned
    // field, so any signed handling on the way would show. At 4 bytes a frame it makes 875000000
    // frames.
    head.Tag("RIFF").LE32(dataBytes + 36 + 8 + 28 + 8 + 24).Tag("WAVE").ChunkLE("fmt ", PcmFormat(2, 16, 48000)).Tag("data").LE32(dataBytes);
    Bytes tail;
    // The cue point and the label below share the id 1, which is how the name "far" gets to
    // position 480000.
    tail.ChunkLE("cue ", Bytes().LE32(1).LE32(1).LE32(0).Tag("data").LE32(0).LE32(0).LE32(480000));
    tail.ChunkLE("LIST", Bytes().Tag("adtl").ChunkLE("labl", Bytes().LE32(1).Raw(std::string("far\0", 4))));
    {
        std::FILE* f = std::fopen((dir / "huge.wav").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(head.data.data(), 1, head.Size(), f);
        // Seeking past the end and then writing leaves a hole that reads as zeros. The cast makes
        // the sum an off_t, as the position is too large for a signed 32-bit number.
        fseeko(f, static_cast<off_t>(head.Size()) + dataBytes, SEEK_SET);
        std::fwrite(tail.data.data(), 1, tail.Size(), f);
        // Closing flushes the buffered markers to the file, so it has to happen before info runs.
        std::fclose(f);
    }
    const ToolResult huge = Velar("info " + Quote(dir / "huge.wav"));
    ASSERT_EQ(huge.exitCode, 0) << huge.output;
    for (const char* expected : {"PCM, 48,000 Hz, 16-bit, Stereo", "Frames:     875000000", "Markers:    1", "position 480000", "\"far\""})
        EXPECT_NE(huge.output.find(expected), std::string::npos) << expected << " in\n" << huge.output;

    // The files of other writers, which the sparse file above does not need.
    VELAR_NEEDS_TOOL("ffmpeg");
    struct Case {
        const char* name;
        const char* codec;
        std::vector<std::string> expected;
    };
    // The 24-bit and 32-bit files are opened as 16-bit, and info says so in an "Opens as" line.
    // The 16-bit file opens unchanged and must not have that line.
    for (const Case& c : {Case{"s24.wav", "pcm_s24le", {"24-bit, Stereo", "Encoding:   24-bit PCM WAV", "Opens as:   24-bit PCM WAV opened as 16-bit; saving writes 16-bit."}},
                          Case{"s32.wav", "pcm_s32le", {"32-bit, Stereo", "Encoding:   32-bit PCM WAV", "saving writes 16-bit"}},
                          Case{"f32.aifc", "pcm_f32be", {"32-bit, Stereo", "Encoding:   32-bit float AIFC"}},
                          Case{"s16.wav", "pcm_s16le", {"PCM, 44,100 Hz, 16-bit, Stereo", "Chunks:     LIST (26 bytes)"}}}) {
        const std::string path = dir / c.name;
        // The container is given with -f, chosen by our own reading of the name, so it does not
        // depend on what ffmpeg makes of the extension. A tenth of a second at 44100 Hz gives the
        // 4410 frames looked for below.
        ASSERT_EQ(RunCommand("ffmpeg -v error -f lavfi -i sine=d=0.1 -ac 2 -c:a " + std::string(c.codec) + " -f " +
                             (SoundFileTypeOf(path) == SoundFileType::Wav ? "wav " : "aiff ") + Quote(path)).exitCode, 0);
        const ToolResult r = Velar("info " + Quote(path));
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find("Frames:     4410"), std::string::npos) << c.name << "\n" << r.output;
        for (const auto& e : c.expected) EXPECT_NE(r.output.find(e), std::string::npos) << e << " in\n" << r.output;
        // Compares two truths, so it fails both when the line is missing and when it is there
        // without need.
        EXPECT_EQ(r.output.find("Opens as") == std::string::npos, std::string(c.codec) == "pcm_s16le") << r.output;
    }
}

// Runs info and convert on each bad file. Both must exit with 1 and print the path with the
// specific reason, and convert must leave no output.
TEST(CliFormats, FilesThatCannotBeOpenedAreRefusedWithTheirOwnReason)
{
    VELAR_NEEDS_TOOL("ffmpeg");
    TempDir dir;
    struct Case {
        const char* name;
        std::string make; // shell command writing {out}; empty: made below
        std::string reason;
        bool infoShowsFormat; // info prints what the headers tell before refusing
    };
    const std::string sine = "ffmpeg -v error -f lavfi -i sine=d=0.1 ";
    // The rows cover paths that are no regular file, known containers with codecs that are not
    // supported, and content that does not match its name. The name picks the reader, so a WAV
    // file called .aiff is refused by the AIFF reader. In the printf rows the numbers are octal:
    // \030 is 24, \027 is 23 and \037\100 is 8000.
    const std::vector<Case> cases = {
        {"missing.wav", "", "File Open Failure. (No such file or directory)", false},
        {"folder.wav", "mkdir {out}", "File Open Failure. (Is a directory)", false},
        {"fifo.wav", "mkfifo {out}", "File Open Failure. (Not a regular file)", false},
        {"ima.wav", sine + "-c:a adpcm_ima_wav {out}", "Unsupported WAV format: IMA ADPCM.", true},
        {"ms.wav", sine + "-c:a adpcm_ms {out}", "Unsupported WAV format: Microsoft ADPCM.", true},
        {"gsm.wav", sine + "-ar 8000 -c:a gsm_ms {out}", "Unsupported WAV format: GSM 6.10.", true},
        {"ima4.aifc", sine + "-c:a adpcm_ima_qt -f aiff {out}", "Unsupported AIFC compression \"ima4\".", true},
        {"g721.au", "printf '.snd\\0\\0\\0\\030\\0\\0\\0\\004\\0\\0\\0\\027\\0\\0\\037\\100\\0\\0\\0\\001abcd' > {out}",
         "unsupported AU encoding 23 (G.721 ADPCM)", true},
        {"text.au", "echo 'just some words' > {out}", "Not an AU file: it does not begin with \".snd\".", false},
        {"wav-named.aiff", sine + "-f wav {out}", "AIFF header does not begin with magic word FORM", false},
        {"empty.wav", ": > {out}", "Not a WAV file: it does not begin with a RIFF WAVE header.", false},
        {"no-data.wav", "printf 'RIFF\\024\\0\\0\\0WAVEfmt \\020\\0\\0\\0\\001\\0\\001\\0\\100\\037\\0\\0\\100\\037\\0\\0\\001\\0\\010\\0' > {out}",
         "The WAV file has no \"data\" chunk after its \"fmt \" chunk.", false},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        if (!c.make.empty()) {
            std::string make = c.make;
            // The 5 is the length of "{out}". Only the first one is replaced, so a command may
            // name its output once.
            make.replace(make.find("{out}"), 5, Quote(path));
            ASSERT_EQ(RunCommand(make).exitCode, 0) << c.name;
        }
        for (const char* command : {"info", "convert"}) {
            const std::string args = std::string(command) + " " + Quote(path) + (std::string(command) == "convert" ? " " + Quote(dir / "out.wav") : "");
            // Opening a FIFO for reading can block until something writes to it. The timeout
            // command ends such a run with a status other than 1, so a hang fails the check below.
            const ToolResult r = RunCommand("timeout 20 " + Quote(VelarTool()) + " " + args);
            EXPECT_EQ(r.exitCode, 1) << c.name << " " << command << ": a failure, not a hang\n" << r.output;
            EXPECT_NE(r.output.find("velar: " + path + ": " + c.reason), std::string::npos) << c.name << " " << command << "\n" << r.output;
            // The specific reason must stand alone, without a general "cannot be read" message
            // beside it.
            EXPECT_EQ(r.output.find("cannot be read"), std::string::npos) << r.output;
            if (std::string(command) == "info") {
                // Info prints the format before refusing when the header could be read, as for
                // g721.au, and prints none when it could not.
                EXPECT_EQ(r.output.find("Format:") != std::string::npos, c.infoShowsFormat) << r.output;
            }
        }
        EXPECT_TRUE(ReadBytes(dir / "out.wav").empty()) << c.name;
    }
}

// Takes two markers from WAV to AIFF and back, with Python's aifc as an outside check on the
// middle file. Converting to AU still succeeds, but has to say what was lost.
TEST(CliFormats, MarkersTravelThroughAiffAndAuTellsWhereItCannot)
{
    VELAR_NEEDS_TOOL("python3");
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 4000));
    FillPattern(s, 4);
    s.AddMarker(1000, "one", 0);
    s.AddMarker(2500, "two and more", 0);
    ASSERT_TRUE(s.Save(dir / "m.wav"));
    const ToolResult toAiff = Velar("convert " + Quote(dir / "m.wav") + " " + Quote(dir / "m.aiff"));
    ASSERT_EQ(toAiff.exitCode, 0) << toAiff.output;
    // AIFF can hold the markers, so there is nothing to warn about and the command stays silent.
    EXPECT_EQ(toAiff.output, "");
    const ToolResult marks = RunPython("import aifc, sys\nprint(aifc.open(sys.argv[1]).getmarkers())", {dir / "m.aiff"});
    EXPECT_EQ(marks.output, "[(1, 1000, b'one'), (2, 2500, b'two and more')]\n") << marks.output;
    const ToolResult back = Velar("convert " + Quote(dir / "m.aiff") + " " + Quote(dir / "back.wav"));
    ASSERT_EQ(back.exitCode, 0) << back.output;
    CWaveBuffer again;
    ASSERT_TRUE(again.Load(dir / "back.wav"));
    ASSERT_EQ(again.Markers().Count(), 2);
    EXPECT_EQ(again.Markers().Records()[1].position, 2500u);
    EXPECT_EQ(again.Markers().Records()[1].text, "two and more");

    const ToolResult toAu = Velar("convert " + Quote(dir / "m.wav") + " " + Quote(dir / "m.au"));
    ASSERT_EQ(toAu.exitCode, 0) << toAu.output;
    // The / binds tighter than the +, so the path is joined first and the text is then put around
    // it.
    EXPECT_EQ(toAu.output, "velar: " + dir / "m.au" + ": warning: AU files have no place for markers: the 2 markers were not saved.\n");
}

// Cuts 1000 frames at 200, 250 and 600 into parts of 200, 50, 350 and 400 frames. The markers are
// added out of order, so the part numbers must follow position, not the order of adding.
TEST(CliFormats, SplitSavesEachStretchBetweenMarkers)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 8000, 1000));
    FillPattern(s, 6);
    s.AddMarker(600, "chorus/2", 0);
    s.AddMarker(200, "verse", 50);
    s.AddMarker(250, "inside", 0);
    ASSERT_TRUE(s.Save(dir / "song.wav"));
    const std::string pattern = dir / "take-%02d-%s.wav";
    const ToolResult r = Velar("split " + Quote(dir / "song.wav") + " " + Quote(pattern));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    struct Part {
        const char* name;
        int start, end;
        std::vector<std::pair<uint32_t, std::string>> markers;
    };
    // The part before the first marker is named "start" and has no marker. The others take their
    // marker's name and carry it at position 0. The slash in "chorus/2" becomes an underscore in
    // the file name, where it would mean a folder, but stays in the marker's text.
    for (const Part& p : {Part{"take-01-start.wav", 0, 200, {}}, Part{"take-02-verse.wav", 200, 250, {{0, "verse"}}},
                          Part{"take-03-inside.wav", 250, 600, {{0, "inside"}}}, Part{"take-04-chorus_2.wav", 600, 1000, {{0, "chorus/2"}}}}) {
        CWaveBuffer part;
        ASSERT_TRUE(part.Load(dir / p.name)) << p.name << "\n" << r.output;
        ASSERT_EQ(part.GetFrameCount(), p.end - p.start) << p.name;
        EXPECT_EQ(part.GetWaveFormat(), s.GetWaveFormat());
        const auto all = SamplesOf(s);
        // Samples are interleaved in two channels, so frame positions are doubled: the verse part,
        // frames 200 to 250, is samples 400 to 500.
        EXPECT_EQ(SamplesOf(part), std::vector<int>(all.begin() + 2 * p.start, all.begin() + 2 * p.end)) << p.name;
        std::vector<std::pair<uint32_t, std::string>> markers;
        for (const auto& m : part.Markers().Records()) markers.push_back({m.position, m.text});
        EXPECT_EQ(markers, p.markers) << p.name;
    }
    CWaveBuffer verse;
    ASSERT_TRUE(verse.Load(dir / "take-02-verse.wav"));
    // The region keeps its length of 50 while its start moves from 200 to 0, and so it covers the
    // whole 50-frame part.
    EXPECT_EQ(verse.Markers().Records()[0].regionLength, 50u);

    // Patterns that would misname or overwrite files write nothing.
    for (const char* bad : {"x-%s.wav", "x-%d-%n.wav", "x-%5s.wav", "x-%d.mp3"}) {
        const ToolResult refused = Velar("split " + Quote(dir / "song.wav") + " " + Quote(dir / (std::string("bad-") + bad)));
        // A wrong command line exits with 2, unlike the 1 for files that cannot be opened, so
        // scripts can tell the two apart.
        EXPECT_EQ(refused.exitCode, 2) << bad << ": a wrong command line\n" << refused.output;
        EXPECT_NE(refused.output.find("velar: "), std::string::npos) << refused.output;
    }
    // Counting the whole folder also catches a file written under a name that no check here would
    // think of.
    EXPECT_EQ(RunCommand("ls " + Quote(dir.Path()) + " | wc -l").output, "5\n") << "song.wav and its four parts only";
}
