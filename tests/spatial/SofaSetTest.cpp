// A listener's own SOFA set: the KEMAR file chosen by hand gives the built-in table; a small
// set made here at 48 kHz is used as it is and resampled to the sound's rate; a rendering
// convolves with the chosen set; files that cannot be sets are refused, each for its reason;
// sets are read by a program of their own, whose crash or hang costs only a message.
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "spatial/HrirSetChoice.h"
#include "spatial/HrirTable.h"
#include "spatial/SofaHrirReader.h"
#include "tests/spatial/SofaFixture.h"
#include "tests/spatial/SpatialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

int LargestTap(std::span<const double, kHrirTaps> taps)
{
    return static_cast<int>(std::max_element(taps.begin(), taps.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }) -
                            taps.begin());
}

class SofaSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VELAR_NEEDS_TOOL("ncgen");
    }
    std::string Make(const char* name, const SofaLayout& layout)
    {
        const std::string path = dir / name;
        const std::string error = MakeSofaFile(path, layout);
        EXPECT_EQ(error, "");
        return path;
    }
    TempDir dir;
};

TEST(SofaKemarTest, TheKemarFileChosenByHandIsTheBuiltInTable)
{
    HrirRingTable table;
    const SofaReadResult read = ReadSofaRingTable(VELAR_HRIR_SOFA, 44100, table);
    ASSERT_TRUE(read) << read.message;
    const CHrirSet set(table, VELAR_HRIR_SOFA);
    const CHrirSet& builtIn = CHrirSet::BuiltIn();
    EXPECT_EQ(set.SampleRate(), 44100);
    for (int e = 0; e < kHrirEntries; ++e) {
        const auto a = set.Entry(e), b = HrirTable::Entry(e);
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << "entry " << e;
        ASSERT_EQ(set.SourceAzimuth(e), builtIn.SourceAzimuth(e)) << e;
        ASSERT_EQ(set.SourceElevation(e), builtIn.SourceElevation(e)) << e;
    }
    ASSERT_EQ(set.Measured().size(), 710u);
    ASSERT_EQ(builtIn.Measured().size(), 710u) << "the built-in set knows where it was measured";
    EXPECT_EQ(set.Measured()[123].azimuth, builtIn.Measured()[123].azimuth);

    // The bytes of the file read in memory give the same, as a fuzzer will hand them over.
    const std::vector<uint8_t> bytes = ReadBytes(VELAR_HRIR_SOFA);
    HrirRingTable fromBytes;
    ASSERT_TRUE(ReadSofaRingTable(bytes.data(), bytes.size(), 44100, "kemar", fromBytes));
    EXPECT_EQ(fromBytes.values, table.values);

    // At 48 kHz the responses are resampled: the near ear's direct sound comes later in taps.
    HrirRingTable at48;
    ASSERT_TRUE(ReadSofaRingTable(VELAR_HRIR_SOFA, 48000, at48));
    const CHrirSet resampled(at48, VELAR_HRIR_SOFA);
    EXPECT_EQ(resampled.SampleRate(), 48000);
    const int near44 = LargestTap(HrirTable::Entry(159)), near48 = LargestTap(resampled.Entry(159));
    EXPECT_NEAR(near48, near44 * 48000.0 / 44100.0, 1.5) << near44;
    double peak = 0;
    for (int e = 0; e < kHrirEntries; ++e)
        for (double v : resampled.Entry(e)) peak = std::max(peak, std::fabs(v));
    EXPECT_DOUBLE_EQ(peak, 0.9999);
}

std::atomic<int> g_forks{0};

// A program whose libraries run threads may hang in a forked copy that needs a lock another
// thread held: fork() runs these handlers, posix_spawn does not.
TEST(SofaReaderTest, NoForkedCopyOfTheProgramReadsTheSet)
{
    static const int registered = pthread_atfork([] { ++g_forks; }, nullptr, nullptr);
    ASSERT_EQ(registered, 0);
    const int before = g_forks;
    HrirRingTable table;
    ASSERT_TRUE(ReadSofaRingTable(VELAR_HRIR_SOFA, 44100, table));
    const std::vector<uint8_t> bytes = ReadBytes(VELAR_HRIR_SOFA);
    ASSERT_TRUE(ReadSofaRingTable(bytes.data(), bytes.size(), 44100, "kemar", table));
    EXPECT_EQ(g_forks, before) << "fork() ran while the set was read";
}

