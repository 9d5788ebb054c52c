// velar spatialize end to end: inputs made by sox, outputs read back by sox and Python.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>

#include "base/TextFormat.h"
#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "spatial/SystemBalls.h"
#include "tests/spatial/SpatialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velar {
namespace {

using test::Quote;

// Runs the tool as a separate process on generated sounds and judges it by its exit status, its
// messages and the files it leaves. A typical test builds an input with Make, renders it through
// Velar, then measures the output with Soxi and Rms or compares bytes. Two tests also repeat the
// rendering in process, so the tool and the engine have to agree sample for sample. Each test gets
// its own fixture object and so its own m_dir, which is why names such as out.wav can recur
// between tests.
class Spatialize : public testing::Test {
protected:
    // Runs before the body of every test in the fixture, so Make, Soxi and Rms need no check for
    // the tools themselves.
    void SetUp() override
    {
        VELAR_NEEDS_TOOL("sox", "soxi");
    }

    // A second of sound made by sox; "synth" arguments as sox takes them.
    std::string Make(const std::string& name, const std::string& format, const std::string& synth)
    {
        const std::string path = m_dir / name;
        // The format stands before the path because sox applies options to the file that follows
        // them. "synth 1" at 44100 Hz gives the 44100 frames the tests count on, and -D keeps sox
        // from adding dither.
        const auto r = test::Run("sox -D -n -r 44100 " + format + " " + Quote(path) + " synth 1 " + synth);
        // EXPECT rather than ASSERT: a fatal assertion can stand only in a function returning
        // void, and this one returns the path.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return path;
    }

    // The arguments are appended as they are, so callers quote their own paths and any list
    // holding spaces or semicolons.
    test::ToolResult Velar(const std::string& args) { return test::Run(Quote(test::VelarTool()) + " spatialize " + args); }

    // Gives the answer as text without its trailing newline, so a test can compare it with "2" or
    // "44100" directly.
    std::string Soxi(const std::string& flag, const std::string& path)
    {
        auto r = test::Run("soxi " + flag + " " + Quote(path));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        while (!r.output.empty() && std::isspace(static_cast<unsigned char>(r.output.back()))) r.output.pop_back();
        return r.output;
    }

    // RMS level (0…1) of one channel (1 left, 2 right) over [from, from + seconds), as sox measures it.
    double Rms(const std::string& path, int channel, double from = 0, double seconds = 0)
    {
        // With seconds left at 0 there is no trim and the whole file is measured; from is then
        // ignored.
        std::string trim = seconds > 0 ? " trim " + std::to_string(from) + " " + std::to_string(seconds) : "";
        // remix counts channels from 1, hence the 1 and 2 callers pass. stat reports on standard
        // error, so the pattern below matches only because that stream is in r.output too.
        const auto r = test::Run("sox " + Quote(path) + " -n" + trim + " remix " + std::to_string(channel) + " stat");
        std::smatch m;
        const std::regex rms("RMS +amplitude: +([0-9.eE+-]+)");
        // The matches in m point into r.output, so r has to live until stod has read the number.
        if (r.exitCode != 0 || !std::regex_search(r.output, m, rms)) {
            ADD_FAILURE() << r.output;
            // No RMS level is negative, so -1 stands out in the comparisons that follow; the
            // failure is recorded but the calling test goes on.
            return -1;
        }
        return std::stod(m[1]);
    }

