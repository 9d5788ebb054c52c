// velar convert and velar info with AIFF and AU files, as a user runs them.
#include <gtest/gtest.h>

#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

ToolResult Velar(const std::string& args) { return RunCommand(Quote(VelarTool()) + " " + args); }

} // namespace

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
    for (const Case& c : {Case{"convert " + in + " " + out + " --rate 22050 --bits 8 --channels 1 --mode right", 22050, 8, 1, 1},
                          Case{"convert --channels 1 " + in + " --mode left " + out, 44100, 16, 1, 0},
                          Case{"convert --bits 8 " + in + " " + out + " --channels 1", 44100, 8, 1, 2},
                          Case{"convert " + in + " " + out + " --channels 1 --mode mix", 44100, 16, 1, 2},
                          Case{"convert " + in + " " + out, 44100, 16, 2, 2}}) {
        const ToolResult r = Velar(c.args);
        ASSERT_EQ(r.exitCode, 0) << c.args << "\n" << r.output;
        CWaveBuffer expected;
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

TEST(CliFormats, TheOutputNameChoosesTheWriter)
{
    TempDir dir;
    ASSERT_EQ(Velar("tone " + Quote(dir / "t.wav") + " --seconds 0.1 --rate 8000").exitCode, 0);
    struct Case {
        const char* name;
        const char* magic;
        const char* formatName;
    };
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
    for (const char* expected : {"A-Law, 11,025 Hz, 16-bit, Mono", "Frames:     100", "Annotation: field recording", "Markers:    0"})
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << " in\n" << r.output;
}

TEST(CliFormats, FailuresSayWhyAndWriteNothing)
{
    TempDir dir;
    WriteBytes(dir / "junk.aiff", {'R', 'I', 'F', 'F', 0, 0, 0, 0});
    Bytes au;
    au.BE32(0x2E736E64).BE32(24).BE32(4).BE32(23).BE32(8000).BE32(1).Zeros(4);
    WriteBytes(dir / "g721.au", au.data);
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(1, 16, 8000, 10));
    ASSERT_TRUE(s.Save(dir / "ok.wav"));
    struct Case {
        std::string args, expected;
    };
    const std::string out = Quote(dir / "out.aiff");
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
