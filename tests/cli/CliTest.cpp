// The velar tool as a user runs it: exit status, what it prints, what it writes.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/TestSupport.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

ToolResult Velar(const std::string& args) { return RunCommand(Quote(VelarTool()) + " " + args); }

} // namespace

TEST(Cli, InfoShowsFormatLengthAndMarkers)
{
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 44100, 44100 * 75 + 22050));
    s.AddMarker(4410, "verse", 0);
    s.AddMarker(88200, "chorus", 441);
    ASSERT_TRUE(s.Save(dir / "song.wav"));
    const ToolResult r = Velar("info " + Quote(dir / "song.wav"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* expected : {"PCM", "44,100 Hz", "16-bit", "Stereo", "3329550", "00:01:15.500", "13,318,200", "verse", "chorus", "4410", "88200", "441"})
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << " in\n" << r.output;
}

TEST(Cli, ToneThenConvertGivesTheSameSamples)
{
    TempDir dir;
    ASSERT_EQ(Velar("tone " + Quote(dir / "tone.wav") + " --seconds 0.5 --channels 1 --bits 8 --rate 8000").exitCode, 0);
    ASSERT_EQ(Velar("convert " + Quote(dir / "tone.wav") + " " + Quote(dir / "copy.wav")).exitCode, 0);
    CWaveBuffer a, b;
    ASSERT_TRUE(a.Load(dir / "tone.wav"));
    ASSERT_TRUE(b.Load(dir / "copy.wav"));
    EXPECT_EQ(a.GetFrameCount(), 4000);
    EXPECT_EQ(b.GetWaveFormat(), a.GetWaveFormat());
    EXPECT_EQ(0, std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetDataSize())));
    int peak = 0;
    for (int f = 0; f < a.GetFrameCount(); ++f) peak = std::max(peak, std::abs(a.GetSample(0, f)));
    EXPECT_NEAR(peak, 64, 2) << "half of full scale";
}

TEST(Cli, FailuresExitNonZeroWithTheReason)
{
    TempDir dir;
    WriteBytes(dir / "junk.wav", {'n', 'o', 'p', 'e'});
    struct Case {
        std::string args, expected;
    };
    for (const Case& c : {Case{"info " + Quote(dir / "missing.wav"), "File Open Failure."}, Case{"info " + Quote(dir / "junk.wav"), "junk.wav"},
                          Case{"convert " + Quote(dir / "junk.wav") + " " + Quote(dir / "out.wav"), "junk.wav"},
                          Case{"frobnicate", "frobnicate"}}) {
        const ToolResult r = Velar(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << ":\n" << r.output;
    }
    EXPECT_TRUE(ReadBytes(dir / "out.wav").empty()) << "a failed conversion writes nothing";
}