// A stand-in for the reader program: a shell script of the given body.
std::string Script(const TempDir& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

TEST(SofaReaderTest, TheSetIsReadByTheReaderProgramAProcessOfItsOwn)
{
    TempDir dir;
    HrirRingTable direct;
    ASSERT_TRUE(ReadSofaRingTable(VELAR_HRIR_SOFA, 44100, direct));

    // The reader notes who it is and who started it, then becomes the real one.
    const std::string note = dir / "who";
    SofaReader reader;
    const std::string real = reader.program;
    reader.program = Script(dir, "noting-reader", "echo $$ $PPID > " + Quote(note) + "\nexec " + Quote(real) + " \"$@\"");
    HrirRingTable through;
    const SofaReadResult read = ReadSofaRingTable(VELAR_HRIR_SOFA, 44100, through, reader);
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(through.values, direct.values);
    EXPECT_EQ(through.measured.size(), direct.measured.size());
    long pid = 0, parent = 0;
    std::ifstream(note) >> pid >> parent;
    EXPECT_NE(pid, 0);
    EXPECT_NE(pid, getpid()) << "the reader is not this program";
    EXPECT_EQ(parent, getpid()) << "this program started it";

    // Without its program no set is read, and the message says why.
    reader.program = dir / "missing-reader";
    HrirRingTable none;
    none.sampleRate = 7;
    const SofaReadResult missing = ReadSofaRingTable(VELAR_HRIR_SOFA, 44100, none, reader);
    EXPECT_EQ(missing.problem, SofaProblem::Unusable);
    EXPECT_EQ(missing.message, std::string(VELAR_HRIR_SOFA) + " could not be read: the program that reads SOFA sets, " + reader.program +
                                   ", did not start (it could not start: No such file or directory).");
    EXPECT_EQ(none.sampleRate, 7);
}

TEST(SofaReaderTest, ACrashingOrHangingReadCostsOnlyAMessageWithinItsDeadline)
{
    using namespace std::chrono_literals;
    TempDir dir;
    const struct {
        const char* name;
        std::string body;
        const char* says;
    } cases[] = {
        {"crash", "kill -SEGV $$", " could not be read: the SOFA library failed on it (it stopped with signal 11)."},
        {"hang", "exec sleep 600", " could not be read: the SOFA library failed on it (it did not finish in time)."},
        {"failure", "exit 3", " could not be read: the SOFA library failed on it (it ended with status 3)."},
        {"nonsense", "echo these are not responses", " could not be read: the answer of its reading was damaged."},
    };
    const std::vector<uint8_t> bytes = ReadBytes(VELAR_HRIR_SOFA);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SofaReader reader{Script(dir, c.name, c.body), 1s};
        for (bool fromMemory : {false, true}) {
            HrirRingTable table;
            table.sampleRate = 7;
            const auto begun = std::chrono::steady_clock::now();
            const SofaReadResult read = fromMemory ? ReadSofaRingTable(bytes.data(), bytes.size(), 44100, "kemar", table, reader)
                                                   : ReadSofaRingTable(VELAR_HRIR_SOFA, 44100, table, reader);
            const auto took = std::chrono::steady_clock::now() - begun;
            EXPECT_EQ(read.problem, SofaProblem::Unusable);
            EXPECT_EQ(read.message, (fromMemory ? std::string("kemar") : std::string(VELAR_HRIR_SOFA)) + c.says);
            EXPECT_EQ(table.sampleRate, 7) << "a failed read changes nothing";
            // The deadline ends a hang: well within a bound far beyond it, which only catches a wait for good.
            EXPECT_LT(took, 20s);
        }
    }

    // The real reader on a file that libmysofa reads past its buffers on (from memory), or
    // loops on for good (from the file).
    const std::vector<uint8_t> broken = ReadBytes(VELAR_SOFA_CRASH);
    for (bool fromMemory : {false, true}) {
        SCOPED_TRACE(fromMemory ? "from memory" : "from the file");
        const SofaReader reader{SofaReader::DefaultSofaReaderProgram(), 2s};
        HrirRingTable table;
        const SofaReadResult read = fromMemory ? ReadSofaRingTable(broken.data(), broken.size(), 44100, "broken", table, reader)
                                               : ReadSofaRingTable(VELAR_SOFA_CRASH, 44100, table, reader);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.message.find(fromMemory ? "broken" : VELAR_SOFA_CRASH), 0u) << read.message;
        EXPECT_TRUE(table.values.empty());
    }
}