    test::TempDir m_dir;
};

// The help's words on where the balls lie are what --list-balls prints: the heights are
// -0.5, 0 and 1, not a lattice even both ways.
TEST(SpatializeHelp, SaysWhereTheBallsLieAsTheListDoes)
{
    const test::ToolResult list = test::Run(Quote(test::VelarTool()) + " spatialize --list-balls");
    ASSERT_EQ(list.exitCode, 0) << list.output;
    // Sets drop duplicates and sort ascending, so the printed order of the balls does not matter
    // to the text joined from them.
    std::set<double> across, up;
    std::istringstream lines(list.output);
    std::string line;
    std::getline(lines, line); // the heading
    int balls = 0;
    // sscanf overwrites ball with the number printed on the line, so the count is kept separately
    // in balls.
    for (int ball = 0; std::getline(lines, line); ++balls) {
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %lf %lf %lf", &ball, &x, &y, &z), 4) << line;
        // x and y share one set because the help gives a single list of values for both.
        across.insert(x);
        across.insert(y);
        up.insert(z);
    }
    ASSERT_EQ(balls, kSystemBallCount);
    const auto join = [](const std::set<double>& values) {
        std::string text;
        // %g drops trailing zeros, so -0.5, 0 and 1 come out as the help spells them.
        for (double v : values) text += (text.empty() ? "" : ", ") + Format("%g", v);
        return text;
    };
    const test::ToolResult help = test::Run(Quote(test::VelarTool()) + " spatialize --help");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    std::smatch said;
    // Neither group can run past a closing parenthesis, so both lists must come from the same
    // bracketed remark.
    ASSERT_TRUE(std::regex_search(help.output, said, std::regex(R"(they lie at ([^)]*) that way and at ([^)]*) up\))"))) << help.output;
    EXPECT_EQ(said[1].str(), join(across));
    EXPECT_EQ(said[2].str(), join(up));
    // The comparisons above would still pass if the list and the help changed together; this one
    // pins the heights themselves.
    EXPECT_EQ(join(up), "-0.5, 0, 1");
}

TEST_F(Spatialize, MonoBecomesStereoSixteenBitHeardFromTheBall)
{
    const std::string in = Make("mono.wav", "-c 1 -b 16", "noise vol 0.3");
    struct Case {
        const char* args;
        int louder; // 1 left, 2 right, 0 neither
    };
    // The cases also fix the sense of the x axis: a negative x is heard on the left.
    for (const Case& c : {Case{"--ball 14", 1}, Case{"--ball 13", 2}, Case{"--ball 5", 0}, Case{"--position -1,0.2,0.5", 1}}) {
        SCOPED_TRACE(c.args);
        const std::string out = m_dir / "out.wav";
        const auto r = Velar(Quote(in) + " " + Quote(out) + " " + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(Soxi("-c", out), "2");
        EXPECT_EQ(Soxi("-b", out), "16");
        EXPECT_EQ(Soxi("-r", out), "44100");
        EXPECT_EQ(Soxi("-s", out), "44100");
        const double left = Rms(out, 1), right = Rms(out, 2);
        // The ratios below say nothing of loudness, so this keeps a nearly silent output from
        // passing.
        EXPECT_GT(left + right, 0.02);
        if (c.louder == 1) {
            EXPECT_GT(left, 2 * right);
        } else if (c.louder == 2) {
            EXPECT_GT(right, 2 * left);
        } else {
            EXPECT_NEAR(left / right, 1.0, 0.2);
        }
    }
}

// Both positions lie in the same direction, so only the distance differs. Comparing the two
// outputs makes the input's own level cancel out; the ratio must fall between 0.49 and 0.51.
TEST_F(Spatialize, TwiceTheDistanceIsHalfTheLevel)
{
    const std::string in = Make("mono.wav", "-c 1 -b 16", "noise vol 0.3");
    const std::string near = m_dir / "near.wav", far = m_dir / "far.wav";
    ASSERT_EQ(Velar(Quote(in) + " " + Quote(near) + " --position 0,1,0").exitCode, 0);
    ASSERT_EQ(Velar(Quote(in) + " " + Quote(far) + " --position 0,2,0").exitCode, 0);
    for (int channel : {1, 2}) EXPECT_NEAR(Rms(far, channel) / Rms(near, channel), 0.5, 0.01);
}

TEST_F(Spatialize, OptionsMayStandBeforeOrAfterTheFiles)
{
    const std::string in = Make("mono.wav", "-c 1 -b 16", "sine 300 vol 0.4");
    const std::string a = m_dir / "a.wav", b = m_dir / "b.wav";
    ASSERT_EQ(Velar("--ball 9 --frames 20000 " + Quote(in) + " " + Quote(a)).exitCode, 0);
    ASSERT_EQ(Velar(Quote(in) + " --frames 20000 " + Quote(b) + " --ball 9").exitCode, 0);
    EXPECT_EQ(test::ReadBytes(a), test::ReadBytes(b));
    // A mono sound yields a file of the selected frames alone, 20000 of 44100, whereas a stereo
    // one keeps its full length.
    EXPECT_EQ(Soxi("-s", a), "20000");
}

TEST_F(Spatialize, StereoChangesOnlyTheSelectionInPlace)
{
    VELAR_NEEDS_TOOL("python3");
    const std::string in = Make("stereo.wav", "-c 2 -b 16", "whitenoise vol 0.4");
    const std::string out = m_dir / "out.wav";
    // Selects frames 10000 to 29999. The level check at the end listens from 0.3 s for 0.3 s,
    // which is frames 13230 to 26460, well inside the selection.
    const auto r = Velar(Quote(in) + " " + Quote(out) + " --ball 13 --start 10000 --frames 20000");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Soxi("-c", out), "2");
    EXPECT_EQ(Soxi("-s", out), "44100");
    // Frame by frame with Python's wave module: untouched outside [10000, 30000), changed inside.
    const auto check = test::RunPython(R"(
import sys, wave
a = wave.open(sys.argv[1]); b = wave.open(sys.argv[2])
x = a.readframes(a.getnframes()); y = b.readframes(b.getnframes())
w = 4
print(x[:10000*w] == y[:10000*w], x[30000*w:] == y[30000*w:], x[10000*w:30000*w] != y[10000*w:30000*w])
)", {in, out});
    // The script's w is 4 because a frame is two channels of two bytes. The third True matters as
    // much as the others: a plain copy of the input would satisfy the first two.
    EXPECT_EQ(check.output, "True True True\n");
    // The source is on the right, so the right channel of the selection is the louder one.
    EXPECT_GT(Rms(out, 2, 0.3, 0.3), 2 * Rms(out, 1, 0.3, 0.3));
}

// The file is streamed through the rendering: what the tool writes is what the engine gives
// the sound in memory, on every thread or on one.
TEST_F(Spatialize, WritesWhatTheEngineGivesTheSoundInMemory)
{
    const std::string in = Make("mono.wav", "-c 1 -b 16", "noise vol 0.9");
    const std::string all = m_dir / "all.wav", one = m_dir / "one.wav";
    ASSERT_EQ(Velar(Quote(in) + " " + Quote(all) + " --from-ball 2 --to-ball 25").exitCode, 0);
    ASSERT_EQ(Velar(Quote(in) + " " + Quote(one) + " --from-ball 2 --to-ball 25 --threads 1").exitCode, 0);
    // Whole files are compared, so the number of threads may alter neither a sample nor the
    // header.
    EXPECT_EQ(test::ReadBytes(all), test::ReadBytes(one));

    CWaveBuffer sound, written;
    ASSERT_TRUE(sound.Load(in));
    ASSERT_TRUE(written.Load(all));
    CBufferSpatialDocument document(sound);
    SourcePosition from, to;
    ASSERT_TRUE(SystemBallPosition(2, from) && SystemBallPosition(25, to));
    test::RecordingProgressFactory progress;
    // The source is mono, so the stereo result is read from the document's preview and not from
    // sound.
    ASSERT_TRUE(RenderMovingSource(document, SourcePath::Line(from, to), "t", true, false, progress));
    // The lengths must agree first, since memcmp below takes its size from the written file alone.
    ASSERT_EQ(written.GetFrameCount(), document.Preview().GetFrameCount());
    EXPECT_EQ(std::memcmp(written.GetData(), document.Preview().GetData(), size_t(written.GetDataSize())), 0);
}

// A stereo sound changes in place: every byte of its file outside the selection's frames stays,
// its other chunks and markers included.
TEST_F(Spatialize, StereoKeepsEverythingElseOfItsFile)
{
    // The selection covers frames 7001 to 22000, which leaves untouched frames on both sides to
    // compare.
    const int frames = 30000, start = 7001, count = 15000;
    test::Bytes data;
    // The casts wrap modulo 65536, giving each channel its own sawtooth, so swapped channels or
    // shifted frames would show.
    for (int f = 0; f < frames; ++f) data.LE16(uint16_t(f * 37)).LE16(uint16_t(f * 91));
    test::Bytes info, cue, adtl;
    info.Tag("INFO").ChunkLE("INAM", test::Bytes().Raw(std::string("kept\0", 5)));
    // One cue point with id 1 at frame 1234; the labl chunk below carries the same id and so names
    // this marker.
    cue.LE32(1).LE32(1).LE32(1234).Tag("data").LE32(0).LE32(0).LE32(1234);
    adtl.Tag("adtl").ChunkLE("labl", test::Bytes().LE32(1).Raw(std::string("mark\0", 5)));
    test::Bytes chunks;
    chunks.ChunkLE("fmt ", test::PcmFormat(2, 16, 44100)).ChunkLE("LIST", info).ChunkLE("data", data).ChunkLE("cue ", cue).ChunkLE("LIST", adtl);
    const auto image = test::RiffWave(chunks);
    const std::string in = m_dir / "stereo.wav", out = m_dir / "out.wav";
    test::WriteBytes(in, image);

    const auto r = Velar(Quote(in) + " " + Quote(out) + " --ball 13 --start " + std::to_string(start) + " --frames " + std::to_string(count));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto result = test::ReadBytes(out);
    // Equal sizes are needed before the ranges below are walked in both buffers at the same
    // offsets.
    ASSERT_EQ(result.size(), image.size());

    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(in));
    EXPECT_EQ(sound.Markers().Count(), 1u);
    // The rendering writes a stereo sound in place, so the samples must be copied beforehand to
    // tell later that they changed.
    const CWaveBuffer original(sound);
    CBufferSpatialDocument document(sound, start, start + count);
    SourcePosition ball;
    ASSERT_TRUE(SystemBallPosition(13, ball));
    test::RecordingProgressFactory progress;
    ASSERT_TRUE(RenderFixedSource(document, ball, "t", true, false, progress));

