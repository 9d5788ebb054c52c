// The velar tool as a user runs it: exit status, what it prints, what it writes.
#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"
#include "base/TextFormat.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// Drives the velar tool as a child process and checks its exit status, its printed text and the
// files it leaves behind. Inputs come from the tool's own tone command, from CWaveBuffer, from
// hand-built bytes or from sox and ffmpeg, and results are read back through CWaveBuffer, raw
// bytes or those other programs. Plain runs go through Velar, which hands args to a shell as they
// stand, so callers must Quote their paths. Runs that need a timed signal or an endless pipe go
// through RunPython with an embedded script, and Feed turns one such script's report into a Fed.
ToolResult Velar(const std::string& args) { return RunCommand(Quote(VelarTool()) + " " + args); }

} // namespace

TEST(Cli, InfoShowsFormatLengthAndMarkers)
{
    TempDir dir;
    CWaveBuffer s;
    // 75 s and a half: 44100 * 75 + 22050 = 3,329,550 frames, which info has to show as
    // 00:01:15.500. At 2 channels of 2 bytes that is 13,318,200 bytes, the figure looked for with
    // its separators.
    ASSERT_TRUE(s.Create(2, 16, 44100, 44100 * 75 + 22050));
    s.AddMarker(4410, "verse", 0);
    // The third argument is the length of the marked region in frames; 0, as for "verse", marks a
    // single point.
    s.AddMarker(88200, "chorus", 441);
    ASSERT_TRUE(s.Save(dir / "song.wav"));
    const ToolResult r = Velar("info " + Quote(dir / "song.wav"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* expected : {"PCM", "44,100 Hz", "16-bit", "Stereo", "3329550", "00:01:15.500", "13,318,200", "verse", "chorus", "4410", "88200", "441"})
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << " in\n" << r.output;
}

TEST(Cli, TheToolStartsWithoutTheSoundDeviceLibraries)
{
    VELAR_NEEDS_TOOL("ldd");
    // velar-deck, which velar hands the device commands to, has them: the check sees them there.
    const std::string deck = std::filesystem::path(VelarTool()).parent_path() / "velar-deck";
    // Pairs a program with whether the device libraries are expected in its ldd listing. The deck
    // serves as the control: if ldd's output or a library's name changed so that the search found
    // nothing, the deck's half would fail instead of velar's half passing for the wrong reason.
    for (const auto& [program, devices] : {std::pair{VelarTool(), false}, std::pair{deck, true}}) {
        const ToolResult r = RunCommand("ldd " + Quote(program));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        for (const char* library : {"libpulse", "libportaudio"}) {
            // Compares "was it found" with "should it be", so one line checks presence for the
            // deck and absence for velar.
            EXPECT_EQ(r.output.find(library) != std::string::npos, devices) << program << " and " << library << ":\n" << r.output;
        }
        // The remaining names are checked for velar alone; nothing is claimed about whether the
        // deck has them.
        if (devices) continue;
        for (const char* library : {"libjack", "libasound", "libsndfile"}) EXPECT_EQ(r.output.find(library), std::string::npos) << library;
    }
}

TEST(Cli, ToneThenConvertGivesTheSameSamples)
{
    TempDir dir;
    // 0.5 s at 8000 Hz gives the 4000 frames expected below.
    ASSERT_EQ(Velar("tone " + Quote(dir / "tone.wav") + " --seconds 0.5 --channels 1 --bits 8 --rate 8000").exitCode, 0);
    ASSERT_EQ(Velar("convert " + Quote(dir / "tone.wav") + " " + Quote(dir / "copy.wav")).exitCode, 0);
    CWaveBuffer a, b;
    ASSERT_TRUE(a.Load(dir / "tone.wav"));
    ASSERT_TRUE(b.Load(dir / "copy.wav"));
    EXPECT_EQ(a.GetFrameCount(), 4000);
    EXPECT_EQ(b.GetWaveFormat(), a.GetWaveFormat());
    // The formats being equal does not prove the samples are, so the sample bytes are compared as
    // well.
    EXPECT_EQ(0, std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetDataSize())));
    int peak = 0;
    for (int f = 0; f < a.GetFrameCount(); ++f) peak = std::max(peak, std::abs(a.GetSample(0, f)));
    // An 8-bit sample spans 128 steps to either side of silence, so half of full scale is 64. The
    // margin of 2 allows for rounding and for a crest that falls between two samples.
    EXPECT_NEAR(peak, 64, 2) << "half of full scale";
}

