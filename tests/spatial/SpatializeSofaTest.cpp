// velar spatialize --sofa: a listener's own set, resampled to the sound's rate, gives what the
// engine gives with that set; a file that is no set is refused by its reason and nothing is written.
#include <gtest/gtest.h>

#include <fstream>

#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "spatial/HrirSet.h"
#include "spatial/SofaHrirReader.h"
#include "tests/spatial/SofaFixture.h"
#include "tests/spatial/SpatialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// Renders one sound twice with the same measured set, once through the tool and once in process,
// and requires equal samples in both channels. The set is generated as a SOFA file first, and the
// tool and the test each read it from there. A second run with a text file in its place must fail
// and create no output.
TEST(SpatializeSofaTest, AChosenSetIsResampledAndUsedAndABadOneIsRefused)
{
    VELAR_NEEDS_TOOL("ncgen");
    TempDir dir;
    SofaLayout layout;
    layout.directions = FewDirections();
    const std::string sofa = dir / "mine.sofa";
    ASSERT_EQ(MakeSofaFile(sofa, layout), "");

    // The fixed seed makes the input the same on every run.
    const std::vector<int> samples = RandomSamples(5000, 12000, 7);
    auto sound = MakeSound(1, 16, 5000, [&](int, int f) { return samples[static_cast<size_t>(f)]; });
    const std::string in = dir / "in.wav", out = dir / "out.wav";
    ASSERT_TRUE(sound->Save(in));
    const ToolResult run = RunCommand(Quote(VelarTool()) + " spatialize " + Quote(in) + " " + Quote(out) + " --path '1,1,0;-1,0.5,0.2' --sofa " +
                               Quote(sofa) + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    CWaveBuffer written;
    ASSERT_TRUE(written.Load(out)) << written.GetError();

    HrirRingTable table;
    // 44100 has to be the rate of the sound, so that this table is resampled just as the tool's
    // is.
    ASSERT_TRUE(ReadSofaRingTable(sofa, 44100, table));
    const CHrirSet set(table, sofa);
    CBufferSpatialDocument document(*sound);
    RecordingProgressFactory progress;
    // The points repeat those of --path above; changing one side alone breaks the comparison.
    ASSERT_TRUE(RenderMovingSource(document, SourcePath({{1, 1, 0}, {-1, 0.5f, 0.2f}}), "t", false, false, progress, &set));
    EXPECT_EQ(Channel(written, 0), Channel(document.Preview(), 0));
    EXPECT_EQ(Channel(written, 1), Channel(document.Preview(), 1));
    // Were both ears alike, the two checks above could not notice swapped channels.
    EXPECT_NE(Channel(written, 0), Channel(document.Preview(), 1)) << "the set's ears differ";

    const std::string notes = dir / "notes.sofa";
    std::ofstream(notes) << "not a set\n";
    const std::string untouched = dir / "untouched.wav";
    const ToolResult refused =
        RunCommand(Quote(VelarTool()) + " spatialize " + Quote(in) + " " + Quote(untouched) + " --ball 5 --sofa " + Quote(notes) + " 2>&1");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.output.find(notes + " is not a SOFA file."), std::string::npos) << refused.output;
    // The path was not used before, so a file there could come only from the refused run.
    EXPECT_FALSE(std::ifstream(untouched).good()) << "nothing written";
}

} // namespace
} // namespace velar::test