TEST_F(SofaSetTest, ASmallSetAt48kHzIsTakenByNearestDirectionAndResampledWhenNeeded)
{
    SofaLayout layout;
    layout.directions = FewDirections();
    const std::string path = Make("few.sofa", layout);

    HrirRingTable table;
    ASSERT_TRUE(ReadSofaRingTable(path, 48000, table));
    const CHrirSet set(table, path);
    EXPECT_EQ(set.Measured().size(), 10u);
    // Which measurement each entry took, told by where its impulse stands (tap 10 + m).
    const struct {
        int entry;
        int measurement;
    } nearest[] = {
        {132, 0}, // ahead
        {141, 6}, // right (clockwise 90 is SOFA's 270)
        {150, 4}, // behind
        {159, 2}, // left
        {136, 7}, // 40 degrees right of ahead: SOFA's 315
        {360, 8}, // above
        {0, 9},   // 40 below, ahead: nearer to 60 below than to the horizon
    };
    for (const auto& n : nearest) {
        EXPECT_EQ(LargestTap(set.Entry(n.entry)), 10 + n.measurement) << "entry " << n.entry;
        EXPECT_NEAR(std::fabs(set.Entry(n.entry)[static_cast<size_t>(10 + n.measurement)]), 0.9999, 1e-12);
    }
    EXPECT_DOUBLE_EQ(set.SourceAzimuth(141), 90.0);
    EXPECT_DOUBLE_EQ(set.Measured()[6].azimuth, 90.0) << "clockwise, as the program counts";

    // For a 24 kHz sound the impulses move to half their taps.
    HrirRingTable half;
    ASSERT_TRUE(ReadSofaRingTable(path, 24000, half));
    EXPECT_EQ(half.sampleRate, 24000);
    const CHrirSet halved(half, path);
    EXPECT_NEAR(LargestTap(halved.Entry(141)), (10 + 6) / 2.0, 1.0);
}

TEST_F(SofaSetTest, ARenderingConvolvesWithTheChosenSet)
{
    SofaLayout layout;
    layout.directions = FewDirections();
    layout.rate = 22050;
    HrirRingTable table;
    ASSERT_TRUE(ReadSofaRingTable(Make("render.sofa", layout), 22050, table));
    const CHrirSet set(table, "render.sofa");

    auto sound = MakeSound(1, 16, 600, [](int, int f) { return f == 0 ? 20000 : 0; });
    CBufferSpatialDocument document(*sound);
    RecordingProgressFactory progress;
    ASSERT_TRUE(RenderFixedSource(document, {1, 0, 0}, "t", false, false, progress, &set));
    const CWaveBuffer& result = document.Preview();
    // Right of the listener: the left ear hears measurement 6 (tap 16), the right ear
    // measurement 2 mirrored (tap 12), each 20000 · 0.6 · 0.9999.
    const int expected = static_cast<int>(20000.0f * 0.6f * 0.9999f);
    for (int f = 0; f < 40; ++f) {
        EXPECT_NEAR(result.GetSample(0, f), f == 16 ? expected : 0, 1) << f;
        EXPECT_NEAR(result.GetSample(1, f), f == 12 ? expected : 0, 1) << f;
    }
}

TEST_F(SofaSetTest, FilesThatCannotBeSetsAreRefusedEachForItsReason)
{
    const std::string text = dir / "notes.sofa";
    std::ofstream(text) << "these are my notes, not responses\n";
    SofaLayout other;
    other.convention = "GeneralFIR";
    other.directions = FewDirections();
    SofaLayout one = other;
    one.convention = "SimpleFreeFieldHRIR";
    one.receivers = 1;
    SofaLayout noRate = one;
    noRate.receivers = 2;
    noRate.rate = 0;
    SofaLayout few = noRate;
    few.rate = 48000;
    few.directions.resize(3);
    const struct {
        std::string path;
        SofaProblem problem;
        const char* says;
    } cases[] = {
        {text, SofaProblem::NotSofa, "is not a SOFA file."},
        {Make("other.sofa", other), SofaProblem::OtherConvention, "holds a set of the convention \"GeneralFIR\"; only SimpleFreeFieldHRIR"},
        {Make("one.sofa", one), SofaProblem::NotTwoReceivers, "has 1 receiver; a set needs two, the left and the right ear."},
        {Make("norate.sofa", noRate), SofaProblem::UnusableRate, "has an unusable sampling rate (0 Hz"},
        {Make("few.sofa", few), SofaProblem::TooFewDirections, "measures 3 directions; a set needs at least 6."},
        {dir / "missing.sofa", SofaProblem::Unreadable, "cannot be read: No such file or directory."},
        {dir.Path(), SofaProblem::Unreadable, "cannot be read: it is not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HrirRingTable table;
        table.sampleRate = 7;
        const SofaReadResult read = ReadSofaRingTable(c.path, 44100, table);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.message.find(c.path), 0u) << read.message;
        EXPECT_NE(read.message.find(c.says), std::string::npos) << read.message;
        EXPECT_EQ(table.sampleRate, 7) << "a refused file changes nothing";
        if (c.problem == SofaProblem::Unreadable) continue;
        const std::vector<uint8_t> bytes = ReadBytes(c.path);
        EXPECT_EQ(ReadSofaRingTable(bytes.data(), bytes.size(), 44100, c.path, table).problem, c.problem) << "from memory too";
    }
}