TEST(Cli, FailuresExitNonZeroWithTheReason)
{
    TempDir dir;
    // Four bytes that match no sound format's opening, so the file exists and can be read but
    // cannot be loaded.
    WriteBytes(dir / "junk.wav", {'n', 'o', 'p', 'e'});
    struct Case {
        std::string args, expected;
    };
    // The missing file must give the system's reason; for the others it is enough that the message
    // names the file or the command at fault.
    for (const Case& c : {Case{"info " + Quote(dir / "missing.wav"), "File Open Failure. (No such file or directory)"}, Case{"info " + Quote(dir / "junk.wav"), "junk.wav"},
                          Case{"convert " + Quote(dir / "junk.wav") + " " + Quote(dir / "out.wav"), "junk.wav"},
                          Case{"frobnicate", "frobnicate"}}) {
        const ToolResult r = Velar(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << ":\n" << r.output;
    }
    // Relies on ReadBytes giving an empty vector for a file that does not exist.
    EXPECT_TRUE(ReadBytes(dir / "out.wav").empty()) << "a failed conversion writes nothing";
}

namespace {

// Lists a folder's entries on one line, sorted, with a space after each name including the last,
// so two files give "a.wav b.wav ". The -A matters: it shows names that begin with a dot, which is
// how a leftover temporary file of the tool's would be named.
std::string Names(const std::string& folder)
{
    return RunCommand("ls -A " + Quote(folder) + " | sort | tr '\\n' ' '").output;
}

} // namespace

TEST(Cli, EveryFailureSaysWhereAndWhyWithItsExitStatus)
{
    TempDir dir;
    ASSERT_EQ(Velar("tone -q " + Quote(dir / "ok.wav") + " --seconds 0.1").exitCode, 0);
    struct Case {
        std::string args;
        // The cases expect 1 where the files themselves stand in the way (missing, existing,
        // read-only, the input again) and 2 where the command line is wrong in itself, such as a
        // bad value, an unknown option or an unusable output name.
        int status;
        std::string message; // the whole first line on standard error
    };
    const std::string ok = dir / "ok.wav";
    // The / of a TempDir binds tighter than +, so dir / "missing.wav" is a complete path before
    // the text around it is joined on. The table is built before exists.wav and readonly.wav are
    // written, which is fine because it holds just their paths.
    const std::vector<Case> cases = {
        {"info " + Quote(dir / "missing.wav"), 1, "velar: " + dir / "missing.wav" + ": File Open Failure. (No such file or directory)"},
        {"convert " + Quote(ok) + " " + Quote(dir / "no/such/out.wav"), 1, "velar: " + dir / "no/such/out.wav" + ": No such file or directory"},
        {"tone " + Quote(dir / "t.wav") + " --seconds abc", 2, "velar: --seconds: 'abc' is not a time (1.5 or 1.5s, hh:mm:ss.mmm, or frames: 44100f); see velar tone --help"},
        {"spatialize --start abc --ball 1 " + Quote(ok) + " " + Quote(dir / "x.wav"), 2,
         "velar: --start: 'abc' is not a time (1.5s, hh:mm:ss.mmm, or frames: 44100); see velar spatialize --help"},
        {"tone " + Quote(dir / "t.wav") + " --frequency 0x10", 2, "velar: --frequency: '0x10' is not a number; see velar tone --help"},
        {"tone " + Quote(dir / "t.wav") + " --frequency 1e9", 2, "velar: --frequency: '1e9' is outside 1 … 30000; see velar tone --help"},
        {"tone " + Quote(dir / "t.wav") + " -c 1.5", 2, "velar: --channels: '1.5' is not a whole number; see velar tone --help"},
        {"convert --frobnicate " + Quote(ok) + " " + Quote(dir / "x.wav"), 2, "velar: The following argument was not expected: --frobnicate; see velar convert --help"},
        {"frobnicate", 2, "velar: unknown command 'frobnicate'; see velar --help"},
        {"effect volume --volume 500 " + Quote(ok) + " " + Quote(dir / "x.wav"), 2, "velar: --volume: '500' is outside 0 … 300; see velar effect volume --help"},
        {"tone " + Quote(dir / "t.mp3"), 2, "velar: " + dir / "t.mp3" + ": not a sound file name; the name must end in one of .WAV, .AU, .SND, .AIFF, .AIF, .AIFC"},
        {"convert " + Quote(ok) + " " + Quote(ok), 1, "velar: " + ok + ": is also the input; give --force to replace it"},
        {"convert -n " + Quote(ok) + " " + Quote(dir / "exists.wav"), 1, "velar: " + dir / "exists.wav" + ": exists; not replaced (--no-clobber)"},
        {"convert " + Quote(ok) + " " + Quote(dir / "readonly.wav"), 1, "velar: " + dir / "readonly.wav" + ": the file is read-only; not replaced"},
        {"convert " + Quote(ok) + " " + Quote(dir / "x.wav") + " --encoding alaw", 2, "velar: " + dir / "x.wav" + ": --encoding is for AU output (.au, .snd)"},
    };
    WriteBytes(dir / "exists.wav", {1, 2, 3});
    WriteBytes(dir / "readonly.wav", {4, 5, 6});
    // Mode 0444 does not stop root from writing, nor anyone who may write to the directory from
    // renaming another file over this one. The refusal expected in the table therefore has to be
    // the tool's own decision.
    chmod((dir / "readonly.wav").c_str(), 0444);
    for (const Case& c : cases) {
        const ToolResult r = Velar(c.args);
        EXPECT_EQ(r.exitCode, c.status) << c.args << "\n" << r.output;
        // Takes the text before the first newline; with no newline find gives npos and substr
        // returns the whole output, so a message without a line end is still compared in full.
        EXPECT_EQ(r.output.substr(0, r.output.find('\n')), c.message) << c.args;
    }
    EXPECT_EQ(ReadBytes(dir / "exists.wav"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadBytes(dir / "readonly.wav"), (std::vector<uint8_t>{4, 5, 6}));
    // An exact listing, so it also shows that no refused command left an x.wav, t.wav, t.mp3 or
    // hidden temporary file. It has to name every file the test itself made.
    EXPECT_EQ(Names(dir.Path()), "exists.wav ok.wav readonly.wav ");
    // The same input and output that the table saw refused is accepted with --force. It rewrites
    // ok.wav as 8-bit, so it comes after the cases that read that file.
    const ToolResult forced = Velar("convert --force -b 8 " + Quote(ok) + " " + Quote(ok));
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_EQ(Velar("--version").output, "velar 1.2\n");
    const ToolResult help = Velar("--help");
    EXPECT_NE(help.output.find("Exit status: 0 done, 1 failed"), std::string::npos) << help.output;
    // --seconds takes a bare number as seconds; its help must not offer one as frames.
    const ToolResult toneHelp = Velar("tone --help");
    EXPECT_NE(toneHelp.output.find("frames as 44100f)"), std::string::npos) << toneHelp.output;
    EXPECT_EQ(toneHelp.output.find("frames as 44100 or"), std::string::npos) << toneHelp.output;
}

// The help promises each effect setting in its steps; a value between two is refused as one
// outside the range is, never moved to the nearer step.
TEST(Cli, EffectSettingsBetweenTheirStepsAreRefused)
{
    TempDir dir;
    const std::string ok = dir / "ok.wav", out = dir / "x.wav";
    ASSERT_EQ(Velar("tone -q --channels 2 " + Quote(ok) + " --seconds 0.05").exitCode, 0);
    // Settings with steps are tried off and on them: 30.25 lies between 30.2 and 30.3 and is
    // refused, 30.3 passes. Values such as 30.3 and 0.7 have no exact binary form, so a step check
    // without some tolerance would wrongly refuse them. 50.0 and 1e1 show that the value counts
    // and not its spelling. For status 0 the says field is not read.
    const struct {
        const char* effect;
        const char* setting;
        int status;
        const char* says; // the whole first line on standard error, after "velar: "
    } cases[] = {
        {"volume", "--volume 50.5", 2, "--volume: '50.5' is not a whole number (0 … 300); see velar effect volume --help"},
        {"reverb", "--reflections 2.5", 2, "--reflections: '2.5' is not a whole number (1 … 6); see velar effect reverb --help"},
        {"reverb", "--dry 30.25", 2, "--dry: '30.25' is not in steps of 0.1 (0 … 100); see velar effect reverb --help"},
        {"equalizer", "--band1 -12.55", 2, "--band1: '-12.55' is not in steps of 0.1 (-40 … 40); see velar effect equalizer --help"},
        {"panpot", "--pan 0.01", 2, "--pan: '0.01' is not in steps of 0.1 (-100 … 100); see velar effect panpot --help"},
        // On the steps, however written.
        {"volume", "--volume 50.0", 0, ""},
        {"reverb", "--reflections 3 --dry 30.3 --wet 1e1", 0, ""},
        {"equalizer", "--band1 -12.5 --band7 0.7", 0, ""},
        // Settings without steps take any value in their range.
        {"dynamics", "--threshold 33.333", 0, ""},
    };
    for (const auto& c : cases) {
        // Clears the output of the case before, so that the check for an empty out below speaks of
        // this run alone whatever order the rows are in. The result is ignored because the file is
        // often not there.
        std::remove(out.c_str());
        const std::string args = std::string("effect ") + c.effect + " " + c.setting + " " + Quote(ok) + " " + Quote(out);
        const ToolResult r = Velar(args);
        EXPECT_EQ(r.exitCode, c.status) << args << "\n" << r.output;
        // An accepted setting is judged by its exit status; the checks below are about refusals.
        if (c.status == 0) continue;
        EXPECT_EQ(r.output.substr(0, r.output.find('\n')), std::string("velar: ") + c.says) << args;
        EXPECT_TRUE(ReadBytes(out).empty()) << args << ": a refusal writes nothing";
    }
}

// Code points, as a terminal lays out the help's columns.
static size_t Columns(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 and they
    // are not counted. The "…" in a range is the bytes E2 80 A6: E2 counts, 80 and A6 do not,
    // giving one column instead of three.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(Cli, HelpKeepsItsDescriptionsInOneColumn)
{
    for (const char* command : {"convert", "tone", "spatialize", "effect volume", "effect reverb"}) {
        const ToolResult help = Velar(std::string(command) + " --help");
        ASSERT_EQ(help.exitCode, 0) << command;
        std::istringstream lines(help.output);
        int options = 0;
        for (std::string line; std::getline(lines, line);) {
            // An option with its description on the same line: "  -x,--name TYPE   Description".
            const size_t gap = line.find("  ", 2);
            // Skips lines that are not options, options with no run of two spaces after the name,
            // and those with nothing but spaces after it. The search for the gap began at index 2,
            // past the line's own indentation, which would otherwise be found first. An option too
            // long for its column, with its description on the next line, is thus left out.
            if (line.rfind("  -", 0) != 0 || gap == std::string::npos || line.find_first_not_of(' ', gap) == std::string::npos) continue;
            // Measures everything before the description: 30 columns of name and padding, so the
            // description starts in the 31st.
            EXPECT_EQ(Columns(line.substr(0, line.find_first_not_of(' ', gap))), 30u) << command << ": " << line;
            ++options;
        }
        // Guards against a change of layout after which no line would match and the loop would
        // check nothing.
        EXPECT_GT(options, 1) << help.output;
    }
}

TEST(Cli, EveryFormatCutShortOpensWithTheFramesItHoldsAndSaysOnceHowManyAreMissing)
{
    VELAR_NEEDS_TOOL("sox", "ffmpeg");
    TempDir dir;
    const std::string source = dir / "source.wav";
    // The n in the tone's length stands on samples: 8000s is 8000 samples, one second at this
    // rate. Mono 16-bit makes a frame 2 bytes, which the cutting below counts on; -D turns off
    // dither.
    ASSERT_EQ(RunCommand("sox -D -r 8000 -c 1 -n -b 16 " + Quote(source) + " synth 8000s sine 440").exitCode, 0);
    struct Case {
        std::string file;
        std::string make; // {src}, {out}
        bool cut;         // cut to 2000 frames and half of one
    };
    // The piped recipes end in "| cat > {out}" and not in a plain redirection, because a
    // redirected file can be seeked and the writer could go back to fill in the sizes. A pipe
    // cannot, so the header keeps whatever was written before the length was known.
    const std::vector<Case> cases = {
        {"whole.wav", "cp {src} {out}", false},
        {"cut.wav", "cp {src} {out}", true},
        {"cut.aiff", "sox {src} {out}", true},
        {"cut.au", "sox {src} {out}", true},
        // Streamed, their sizes unknown: what they hold is all they claim.
        {"sox-pipe.aiff", "sox {src} -t aiff - | cat > {out}", false},
        {"ffmpeg-pipe.aiff", "ffmpeg -v error -i {src} -f aiff - | cat > {out}", false},
        {"sox-pipe.au", "sox {src} -t au - | cat > {out}", false},
        {"ffmpeg-pipe.wav", "ffmpeg -v error -i {src} -f wav - | cat > {out}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir / c.file;
        std::string make = c.make;
        // Puts the quoted paths into the recipe. Each recipe must contain both keys: for a missing
        // one find returns npos and replace throws.
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{src}", source}, {"{out}", path}})
            make.replace(make.find(key), key.size(), Quote(value));
        ASSERT_EQ(RunCommand(make).exitCode, 0) << make;
        if (c.cut) {
            std::vector<uint8_t> bytes = ReadBytes(path);
            // Takes 11,999 of the 16,000 sample bytes away and leaves 4,001: 2000 whole frames of
            // 2 bytes and one odd byte. The header still claims 8000 frames, and the odd byte must
            // not be counted as a frame.
            bytes.resize(bytes.size() - 2 * 6000 + 1); // the samples come last
            WriteBytes(path, bytes);
        }
        const int frames = c.cut ? 2000 : 8000;
        // 2000 frames at 8000 Hz last 0.25 s, and 8000 - 2000 = 6000 are missing. The same
        // sentence is expected from info and in convert's warning.
        const std::string line = c.cut ? "the file holds 2000 of its 8000 frames (00:00:00.250); 6000 are missing" : "";
        const ToolResult text = Velar("info " + Quote(path));
        EXPECT_EQ(text.exitCode, 0) << text.output;
        // Searched for as one block, so the "Cut short" line must stand directly between Frames
        // and Duration, and for a file that is whole nothing may stand there.
        const std::string shown = "Frames:     " + std::to_string(frames) + "\n" + (c.cut ? "Cut short:  " + line + "\n" : "") + "Duration:   " +
                                  (c.cut ? "00:00:00.250" : "00:00:01.000") + "\n";
        EXPECT_NE(text.output.find(shown), std::string::npos) << text.output;
        const ToolResult json = Velar("info --json " + Quote(path));
        // headerFrames is what the header claims, framesPresent what can be read. They differ for
        // the cut files, 8000 against 2000; for the streamed ones, whose header gives no usable
        // length, both must be 8000.
        EXPECT_NE(json.output.find(Format("\"cutShort\": %s, \"framesPresent\": %d, \"headerFrames\": %d", c.cut ? "true" : "false", frames,
                                          c.cut ? 8000 : frames)),
                  std::string::npos)
            << json.output;
        // A conversion holds what the file holds, and says once what it lacks.
        const ToolResult copy = Velar("convert -q " + Quote(path) + " " + Quote(dir / "copy.wav"));
        EXPECT_EQ(copy.exitCode, 0) << copy.output;
        // Compared in full, so the warning may appear once and with nothing beside it. It must
        // come through despite -q, while a whole file converts in silence.
        EXPECT_EQ(copy.output, c.cut ? "velar: " + path + ": warning: Cut short: " + line + ".\n" : "");
        CWaveBuffer back;
        ASSERT_TRUE(back.Load(dir / "copy.wav"));
        EXPECT_EQ(back.GetFrameCount(), frames);
    }
}

TEST(Cli, AFullDiskNamesItsReasonAndLeavesNothing)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    const std::string disk = dir / "disk";
    ASSERT_EQ(RunCommand("mkdir " + Quote(disk)).exitCode, 0);
    // Root in a container may still be refused a mount.
    if (const ToolResult mounted = RunCommand("mount -t tmpfs -o size=1m tmpfs " + Quote(disk)); mounted.exitCode != 0)
        GTEST_SKIP() << "this machine does not let the test mount a small tmpfs: " << mounted.output;
    // 30 s at the tool's defaults of 44100 Hz, stereo and 16 bits is 5,292,000 bytes, about five
    // times what the 1 MiB file system can hold, so the write fails part of the way through.
    const ToolResult r = Velar("tone -q " + Quote(disk + "/big.wav") + " --seconds 30");
    // Unmounted before anything is checked, since a directory cannot be removed while something is
    // mounted on it and dir ends with this test.
    RunCommand("umount " + Quote(disk));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("velar: " + disk + "/big.wav: Write Data Failure. (No space left on device)"), std::string::npos) << r.output;
}

TEST(Cli, AnInterruptLeavesOnlyTheOriginals)
{
    VELAR_NEEDS_TOOL("python3");
    TempDir dir;
    const std::string long_ = dir / "long.wav", target = dir / "target.wav";
    // 20 minutes, about 212 MB of samples, so that a conversion is still at work when the signal
    // reaches it.
    ASSERT_EQ(Velar("tone -q " + Quote(long_) + " --seconds 00:20:00").exitCode, 0);
    // An earlier output with known content: an interrupted run must leave these three bytes as
    // they were, neither replaced nor cut short.
    WriteBytes(target, {7, 7, 7});
    // Sends the signal once the tool shows that it is at the moment wanted: its temporary file
    // of the output open ("temp"), or the whole input read, so that it is resampling ("read").
    // Both come after its handlers are in place, however slowly a loaded machine starts it.
    const char* kInterrupt = R"PY(
import os, signal, subprocess, sys, time
mode, watched, args = sys.argv[1], sys.argv[2], sys.argv[3:]
p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
def temporary_open():
    prefix = '.' + os.path.basename(watched) + '.'
    try:
        fds = os.listdir('/proc/%d/fd' % p.pid)
    except OSError:
        return False
    for fd in fds:
        try:
            if os.path.basename(os.readlink('/proc/%d/fd/%s' % (p.pid, fd))).startswith(prefix): return True
        except OSError:
            pass
    return False
def input_read():
    try:
        with open('/proc/%d/io' % p.pid) as io:
            fields = dict(line.split(': ') for line in io.read().splitlines())
        return int(fields['rchar']) >= os.path.getsize(watched)
    except (OSError, KeyError, ValueError):
        return False
ready = temporary_open if mode == 'temp' else input_read
deadline = time.monotonic() + 60
while not ready():
    if p.poll() is not None or time.monotonic() > deadline:
        p.kill()
        print('never saw', 'its temporary file open' if mode == 'temp' else 'the whole input read', 'within 60 s; status', p.wait())
        sys.exit()
    time.sleep(0.0005)
p.send_signal(signal.SIGINT)
try:
    print(p.wait(timeout=60))
except subprocess.TimeoutExpired:
    p.kill()
    print('did not end within 60 s of the signal')
)PY";
    struct Case {
        std::string args;
        const char* wait;
        // What the script watches, by mode. For "temp" it is the output path, and an open
        // descriptor whose file name starts with "." + name + "." is waited for. For "read" it is
        // the input, and the process's count of bytes read must reach that file's size.
        std::string watched;
    };
    for (const Case& c : {Case{"convert -q " + Quote(long_) + " " + Quote(target), "temp", target},
                          Case{"convert -q -r 96000 " + Quote(long_) + " " + Quote(target), "read", long_},
                          Case{"spatialize -q --ball 4 " + Quote(long_) + " " + Quote(target), "temp", target}}) {
        // The exec makes the shell become the tool under the same process id. Without it the
        // script could be watching the shell's descriptors and sending SIGINT to the shell instead
        // of to velar.
        const ToolResult r = RunPython(kInterrupt, {c.wait, c.watched, "sh", "-c", "exec " + Quote(VelarTool()) + " " + c.args});
        // 130 is 128 + 2, SIGINT's number. Python reports a process killed by the signal as -2, so
        // 130 shows that the tool handled the signal and exited by itself.
        EXPECT_EQ(r.output, "130\n") << c.args;
        // A temporary file left behind would show here, dot and all. The next case uses the same
        // target, so this must hold after each round.
        EXPECT_EQ(Names(dir.Path()), "long.wav target.wav ") << c.args;
        EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{7, 7, 7})) << c.args;
    }
}

