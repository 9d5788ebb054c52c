// velar effect end to end: inputs made by sox, outputs read back by sox and compared with the
// effect applied in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/effects/EffectTestSupport.h"
#include "base/TextFormat.h"
#include "tests/support/TestSupport.h"
#include "wave/SoundFile.h"

namespace velar::test {
namespace {

// Each test runs the velar tool as a process of its own on files in a temporary directory, then
// looks at its exit code, its output and the file it wrote or did not write. Where samples matter,
// sox makes the input and decodes the result, while the same input is read here and put through
// the effect in this process; the two must agree exactly. Options are given as a user types them,
// so their conversion to effect parameters is covered as well.
class EffectCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        VELAR_NEEDS_TOOL("sox");
    }
    // The format and synth texts go into the command unquoted because each holds several sox
    // arguments. A name used again overwrites the earlier file.
    std::string Make(const std::string& name, const std::string& format, const std::string& synth, double seconds = 1, int rate = 22050)
    {
        const std::string path = dir / name;
        const auto r = RunCommand("sox -D -n -r " + std::to_string(rate) + " " + format + " " + Quote(path) + " synth " + std::to_string(seconds) + " " + synth);
        // EXPECT, since gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return path;
    }
    // The shell splits the arguments, so callers quote every path themselves.
    ToolResult Velar(const std::string& args) { return RunCommand(Quote(VelarTool()) + " effect " + args); }
    /// The samples of a file as sox reads them, in the file's own format, interleaved.
    std::vector<int> SoxSamples(const std::string& path, int bits)
    {
        const std::string raw = dir / "samples.raw";
        // Raw output has no header to skip. Signed samples are asked for because 8-bit WAV stores
        // unsigned ones, while GetSample's values are centred on zero.
        const auto r = RunCommand("sox " + Quote(path) + " -t raw -e signed -b " + std::to_string(bits) + " " + Quote(raw));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const auto bytes = ReadBytes(raw);
        std::vector<int> v;
        // Samples are put together low byte first: 0x34 0xFF is 0xFF34, which as a signed 16-bit
        // value is -204.
        for (size_t i = 0; i + bits / 8 <= bytes.size(); i += static_cast<size_t>(bits / 8))
            v.push_back(bits == 16 ? static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8) : static_cast<int8_t>(bytes[i]));
        return v;
    }
    // Frames outside, channels inside: the interleaved order of sox's raw output.
    static std::vector<int> Samples(const CWaveBuffer& s)
    {
        std::vector<int> v;
        for (int f = 0; f < s.GetFrameCount(); ++f)
            for (int c = 0; c < s.GetChannels(); ++c) v.push_back(s.GetSample(c, f));
        return v;
    }
    TempDir dir;
};

