// A failed write never touches the file it would replace: unwritable folders, full disks.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TestSupport.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {


// The -A makes ls list names that begin with a dot as well, so a hidden temporary file is counted
// too.
int EntriesIn(const std::string& dir) { return std::stoi(RunCommand("ls -A " + Quote(dir) + " | wc -l").output); }

} // namespace

TEST(AtomicFile, CommitReplacesAndAbandonLeavesNothing)
{
    TempDir dir;
    const std::string path = dir / "f.txt";
    ASSERT_TRUE(WriteWholeFile(path, "old"));
    chmod(path.c_str(), 0640);
    {
        // The writer leaves this scope without a commit, so its destructor has to drop what was
        // written. The target keeps its old text both while the writer is open and after it.
        AtomicFileWriter w(path);
        ASSERT_TRUE(w.Open());
        std::fputs("half", w.File());
        EXPECT_EQ(ReadText(path), "old") << "nothing shows before the commit";
    }
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1) << "an abandoned temporary file is removed";

    ASSERT_TRUE(WriteWholeFile(path, "new"));
    EXPECT_EQ(ReadText(path), "new");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";

    // Through a symbolic link, the file it names is updated and the link stays.
    const std::string link = dir / "link.txt";
    // Renaming a new file over the link's own name would turn the link into a regular file. lstat
    // below looks at the link itself, where stat would follow it and miss that.
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteWholeFile(link, "via link"));
    EXPECT_EQ(ReadText(path), "via link");
    struct stat lst {};
    ASSERT_EQ(lstat(link.c_str(), &lst), 0);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
}

TEST(AtomicFile, SaveIntoAnUnwritableFolderKeepsTheOriginal)
{
    TempDir dir;
    CWaveBuffer original;
    ASSERT_TRUE(original.Create(1, 16, 8000, 100));
    for (int f = 0; f < 100; ++f) original.SetSample(0, f, f);
    const std::string folder = dir / "locked";
    SmallFileSystem fs(folder, "size=1m");
    if (!fs.Mounted()) mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/sound.wav";
    ASSERT_TRUE(original.Save(path));
    const auto before = ReadBytes(path);

    if (fs.Mounted()) {
        ASSERT_TRUE(fs.MakeReadOnly());
    } else {
        // Root is not held back by permission bits, so mode 0555 would let the save through and
        // the test would fail for the wrong reason.
        if (geteuid() == 0) GTEST_SKIP() << "running as root without a tmpfs to make read-only: permissions cannot lock a folder";
        chmod(folder.c_str(), 0555);
    }
    CWaveBuffer changed;
    ASSERT_TRUE(changed.Create(2, 16, 8000, 1000));
    EXPECT_FALSE(changed.Save(path));
    EXPECT_EQ(changed.GetError(), "File Open Failure.");
    EXPECT_EQ(ReadBytes(path), before);
    // Gives back the right to remove entries from the folder, which clearing it away needs. On the
    // read-only tmpfs this call fails, and its result does not matter.
    chmod(folder.c_str(), 0755);
}

TEST(AtomicFile, SaveOntoAFullFileSystemKeepsTheOriginal)
{
    TempDir dir;
    const std::string folder = dir / "small";
    SmallFileSystem fs(folder, "size=256k");
    if (!fs.Mounted()) GTEST_SKIP() << "needs root and a mountable tmpfs to fill a file system";
    CWaveBuffer original;
    // 40000 frames of 2 bytes are 80 kB, which fits in the 256 kB, so this first save has to
    // succeed.
    ASSERT_TRUE(original.Create(1, 16, 8000, 40000));
    for (int f = 0; f < 40000; ++f) original.SetSample(0, f, f % 1000);
    const std::string path = folder + "/sound.wav";
    ASSERT_TRUE(original.Save(path));
    const auto before = ReadBytes(path);

    CWaveBuffer bigger;
    ASSERT_TRUE(bigger.Create(2, 16, 44100, 100000)); // 400 kB: more than the disk holds
    for (int f = 0; f < 100000; ++f) bigger.SetSample(0, f, 1);
    // Set by hand before the save, so the check below shows that a failed save does not clear it.
    bigger.SetModified(true);
    EXPECT_FALSE(bigger.Save(path));
    EXPECT_EQ(bigger.GetError(), "Write Data Failure.");
    EXPECT_TRUE(bigger.IsModified());
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(EntriesIn(folder), 1) << "the temporary file is gone";
}