TEST(Cli, WritersFollowTheOutputNameAndPipesWork)
{
    VELAR_NEEDS_TOOL("sox", "soxi", "ffmpeg");
    TempDir dir;
    ASSERT_EQ(Velar("tone -q " + Quote(dir / "in.wav") + " --seconds 0.2 -c 1").exitCode, 0);
    struct Case {
        // soxType and soxEncoding are what soxi -t and soxi -e print for the file written. They
        // are read by a program that shares no code with velar, so a mistake made alike in its
        // writer and reader would still show.
        std::string args, file, soxType, soxEncoding;
    };
    const std::string in = Quote(dir / "in.wav");
    for (const Case& c : {Case{"tone -q {out} --seconds 0.2", "tone.aiff", "aiff", "Signed Integer PCM"},
                          Case{"tone -q {out} --seconds 0.2 --encoding linear", "tone.au", "au", "Signed Integer PCM"},
                          Case{"tone -q {out} --seconds 0.2 --encoding alaw", "tone.snd", "au", "A-law"},
                          Case{"convert -q " + in + " {out}", "conv.au", "au", "u-law"},
                          Case{"spatialize -q --ball 5 " + in + " {out}", "space.aif", "aiff", "Signed Integer PCM"},
                          Case{"split -q " + in + " " + Quote(dir / "part-%d-%s.au") + " --encoding linear", "part-1-start.au", "au", "Signed Integer PCM"}}) {
        std::string args = c.args;
        // 5 is the length of "{out}". The split case has no such key, as it names its outputs by a
        // pattern of its own.
        if (args.find("{out}") != std::string::npos) args.replace(args.find("{out}"), 5, Quote(dir / c.file));
        if (c.file.rfind("part", 0) == 0) {
            ASSERT_EQ(Velar("convert -q " + in + " " + in + " --force").exitCode, 0);
        }
        const ToolResult r = Velar(args);
        // The input has no markers, so split must fail with 1; there is then no file for soxi to
        // look at, and the loop goes on.
        if (c.file.rfind("part", 0) == 0) {
            EXPECT_EQ(r.exitCode, 1) << "no markers to split at\n" << r.output;
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << args << "\n" << r.output;
        EXPECT_EQ(RunCommand("soxi -t " + Quote(dir / c.file)).output, c.soxType + "\n") << c.file;
        EXPECT_EQ(RunCommand("soxi -e " + Quote(dir / c.file)).output, c.soxEncoding + "\n") << c.file;
    }
    // ffmpeg's stream (sizes 0xFFFFFFFF) into info, our WAV on standard output into sox.
    const ToolResult fromFfmpeg = RunCommand("ffmpeg -v error -i " + in + " -f wav - | " + Quote(VelarTool()) + " info -s -r -");
    EXPECT_EQ(fromFfmpeg.output, "44100\n8820\n") << "fields in their fixed order";
    // Uses tone.aiff from the first case above, so it has to come after the loop. sox prints its
    // statistics on standard error, hence 2>&1 before the grep.
    const ToolResult toSox = RunCommand(Quote(VelarTool()) + " convert -q " + Quote(dir / "tone.aiff") + " - | sox -t wav - -n stat 2>&1 | grep Length");
    EXPECT_NE(toSox.output.find("0.200000"), std::string::npos) << toSox.output;
    // A name at the file system's limit is written: the temporary name stays within it.
    const std::string longName = std::string(251, 'n') + ".wav";
    EXPECT_EQ(Velar("convert -q " + in + " " + Quote(dir / longName)).exitCode, 0);
    // A 44-byte header and 8820 mono frames of 2 bytes: 17,684 bytes.
    EXPECT_EQ(ReadBytes(dir / longName).size(), 44u + 8820u * 2u);
}

TEST(Cli, InfoForScriptsAndAsJson)
{
    VELAR_NEEDS_TOOL("python3");
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 48000, 96000));
    // The quotes in the label would end the JSON string early if they were not escaped.
    s.AddMarker(24000, "say \"hi\"", 100);
    ASSERT_TRUE(s.Save(dir / "a.wav"));
    ASSERT_EQ(Velar("tone -q " + Quote(dir / "b.aiff") + " --seconds 0.5 -r 8000 -c 1 -b 8").exitCode, 0);
    const ToolResult fields = Velar("info -r -c -b -s -D " + Quote(dir / "a.wav") + " " + Quote(dir / "b.aiff"));
    // Five values for a.wav and then five for b.aiff, one to a line with no names, so a script can
    // rely on position. 96000 frames at 48000 Hz are 2.000000 s, 4000 at 8000 Hz are 0.500000 s.
    EXPECT_EQ(fields.output, "48000\n2\n16\n96000\n2.000000\n8000\n1\n8\n4000\n0.500000\n");
    // Has Python's parser read the output, so the JSON must be valid as a whole, and the label
    // must come back with its plain quotes. The top level is an array with one object per file, in
    // the order given.
    const ToolResult json = RunCommand(Quote(VelarTool()) + " info --json " + Quote(dir / "a.wav") + " " + Quote(dir / "b.aiff") +
                                       " | python3 -c \"import json,sys; d=json.load(sys.stdin); "
                                       "print(d[0]['frames'], d[0]['duration'], d[0]['markers'][0]['label'], d[0]['markers'][0]['frame'], "
                                       "d[1]['container'], d[1]['encoding'], d[1]['bits'])\"");
    EXPECT_EQ(json.output, "96000 2.0 say \"hi\" 24000 AIFF 8-bit PCM 8\n");
}