TEST_F(EffectCommand, WritesWhatTheEffectGivesInTheFormatTheNameSays)
{
    struct Case {
        const char* args;
        EffectFactory factory;
        const char* format; // of the input, as sox takes it
        const char* out;
        int start, frames; // -1: the whole sound
    };
    // Only the frequency is on the command line; 0 and 100 are what the tool must fill in by
    // itself.
    CModulatorParams ring;
    ring.oscillators[0] = {400, 0, 100};
    // Several parameters hold tenths of what the option says: --freq1 40 is 400 and --wet 70.1 is
    // 701. The equalizer's bands change sign too, so --band1 12.5 becomes -125.
    const Case cases[] = {
        {"equalizer --band1 12.5 --band4 -40 --band7 3", FactoryOf(CEqualizerParams{{-125, 0, 0, 400, 0, 0, -30}}), "-c 2 -b 16", "eq.aiff", -1, -1},
        {"reverb --early 90 --late 2500 --dry 30 --wet 70.1 --reflections 5", FactoryOf(CReverbParams{90, 2500, 300, 701, 5}), "-c 1 -b 16", "reverb.aif", -1, -1},
        {"modulator --freq1 40", FactoryOf(ring), "-c 2 -b 8", "ring.wav", 2000, 5000},
        {"panpot --mode crossfade --from -100 --to 100 --nonlinear 1", FactoryOf(CPanpotParams{1, 0, -1000, 1000, true}), "-c 2 -b 16", "xfade.wav", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string in = Make("in.wav", c.format, "sine 300-2000 noise vol 0.4");
        const std::string out = dir / c.out;
        std::string range;
        if (c.start >= 0) range = " --start " + std::to_string(c.start) + " --frames " + std::to_string(c.frames);
        // The text is cut at its first space to put the files between the effect's name and its
        // options, as in "modulator in.wav ring.wav --freq1 40 --start 2000 --frames 5000".
        const ToolResult r = Velar(std::string(c.args).substr(0, std::string(c.args).find(' ')) + " " + Quote(in) + " " + Quote(out) +
                                   std::string(c.args).substr(std::string(c.args).find(' ')) + range);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        CWaveBuffer input;
        ASSERT_TRUE(ReadSoundFile(in, input));
        // A start of -1 becomes frame 0. The whole output is compared, not just the range, so
        // frames outside it are checked as well.
        auto expected = Applied(input, c.factory, std::max(c.start, 0), c.frames);
        EXPECT_EQ(SoxSamples(out, input.GetBitsPerSample()), Samples(*expected));
    }
}

TEST_F(EffectCommand, HelpListsEverySettingWithItsDefaultAndRange)
{
    for (const EffectInfo& e : EffectTable()) {
        SCOPED_TRACE(e.name);
        const ToolResult r = Velar(std::string(e.name) + " --help");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        for (const EffectSetting& s : e.settings) {
            const std::string option = std::string("--") + s.name;
            const size_t at = r.output.find(option);
            ASSERT_NE(at, std::string::npos) << option << " in\n" << r.output;
            // From the option to the end of its line, so a default or range printed for another
            // setting further down cannot match.
            const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
            // For a setting with choices the value is an index, and the help must show the
            // choice's name instead of the number. Such settings have no range to look for.
            const std::string shown = s.choices.empty() ? "=" + Format("%g", s.value) : std::string("=") + s.choices[static_cast<size_t>(s.value)];
            EXPECT_NE(line.find(shown), std::string::npos) << line;
            if (s.choices.empty()) {
                EXPECT_NE(line.find(Format("%g to %g", s.low, s.high)), std::string::npos) << line;
            }
        }
    }
    EXPECT_NE(Velar("--help").output.find("equalizer"), std::string::npos);
}

TEST_F(EffectCommand, RefusalsSayWhyAndWriteNothing)
{
    const std::string mono = Make("mono.wav", "-c 1 -b 16", "sine 440");
    const std::string empty = dir / "empty.wav";
    // Trimming to length 0 leaves a valid file without frames.
    ASSERT_EQ(RunCommand("sox -n -r 8000 -c 1 -b 16 " + Quote(empty) + " trim 0 0").exitCode, 0);
    const std::string out = dir / "out.wav";
    struct Case {
        std::string args, expected;
    };
    // mono.wav lasts one second and has 22050 frames. A start of 22050 therefore lies just behind
    // the last frame and leaves nothing to change, while 100 + 22000 = 22100 runs past the end and
    // is refused as a range.
    const Case cases[] = {
        {"volume " + Quote(mono) + " " + Quote(out) + " --volume 301", "--volume: '301' is outside 0 … 300"},
        {"modulator " + Quote(mono) + " " + Quote(out) + " --amp2 -301", "--amp2: '-301' is outside -300 … 300"},
        {"flanger " + Quote(mono) + " " + Quote(out) + " --delay ten", "--delay: 'ten' is not a number"},
        {"panpot " + Quote(mono) + " " + Quote(out), "Can not use Panpot/Crossfade in Mono File."},
        {"volume " + Quote(empty) + " " + Quote(out), "The sound has no samples to change."},
        {"volume " + Quote(mono) + " " + Quote(out) + " --start 22050", "The sound has no samples to change."},
        {"volume " + Quote(mono) + " " + Quote(out) + " --start 100 --frames 22000", "reach past the end"},
        {"volume " + Quote(dir / "missing.wav") + " " + Quote(out), "missing.wav"},
        {"volume " + Quote(mono) + " " + Quote(dir / "out.mp3"), "not a sound file name"},
        {"chorus " + Quote(mono) + " " + Quote(out), "unknown effect \"chorus\""},
        {"", "name one of the effects: volume, panpot, reverb, flanger, modulator, dynamics, equalizer"},
    };
    for (const Case& c : cases) {
        const ToolResult r = Velar(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << ":\n" << r.output;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
    }
}

TEST_F(EffectCommand, CtrlCStopsTheWorkAndWritesNothing)
{
    // Ten minutes of stereo reverberation take long enough to be interrupted.
    const std::string in = Make("long.wav", "-c 2 -b 16", "pinknoise vol 0.3", 600, 44100);
    const std::string out = dir / "long-out.wav";
    // The tool runs in the background so that the shell can signal it after 0.3 seconds. A shell
    // without job control starts background commands with SIGINT ignored, so the tool has to
    // install a handler of its own to notice it. wait passes on the tool's exit status, and echo
    // puts it in the output, since the command's own status would be that of echo.
    const ToolResult r = RunCommand(Quote(VelarTool()) + " effect reverb " + Quote(in) + " " + Quote(out) +
                             " --late 3000 & pid=$!; sleep 0.3; kill -INT $pid; wait $pid; echo exit=$?");
    // 130 is the usual status for an interrupt: 128 plus signal number 2.
    EXPECT_NE(r.output.find("exit=130"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("long-out.wav: interrupted; not written"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace velar::test