TEST(AtomicFile, ASignalMidSaveRemovesTheTemporaryFile)
{
    TempDir dir;
    const std::string target = dir / "keep.bin";
    ASSERT_TRUE(WriteWholeFile(target, "original"));
    for (int signal : {SIGTERM, SIGINT}) {
        // The signal is raised in a child because it ends the process that gets it. The parent
        // stays alive to look at the folder afterwards.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RemoveTemporaryFilesOnSignals();
            AtomicFileWriter writer(target);
            // Statuses 3 and 4 are ordinary exits, so WIFSIGNALED is false for them and the
            // parent's check fails if the open did not work or the signal did not end the child.
            if (!writer.Open()) _exit(3);
            std::fputs("half of the new", writer.File());
            // Pushes the text out of the stdio buffer, so the temporary file really holds half of
            // the new content when the signal comes.
            std::fflush(writer.File());
            raise(signal);
            _exit(4); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal still ends the program as it would";
        EXPECT_EQ(EntriesIn(dir.Path()), 1) << "no temporary file beside the target";
        std::string content;
        ASSERT_TRUE(ReadWholeFile(target, content));
        EXPECT_EQ(content, "original");
    }
    // A name at the file system's limit still gets a temporary name within it.
    const std::string longest = dir / (std::string(250, 'x') + ".wav");
    // The name has 254 characters and common Linux file systems allow 255, so a temporary name
    // made by just adding to it would be refused.
    EXPECT_TRUE(WriteWholeFile(longest, "fits"));
}

namespace {

// Saves over target for good: mostly a temporary file made and dropped again (the moments
// around its creation are the ones a signal must not split), now and then a commit.
[[noreturn]] void SaveForever(const std::string& target)
{
    for (unsigned n = 0;; ++n) {
        AtomicFileWriter writer(target);
        if (!writer.Open()) _exit(3);
        std::fputs("new", writer.File());
        if (n % 16 == 0 && !writer.Commit()) _exit(5);
    }
}

// Waits for a child that was sent a signal; false (and the child killed) when it is still
// there after the deadline.
bool Reap(pid_t child, int& status, std::chrono::milliseconds deadline)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(AtomicFile, ASignalAtAnyMomentOfSavesOnTwoThreadsLeavesOnlyTheTargets)
{
    // The signal comes at a different moment of the saves each round, and lands on the thread
    // that is saving or on the other one; either way nothing is left beside the targets.
    TempDir dir;
    const std::string targets[] = {dir / "main.bin", dir / "helper.bin"};
    for (const std::string& target : targets) ASSERT_TRUE(WriteWholeFile(target, "original"));
    for (int round = 0; round < 60; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RemoveTemporaryFilesOnSignals();
            std::thread([&] { SaveForever(targets[1]); }).detach();
            (void)!write(ready[1], "r", 1);
            SaveForever(targets[0]);
        }
        close(ready[1]);
        pollfd started{ready[0], POLLIN, 0};
        const bool up = poll(&started, 1, 10000) == 1;
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(137 * (round % 11)));
        kill(child, SIGTERM);
        int status = 0;
        ASSERT_TRUE(up && Reap(child, status, std::chrono::seconds(10))) << "round " << round << ": the child " << (up ? "did not end on the signal within 10 s" : "never started saving");
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "round " << round << ": status " << status;
        ASSERT_EQ(RunCommand("ls -A " + Quote(dir.Path())).output, "helper.bin\nmain.bin\n") << "round " << round;
        for (const std::string& target : targets) {
            const std::string content = ReadText(target);
            ASSERT_TRUE(content == "original" || content == "new") << target << " holds '" << content << "' after round " << round;
        }
    }
}