TEST(Cli, ResamplingKeepsPitchAndDurationAsSoxRateDoes)
{
    VELAR_NEEDS_TOOL("sox");
    TempDir dir;
    struct Case {
        int frequency;
        // Whether the tone outlives the change to 22050 Hz, where the highest frequency that can
        // be held is 11025 Hz. 1000 Hz lies below it and must stay; 15000 Hz lies above and must
        // be filtered out, or it would fold back as a false tone at 7050 Hz.
        bool survives;
    };
    for (const Case c : {Case{15000, false}, Case{1000, true}}) {
        const std::string in = dir / "in.wav", ours = dir / "ours.wav", theirs = dir / "theirs.wav";
        ASSERT_EQ(Velar("tone -q " + Quote(in) + " --seconds 2 --frequency " + std::to_string(c.frequency)).exitCode, 0);
        CWaveBuffer marked;
        ASSERT_TRUE(marked.Load(in));
        // Put in to see markers move with the rate: at half the rate position 44100 becomes 22050
        // and the region's 4410 frames become 2205, as checked at the end.
        marked.AddMarker(44100, "one second", 4410);
        ASSERT_TRUE(marked.Save(in));
        ASSERT_EQ(Velar("convert -q -r 22050 " + Quote(in) + " " + Quote(ours)).exitCode, 0);
        // Without -D sox could add random dither, and a comparison within one step would no longer
        // mean much.
        ASSERT_EQ(RunCommand("sox -D " + Quote(in) + " -r 22050 " + Quote(theirs)).exitCode, 0);
        // Reads one number from sox's statistics. The field must carry sox's own run of spaces,
        // since grep matches it literally. If no line matches, out is empty and stod throws, so a
        // missing field cannot pass as zero.
        auto stat = [](const std::string& path, const char* field) {
            const std::string out = RunCommand("sox " + Quote(path) + " -n stat 2>&1 | grep '" + std::string(field) + "'").output;
            return std::stod(out.substr(out.find(':') + 1));
        };
        EXPECT_NEAR(stat(ours, "Length"), 2.0, 1e-4);
        const double rms = stat(ours, "RMS     amplitude");
        EXPECT_NEAR(rms, stat(theirs, "RMS     amplitude"), 2e-4) << c.frequency;
        if (c.survives) {
            // The tone is a sine at half of full scale, whose RMS is 0.5 / √2, about 0.354.
            EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.01);
            EXPECT_NEAR(stat(ours, "Rough   frequency"), stat(theirs, "Rough   frequency"), 3);
        } else {
            EXPECT_LT(rms, 0.001) << "nothing above the new Nyquist frequency is left";
        }
        CWaveBuffer back, sox;
        ASSERT_TRUE(back.Load(ours));
        ASSERT_TRUE(sox.Load(theirs));
        EXPECT_EQ(back.GetRate(), 22050);
        EXPECT_EQ(back.GetFrameCount(), 44100);
        // An ASSERT because the loop below indexes up to frame 44100: 2 s at 22050 Hz.
        ASSERT_EQ(sox.GetFrameCount(), 44100);
        int largest = 0;
        for (int f = 0; f < 44100; ++f)
            for (int ch = 0; ch < 2; ++ch) largest = std::max(largest, std::abs(back.GetSample(ch, f) - sox.GetSample(ch, f)));
        EXPECT_LE(largest, 1) << "sample for sample within one step of sox's rate";
        // Checked before Records()[0] is read, which would be out of bounds if the marker had been
        // lost.
        ASSERT_EQ(back.Markers().Count(), 1);
        EXPECT_EQ(back.Markers().Records()[0].position, 22050u);
        EXPECT_EQ(back.Markers().Records()[0].regionLength, 2205u);
    }
}

