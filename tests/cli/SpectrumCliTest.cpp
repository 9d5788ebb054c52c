// velar info --spectrum: the averaged spectrum of a stretch of a file against numpy's Welch
// average, its options' checks, and an output that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestSupport.h"
#include "tests/wave/SpectrumFixtures.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

// Runs the info command of the built tool and judges it by exit code, output and the files it
// leaves. The tests make their sounds in a temporary folder. One compares the written spectrum
// with numpy's bin by bin, and the other goes through refused commands and then looks at what is
// left in the folder.
ToolResult VelarInfo(const std::string& args) { return RunCommand(Quote(VelarTool()) + " info " + args); }

TEST(SpectrumCli, WritesWelchsAverageOfTheStretchAsNumpyComputesIt)
{
    VELAR_NEEDS(!NumpyPython().empty(), "python3 with numpy (python3-numpy)");
    TempDir dir;
    CWaveBuffer sound;
    MakeSignal(sound, 2, 16, 22050, 66150, {{440, 0.3}, {5000, 0.1}}, 0.002, 5);
    const std::string wav = dir / "take.wav";
    ASSERT_TRUE(sound.Save(wav));
    // 0.5 s is frame 11025; 22050 frames from there.
    const ToolResult r = VelarInfo("--spectrum " + Quote(dir / "out.txt") + " --window 2048 --window-type blackman-harris --start 0.5s --frames 22050 " + Quote(wav));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Frames:     66150"), std::string::npos) << "the rest of info is still shown\n" << r.output;
    // The script is given the first frame and the end frame, not a length: 11025 + 22050 = 33075.
    const ToolResult numpy = RunNumpy(kNumpyWelch, {wav, "2048", "blackman-harris", "11025", "33075"});
    ASSERT_EQ(numpy.exitCode, 0) << numpy.output;
    const auto reference = ParseNumbers(numpy.output);
    const std::string text = ReadText(dir / "out.txt");
    const auto ours = ParseNumbers(text);
    // A window of 2048 gives 2048 / 2 + 1 = 1025 bins. Both sizes are asserted, since the loop
    // below indexes the two lists with the same k.
    ASSERT_EQ(ours.size(), 1025u);
    ASSERT_EQ(reference.size(), ours.size());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 1025);
    for (size_t k = 0; k < ours.size(); ++k) {
        ASSERT_NEAR(ours[k][0], reference[k][0], 0.0006) << "bin " << k;
        ASSERT_NEAR(ours[k][1], reference[k][1], 0.005) << "bin " << k;
    }

    // To standard output, alone; the whole sound by default, with Hann windows of 4096.
    const ToolResult piped = VelarInfo("--spectrum - " + Quote(wav));
    ASSERT_EQ(piped.exitCode, 0) << piped.output;
    // 4096 / 2 + 1 = 2049 bins, which shows the default window length.
    EXPECT_EQ(ParseNumbers(piped.output).size(), 2049u);
    EXPECT_EQ(piped.output.find("Frames:"), std::string::npos);
}

TEST(SpectrumCli, RefusesWhatItCannotDoAndLeavesNothingHalfWritten)
{
    TempDir dir;
    CWaveBuffer sound;
    MakeSignal(sound, 1, 16, 8000, 8000, {{440, 0.3}});
    const std::string wav = dir / "a.wav";
    ASSERT_TRUE(sound.Save(wav));
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    // Exit code 2 goes with arguments that are wrong in themselves, 1 with those that fail on a
    // file: a start of 2 s lies past this sound, whose 8000 frames at 8000 Hz last 1 s. 16384 is a
    // power of two and is refused all the same.
    const Case cases[] = {
        {"--spectrum - --window 1000 " + Quote(wav), 2, "'1000' is no power of two"},
        {"--spectrum - --window 16384 " + Quote(wav), 2, "--window"},
        {"--spectrum - --window-type kaiser " + Quote(wav), 2, "--window-type"},
        {"--spectrum - " + Quote(wav) + " " + Quote(wav), 2, "--spectrum takes one sound file"},
        {"--spectrum - --start 2s " + Quote(wav), 1, "reach past the end"},
        {"--spectrum " + Quote(dir / "no/such/folder.txt") + " " + Quote(wav), 1, "the spectrum could not be written (No such file or directory)"},
        {"--spectrum - " + Quote(dir / "missing.wav"), 1, "missing.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolResult r = VelarInfo(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // Counted after the last case, so an output begun by any of them and then abandoned would make
    // it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "only the sound is there";
}

} // namespace
} // namespace velar::test
