// A program run apart: its answer comes back whole, its input goes in whole, and a crash, a
// hang, a failed exit, an answer beyond the limit or a program that cannot start is a refusal
// with its reason, never the caller's end; it gets none of the caller's files and leaves no
// process behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/ApartCall.h"

namespace velar::test {
namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> Bytes(size_t n)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7);
    return b;
}

struct ApartCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<uint8_t> input;
    ApartEnd end;
    const char* why;
    std::vector<uint8_t> answer;
};

TEST(ApartCall, GivesBackTheAnswerOrSaysWhyThereIsNone)
{
    const std::vector<uint8_t> large = Bytes(300000), tooLarge = Bytes(400001);
    const ApartCase cases[] = {
        {"nothing", "/bin/sh", {"-c", ":"}, {}, ApartEnd::Answered, "", {}},
        {"a line", "/bin/sh", {"-c", "echo answer"}, {}, ApartEnd::Answered, "", {'a', 'n', 's', 'w', 'e', 'r', '\n'}},
        // Larger than a pipe holds both ways: the input waits in memory, the answer is read as it comes.
        {"large input, large answer", "/bin/cat", {}, large, ApartEnd::Answered, "", large},
        {"no input is an empty one", "/bin/cat", {}, {}, ApartEnd::Answered, "", {}},
        {"crash", "/bin/sh", {"-c", "kill -ABRT $$"}, {}, ApartEnd::Failed, "it stopped with signal 6", {}},
        {"failed exit", "/bin/sh", {"-c", "echo partial; exit 5"}, {}, ApartEnd::Failed, "it ended with status 5", {}},
        {"hang", "/bin/sh", {"-c", "exec sleep 600"}, {}, ApartEnd::Failed, "it did not finish in time", {}},
        {"over the limit", "/bin/cat", {}, tooLarge, ApartEnd::Failed, "its answer was larger than any it can give", {}},
        {"missing", "/nonexistent/velar-helper", {}, {}, ApartEnd::NotStarted, "it could not start: No such file or directory", {}},
    };
    for (const ApartCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> answer{1, 2, 3};
        std::string why = "stale";
        const auto begun = std::chrono::steady_clock::now();
        const ApartEnd end = CallApart(c.program, c.arguments, c.input, 300ms, 400000, answer, why);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(answer, c.answer);
        // A hang costs its deadline and not much more (a bound far beyond it, to catch a wait for good).
        EXPECT_LT(std::chrono::steady_clock::now() - begun, 30s);
    }
}

// Files the caller opened without close-on-exec (as libraries do) are not the program's.
TEST(ApartCall, TheProgramGetsNoneOfTheCallersFiles)
{
    const int open = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(open, 3);
    std::vector<uint8_t> answer;
    std::string why;
    const std::string check = "if [ -e /proc/self/fd/" + std::to_string(open) + " ]; then echo inherited; else echo own; fi";
    EXPECT_EQ(CallApart("/bin/sh", {"-c", check}, {}, 5s, 100, answer, why), ApartEnd::Answered) << why;
    EXPECT_EQ(std::string(answer.begin(), answer.end()), "own\n");
    ::close(open);
}

// A program never outlives its call: the caller may go on at once with nothing left running.
TEST(ApartCall, LeavesNoProcessBehind)
{
    std::string why;
    std::vector<uint8_t> answer;
    ASSERT_EQ(CallApart("/bin/sh", {"-c", "exec sleep 600"}, {}, 50ms, 10, answer, why), ApartEnd::Failed);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
} // namespace velar::test