TEST(Cli, ChunksThatDescribeTheSamplesTwiceAreNamedOnceByInfoAndConvert)
{
    TempDir dir;
    Bytes chunks;
    // The first data chunk has 8 bytes, 4 frames of mono 16-bit; the second has 32, which would be
    // 16 frames. The different sizes show in the frame count which one was used.
    chunks.ChunkLE("fmt ", PcmFormat(1, 16, 8000)).ChunkLE("data", Bytes().Zeros(8)).ChunkLE("data", Bytes().Zeros(32));
    WriteBytes(dir / "twice.wav", RiffWave(chunks));
    const std::string note = "The file has a second \"data\" chunk (32 bytes): it opens by the first one.";
    const ToolResult info = Velar("info " + Quote(dir / "twice.wav"));
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Frames:     4\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Note:       " + note + "\n"), std::string::npos) << info.output;
    EXPECT_EQ(info.output.find("Chunks:"), std::string::npos) << "nothing is kept of it: " << info.output;
    const ToolResult json = Velar("info --json " + Quote(dir / "twice.wav"));
    // The same note as above with its quotes escaped, as JSON needs; the closing bracket right
    // after it shows that the list holds this note once and nothing more.
    EXPECT_NE(json.output.find("\"notes\": [\"" + std::string("The file has a second \\\"data\\\" chunk (32 bytes): it opens by the first one.") + "\"]"),
              std::string::npos)
        << json.output;
    const ToolResult copy = Velar("convert -q " + Quote(dir / "twice.wav") + " " + Quote(dir / "copy.wav"));
    EXPECT_EQ(copy.exitCode, 0) << copy.output;
    EXPECT_EQ(copy.output, "velar: " + dir / "twice.wav" + ": warning: " + note + "\n");
    EXPECT_EQ(ReadBytes(dir / "copy.wav").size(), 44u + 8u) << "one data chunk of the first one's 4 frames";
}