    // Adds up what precedes the samples: 12 bytes of RIFF header, the fmt chunk's 8 and 16, the
    // LIST header's 8 with its contents, and the data header's 8. It must follow the chunk order
    // built above.
    const size_t dataAt = size_t(12 + 8 + 16 + 8 + info.Size() + 8);
    // Four bytes a frame: the selection starts 28004 bytes into the data and is 60000 bytes long.
    const size_t from = dataAt + size_t(start) * 4, to = from + size_t(count) * 4;
    EXPECT_TRUE(std::equal(result.begin(), result.begin() + long(from), image.begin()));
    EXPECT_TRUE(std::equal(result.begin() + long(to), result.end(), image.begin() + long(to)));
    EXPECT_EQ(std::memcmp(result.data() + from, sound.GetData() + size_t(start) * 4, size_t(count) * 4), 0);
    // Without this, a tool and an engine that both did nothing would pass the comparison above.
    EXPECT_NE(std::memcmp(result.data() + from, original.GetData() + size_t(start) * 4, size_t(count) * 4), 0);
}

TEST_F(Spatialize, MovingFromRightToLeft)
{
    const std::string in = Make("mono.wav", "-c 1 -b 16", "noise vol 0.3");
    // The same journey given by two balls and by three points. The single quotes keep the shell
    // from splitting at the semicolons and spaces.
    for (const char* args : {"--from-ball 13 --to-ball 14", "--path '1,0,0; 0,1,0; -1,0,0'"}) {
        SCOPED_TRACE(args);
        const std::string out = m_dir / "moving.wav";
        const auto r = Velar(Quote(in) + " " + Quote(out) + " " + args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(Soxi("-c", out), "2");
        EXPECT_EQ(Soxi("-s", out), "44100");
        // Compares the first tenth of a second, then the last: right has to lead at the start and
        // left at the end.
        EXPECT_GT(Rms(out, 2, 0, 0.1), 2 * Rms(out, 1, 0, 0.1));
        EXPECT_GT(Rms(out, 1, 0.9, 0.1), 2 * Rms(out, 2, 0.9, 0.1));
    }
}

TEST_F(Spatialize, EightBitMonoComesOutSixteenBitWithinFullScale)
{
    VELAR_NEEDS_TOOL("python3");
    // A square wave at full volume leaves no headroom, so a rendering that did not hold its peaks
    // would show it here.
    const std::string in = Make("eight.wav", "-c 1 -b 8 -e unsigned-integer", "square 200 vol 1");
    const std::string out = m_dir / "out.wav";
    const auto r = Velar(Quote(in) + " " + Quote(out) + " --ball 11");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Soxi("-b", out), "16");
    const auto peak = test::RunPython(R"(
import sys, wave, array
w = wave.open(sys.argv[1]); s = array.array('h', w.readframes(w.getnframes()))
print(max(abs(v) for v in s))
)", {out});
    const int loudest = std::stoi(peak.output);
    // Python's abs turns -32768 into 32768, so a sample at the very bottom of the 16-bit range
    // fails as well.
    EXPECT_LE(loudest, 32767);
    EXPECT_GT(loudest, 20000); // raised from the 8-bit scale
}

