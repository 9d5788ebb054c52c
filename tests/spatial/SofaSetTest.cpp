// A listener's own SOFA set: the KEMAR file chosen by hand gives the built-in table; a small
// set made here at 48 kHz is used as it is and resampled to the sound's rate; a rendering
// convolves with the chosen set; files that cannot be sets are refused, each for its reason.
#include <algorithm>
#include <cmath>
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
    // A kept file that has gone: the built-in set, the setting kept for when it is back.
    kHrirSetFile.Write(dir / "gone.sofa");
    EXPECT_EQ(later.LoadKept(22050).problem, SofaProblem::Unreadable);
    EXPECT_EQ(later.Set(), nullptr);
    EXPECT_EQ(kHrirSetFile.Read(), dir / "gone.sofa");
    later.ChooseBuiltIn();
    EXPECT_EQ(kHrirSetFile.Read(), "");
}

} // namespace
} // namespace velar::test