namespace {

// feeder.py PATTERN TMPDIR TOOL ARGS...: runs the tool (with $TMPDIR set when it is given) on
// standard input from a pipe fed a header of PATTERN and then zeros, without end; prints the
// tool's status, the bytes it took from the pipe (written less what the pipe still holds; the
// pipe holds at most 4 KiB) and "hang" when it had not ended after 20 s, then its output.
const char* kFeeder = R"PY(
import fcntl, os, struct, subprocess, sys, termios, time
pattern, tmp, args = sys.argv[1], sys.argv[2], sys.argv[3:]
fmt = struct.pack('<HHIIHH', 1, 1, 8000, 16000, 2, 16)
heads = {
    'zeros': b'',
    'wav': b'RIFF' + struct.pack('<I', 36 + 16000) + b'WAVEfmt ' + struct.pack('<I', 16) + fmt + b'data' + struct.pack('<I', 16000),
    'wav-open': b'RIFF' + struct.pack('<I', 0xFFFFFFFF) + b'WAVEfmt ' + struct.pack('<I', 16) + fmt + b'data' + struct.pack('<I', 0xFFFFFFFF),
    'au': b'.snd' + struct.pack('>5I', 24, 16000, 3, 8000, 1),
    'aiff': b'FORM' + struct.pack('>I', 46 + 16000) + b'AIFFCOMM' + struct.pack('>IhIh', 18, 1, 8000, 16) +
            bytes.fromhex('400bfa00000000000000') + b'SSND' + struct.pack('>I', 16008),
}
env = dict(os.environ)
if tmp: env['TMPDIR'] = tmp
r, w = os.pipe()
fcntl.fcntl(w, 1031, 4096)  # F_SETPIPE_SZ
proc = subprocess.Popen(args, stdin=r, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
os.close(r)
os.set_blocking(w, False)
pending, written, deadline = heads[pattern], 0, time.monotonic() + 20
try:
    while proc.poll() is None and time.monotonic() < deadline:
        try:
            n = os.write(w, pending or bytes(4096))
            written += n
            pending = pending[n:]
        except BlockingIOError:
            time.sleep(0.0005)
except BrokenPipeError:
    pass
try:
    proc.wait(timeout=max(0.1, deadline - time.monotonic()))
except subprocess.TimeoutExpired:
    proc.kill()
hang = proc.returncode is None or proc.returncode < 0
unread = struct.unpack('i', fcntl.ioctl(w, termios.FIONREAD, b'\0\0\0\0'))[0]
out = proc.communicate()[0].decode()
print(proc.returncode, written - unread, 'hang' if hang else 'ended')
sys.stdout.write(out)
)PY";

// The first line of the feeder's report, taken apart, and the tool's own output. It starts out as
// a failure, so a report that cannot be read does not look like a run that ended well.
struct Fed {
    int status = -1;
    long long taken = -1;
    bool hang = true;
    std::string output;
};

// Runs the tool under the feeder and reads its report. The arguments go in the order the script
// takes them: pattern, temporary folder, tool, then the tool's own. An empty tmp leaves TMPDIR as
// it is.
Fed Feed(const std::string& pattern, const std::string& tmp, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {pattern, tmp, VelarTool()};
    all.insert(all.end(), args.begin(), args.end());
    const ToolResult r = RunPython(kFeeder, all);
    Fed fed;
    // With no newline find gives npos, and min brings that down to the output's length so the
    // substr calls below stay in range.
    const size_t end = std::min(r.output.find('\n'), r.output.size());
    std::istringstream first(r.output.substr(0, end));
    std::string word;
    first >> fed.status >> fed.taken >> word;
    // If the script died and printed an error instead, word stays empty and hang stays true. Look
    // at hang before trusting status: reading a number from other text stores 0 there, which looks
    // like success.
    fed.hang = word != "ended";
    // Without a second line the whole text is kept, so that a script's error still shows up in the
    // failing check's message.
    fed.output = end < r.output.size() ? r.output.substr(end + 1) : r.output;
    return fed;
}

} // namespace

