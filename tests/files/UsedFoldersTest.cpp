// The recent folders of the open and save dialogs: the accepted file's folder goes first,
// the others keep their order, and nothing is listed twice.
#include <gtest/gtest.h>

#include "settings/FileDialogSettings.h"
#include "settings/UsedFolders.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

struct AcceptCase {
    const char* before;
    const char* accepted;
    const char* after;
};

class UsedFoldersTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(UsedFoldersTest, PutsTheAcceptedFilesFolderFirst)
{
    const AcceptCase& c = GetParam();
    SettingsHome home;
    ASSERT_TRUE(kUsedFolder.Write(c.before));
    ASSERT_TRUE(RememberUsedFolder(c.accepted, ReadUsedFolders()));
    EXPECT_EQ(kUsedFolder.Read(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UsedFoldersTest,
    ::testing::Values(AcceptCase{"", "/snd/a.wav", "/snd/;"},
                      // Already first: the list stays as it was.
                      AcceptCase{"/snd/;/tmp/;", "/snd/b.wav", "/snd/;/tmp/;"},
                      AcceptCase{"/snd/;/tmp/;", "/tmp/x.au", "/tmp/;/snd/;"},
                      AcceptCase{"/a/;/b/;/c/;", "/new place/take 1.wav", "/new place/;/a/;/b/;/c/;"},
                      // Empty parts and a tail without its ";" are no folders.
                      AcceptCase{";/a/;;/b", "/c/d.wav", "/c/;/a/;"}));

} // namespace
} // namespace velar::test
