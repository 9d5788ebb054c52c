// The about box's machine facts, checked against df, which asks the same file systems
// by another road.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/TestSupport.h"
#include "ui/app/MachineFacts.h"

namespace velar::test {
namespace {

struct DfLine {
    uint64_t available = 0;
    std::string target;
};

DfLine Df(const std::string& path)
{
    const ToolResult r = RunCommand("df -B1 --output=avail,target " + Quote(path) + " | tail -n 1");
    DfLine line;
    std::istringstream(r.output) >> line.available >> line.target;
    return line;
}

TEST(MachineFacts, FreeSpaceAndMountPointAgreeWithDf)
{
    VELAR_NEEDS_TOOL("df");
    TempDir dir;
    struct Case {
        std::string folder;   ///< asked of MachineFacts
        std::string existing; ///< what df is asked about
    };
    const Case cases[] = {
        {dir.Path(), dir.Path()},
        {dir / "not/made/yet", dir.Path()}, // a settings folder made on first write
        {"/dev/shm", "/dev/shm"},           // a file system of its own
        {"/", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        uint64_t bytes = 0;
        std::string mount;
        ASSERT_TRUE(MachineFacts::FreeDiskBytes(c.folder, bytes, mount));
        const DfLine df = Df(c.existing);
        EXPECT_EQ(mount, df.target);
        // Others write to the disk between the two questions.
        const uint64_t slack = 256ull << 20;
        EXPECT_LT(bytes > df.available ? bytes - df.available : df.available - bytes, slack)
            << bytes << " bytes against df's " << df.available;
    }
}

TEST(MachineFacts, DiskTextNamesTheMountPointInKilobytes)
{
    EXPECT_EQ(MachineFacts::DiskText(true, 5 * 1024 + 1023, "/"), " /: Available Disk Space 5 KBytes");
    EXPECT_EQ(MachineFacts::DiskText(false, 0, ""), "Not Available Disk");
}

} // namespace
} // namespace velar::test