TEST(Cli, StandardInputThatIsNoSoundIsRefusedAfterItsFirstBytes)
{
    VELAR_NEEDS_TOOL("python3");
    TempDir dir;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"info", "-"}, {"info", "--json", "-"}, {"convert", "-", dir / "out.wav"}}) {
        SCOPED_TRACE(args[0]);
        // The test's own folder is given as TMPDIR, so a copy of the input that the tool kept
        // there would turn up in the listing at the end.
        const Fed fed = Feed("zeros", dir.Path(), args);
        EXPECT_FALSE(fed.hang) << "it read on: " << fed.output;
        EXPECT_EQ(fed.status, 1) << fed.output;
        // Twelve bytes cover "RIFF", a 4-byte size and "WAVE", or "FORM", a size and "AIFF". The
        // count is exact: a reader that filled a buffer of some KiB first would have taken more
        // from the pipe.
        EXPECT_EQ(fed.taken, 12) << "the bytes that tell a format";
        EXPECT_EQ(fed.output, "velar: -: standard input is no WAV, AU or AIFF stream\n");
    }
    EXPECT_TRUE(ReadBytes(dir / "out.wav").empty());
    EXPECT_EQ(RunCommand("ls -A " + Quote(dir.Path())).output, "") << "nothing kept of it";
}