TEST_F(SofaSetTest, TheChoiceIsKeptAndARefusedFileLeavesTheResponsesInUse)
{
    SettingsHome home;
    SofaLayout layout;
    layout.directions = FewDirections();
    const std::string good = Make("mine.sofa", layout);
    layout.receivers = 1;
    const std::string bad = Make("bad.sofa", layout);

    CHrirSetChoice choice;
    EXPECT_TRUE(choice.LoadKept(44100));
    EXPECT_EQ(choice.Set(), nullptr);
    EXPECT_EQ(choice.Name(), "Built-in (MIT KEMAR)");
    ASSERT_TRUE(choice.Choose(good, 44100));
    EXPECT_EQ(kHrirSetFile.Read(), good);
    EXPECT_EQ(choice.Name(), "mine.sofa");
    EXPECT_EQ(choice.Responses().SampleRate(), 44100);

    const SofaReadResult refused = choice.Choose(bad, 44100);
    EXPECT_FALSE(refused);
    EXPECT_EQ(CHrirSetChoice::RefusalText(refused), refused.message + " The responses in use stay as they were.");
    EXPECT_EQ(choice.Name(), "mine.sofa");
    EXPECT_EQ(kHrirSetFile.Read(), good);

    // Another dialog, another rate: the kept file is read for it.
    CHrirSetChoice later;
    ASSERT_TRUE(later.LoadKept(22050));
    EXPECT_EQ(later.Responses().SampleRate(), 22050);
    // A kept file that is there but refused (here: changed since) leaves the built-in set in
    // use for this sound and stays kept.
    kHrirSetFile.Write(bad);
    const SofaReadResult refusedNow = later.LoadKept(22050);
    EXPECT_EQ(refusedNow.problem, SofaProblem::NotTwoReceivers);
    EXPECT_EQ(later.Set(), nullptr);
    EXPECT_EQ(CHrirSetChoice::KeptRefusalText(refusedNow), refusedNow.message + " The built-in set is used.");
    EXPECT_EQ(kHrirSetFile.Read(), bad);
    later.ChooseBuiltIn();
    EXPECT_EQ(kHrirSetFile.Read(), "");
}


// A kept file that has gone is forgotten: the built-in set is used, and said to be, from now on.
TEST_F(SofaSetTest, AKeptFileThatHasGoneIsForgottenForTheBuiltInSet)
{
    SettingsHome home;
    SofaLayout layout;
    layout.directions = FewDirections();
    const std::string mine = Make("mine.sofa", layout);
    CHrirSetChoice choice;
    ASSERT_TRUE(choice.Choose(mine, 44100));
    ASSERT_EQ(std::remove(mine.c_str()), 0);

    CHrirSetChoice later;
    const SofaReadResult gone = later.LoadKept(44100);
    EXPECT_EQ(gone.problem, SofaProblem::Unreadable);
    EXPECT_EQ(later.Set(), nullptr);
    EXPECT_EQ(later.Name(), "Built-in (MIT KEMAR)");
    EXPECT_EQ(CHrirSetChoice::KeptRefusalText(gone), mine + " cannot be read: No such file or directory. The built-in set is used from now on.");
    EXPECT_EQ(kHrirSetFile.Read(), "") << "the file is forgotten";
    EXPECT_TRUE(CHrirSetChoice().LoadKept(44100)) << "and the next opening has nothing to say";
}

} // namespace
} // namespace velar::test