TEST_F(Spatialize, BadRequestsFailClearlyAndLeaveTheOutputAlone)
{
    const std::string in = Make("mono.wav", "-c 1 -b 16", "sine 300 vol 0.4");
    const std::string out = m_dir / "out.wav";
    struct Case {
        std::string args;
        const char* message;
        int status; // 2: the command line is wrong; 1: it does not fit this sound
    };
    // The last two cases fit the option syntax but not the sound of 44100 frames: 40000 + 10000
    // ends at 50000, and a start of 44100 leaves nothing to render.
    const Case cases[] = {
        {"--path '1,0,0'", "--path: A moving source needs at least two points.", 2},
        {"--position 1,nan,0", "not a position", 2},
        {"--position 1,2", "not a position", 2},
        {"--position 1,2,zero", "not a position", 2},
        {"", "give one source", 2},
        {"--ball 3 --position 1,0,0", "give one source", 2},
        {"--from-ball 3", "go together", 2},
        {"--ball 27", "--ball", 2},
        {"--ball 5 --start 40000 --frames 10000", "past the end", 1},
        {"--ball 5 --start 44100", "no frames", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Written afresh for each case, so one that damaged the file cannot affect the next.
        test::WriteBytes(out, {'k', 'e', 'e', 'p'});
        const auto r = Velar(Quote(in) + " " + Quote(out) + " " + c.args);
        EXPECT_EQ(r.exitCode, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(test::ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    }
    const auto missing = Velar(Quote(m_dir / "none.wav") + " " + Quote(out) + " --ball 1");
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_EQ(test::ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST_F(Spatialize, FilesOfOtherProgramsRenderByConversionAndBadOnesLeaveTheOutputAlone)
{
    // 24-bit extensible, 24-bit PCM and a file cut short open as the editor opens them
    // (converted into 16 bits; silence where the file ends), so they render.
    const std::string extensible = Make("extensible.wav", "-c 1 -b 24", "sine 300 vol 0.4");
    test::Bytes chunks;
    // 3000 bytes at three bytes a mono frame make the 1000 frames expected below.
    chunks.ChunkLE("fmt ", test::PcmFormat(1, 24, 44100)).ChunkLE("data", test::Bytes().Zeros(3000));
    const std::string deep = m_dir / "deep.wav";
    test::WriteBytes(deep, test::RiffWave(chunks));
    auto cut = test::ReadBytes(Make("cut.wav", "-c 2 -b 16", "sine 300 vol 0.4"));
    // Counted before the cut: 44 bytes of header, then four bytes a stereo frame. The output must
    // have this full length although half the file is gone.
    const size_t frames = (cut.size() - 44) / 4;
    cut.resize(cut.size() / 2); // the data chunk claims twice what is there
    const std::string truncated = m_dir / "truncated.wav";
    test::WriteBytes(truncated, cut);
    const std::string out = m_dir / "out.wav";
    struct Case {
        std::string in;
        int frames;
    };
    for (const Case& c : {Case{extensible, 44100}, Case{deep, 1000}, Case{truncated, static_cast<int>(frames)}}) {
        SCOPED_TRACE(c.in);
        const auto r = Velar(Quote(c.in) + " " + Quote(out) + " --ball 3");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        CWaveBuffer result;
        ASSERT_TRUE(result.Load(out));
        EXPECT_EQ(result.GetChannels(), 2);
        EXPECT_EQ(result.GetBitsPerSample(), 16);
        EXPECT_EQ(result.GetFrameCount(), c.frames);
    }
    const std::string junk = m_dir / "junk.wav";
    test::WriteBytes(junk, {'n', 'o', 'p', 'e'});
    test::WriteBytes(out, {'k', 'e', 'e', 'p'});
    const auto r = Velar(Quote(junk) + " " + Quote(out) + " --ball 3");
    // Status 1, not 2: the command line is well formed and it is the file that does not serve.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Not a WAV file"), std::string::npos) << r.output;
    EXPECT_EQ(test::ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

} // namespace
} // namespace velar