TEST(Cli, InfoOfStandardInputReadsOnlyTheHeaderWhereItStatesTheLength)
{
    VELAR_NEEDS_TOOL("python3");
    struct Case {
        const char* pattern;
        // Bytes up to where the length is known. WAV: 12 + 8 + 16 + 8 = 44, through the data
        // chunk's size. AU: its 24-byte header. AIFF: 12 + 26 for COMM + 8 for the start of SSND =
        // 46, before that chunk's offset and block size.
        long long header;
        const char* type;
    };
    for (const Case c : {Case{"wav", 44, "WAV"}, Case{"au", 24, "AU"}, Case{"aiff", 46, "AIFF"}}) {
        SCOPED_TRACE(c.pattern);
        const Fed fed = Feed(c.pattern, "", {"info", "-s", "-t", "-"});
        EXPECT_FALSE(fed.hang) << "it read on: " << fed.output;
        EXPECT_EQ(fed.status, 0) << fed.output;
        EXPECT_EQ(fed.taken, c.header) << "the header and nothing more";
        // The headers describe 16,000 bytes of 2-byte mono frames, so 8000. The endless zeros that
        // follow must not change that count.
        EXPECT_EQ(fed.output, "8000\n" + std::string(c.type) + "\n");
    }
}

TEST(Cli, InfoOfStandardInputCountsFramesOfNoStatedLengthToTheEnd)
{
    TempDir dir;
    ASSERT_EQ(Velar("tone -q " + Quote(dir / "t.wav") + " --seconds 0.5 --rate 8000 -c 1").exitCode, 0);
    // The header says nothing of the length: the frames are counted, the samples not kept.
    const std::string tool = Quote(VelarTool());
    // Rebuilds the file with its data size unknown: 40 bytes of header, four bytes of 0xFF (octal
    // 377) in place of the size, then the samples from byte 45 on, as tail counts from 1. TMPDIR
    // names a folder that does not exist, so an attempt to keep the samples in a temporary file
    // there would fail.
    const ToolResult open = RunCommand("{ head -c 40 " + Quote(dir / "t.wav") + "; printf '\\377\\377\\377\\377'; tail -c +45 " + Quote(dir / "t.wav") +
                                       "; } | TMPDIR=/nonexistent " + tool + " info -s -");
    EXPECT_EQ(open.output, "4000\n");
    // An RF64 file opens with "RF64" where a WAV has "RIFF". It must be refused by that name and
    // not with the general message for input that is no sound.
    const ToolResult refused = RunCommand("printf 'RF64\\377\\377\\377\\377WAVEds64' | " + tool + " info -");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "velar: -: RF64 files are not supported.\n");
}

TEST(Cli, AnEndlessStreamIntoConvertStopsWhenTheDiskFillsAndLeavesNothing)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    VELAR_NEEDS_TOOL("python3");
    TempDir dir;
    const std::string disk = dir / "disk";
    ASSERT_EQ(RunCommand("mkdir " + Quote(disk) + " && mount -t tmpfs -o size=1m tmpfs " + Quote(disk)).exitCode, 0);
    // The small disk is where the input is kept while it arrives; the output goes to dir, outside
    // it. So it is the copy of standard input that runs out of room, which the message must say.
    // The wav-open header gives no usable length, so the stream has no end of its own.
    const Fed fed = Feed("wav-open", disk, {"convert", "-", dir / "out.wav"});
    // Taken before the unmount, because a tmpfs loses its contents with it and the listing would
    // be empty whatever the tool had left.
    const std::string left = RunCommand("ls -A " + Quote(disk)).output;
    RunCommand("umount " + Quote(disk));
    EXPECT_FALSE(fed.hang) << fed.output;
    EXPECT_EQ(fed.status, 1) << fed.output;
    EXPECT_EQ(fed.output, "velar: -: cannot keep standard input: No space left on device\n");
    EXPECT_EQ(left, "") << "what it kept is gone";
    EXPECT_TRUE(ReadBytes(dir / "out.wav").empty());
}
