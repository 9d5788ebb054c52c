// Work done in a child process: its answer comes back whole, and a crash, a hang, a failed
// exit or an answer beyond the limit is a refusal with its reason, never the caller's end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "base/ApartCall.h"

namespace velar::test {
namespace {

using namespace std::chrono_literals;

struct ApartCase {
    const char* name;
    std::function<std::vector<uint8_t>()> work;
    bool answered;
    const char* why;
};

std::vector<uint8_t> Bytes(size_t n)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7);
    return b;
}

TEST(ApartCall, GivesBackTheAnswerOrSaysWhyThereIsNone)
{
    const ApartCase cases[] = {
        {"nothing", [] { return std::vector<uint8_t>{}; }, true, ""},
        // Larger than a pipe holds, so the caller must read while the child writes.
        {"large answer", [] { return Bytes(300000); }, true, ""},
        {"crash", []() -> std::vector<uint8_t> { std::abort(); }, false, "it stopped with signal 6"},
        {"failed exit", []() -> std::vector<uint8_t> { _exit(5); }, false, "it ended with status 5"},
        {"hang", []() -> std::vector<uint8_t> { for (;;) pause(); }, false, "it did not finish in time"},
        {"over the limit", [] { return Bytes(400001); }, false, "its answer was larger than any it can give"},
    };
    for (const ApartCase& c : cases) {
        std::vector<uint8_t> answer{1, 2, 3};
        std::string why;
        const bool answered = CallApart(c.work, 300ms, 400000, answer, why);
        EXPECT_EQ(answered, c.answered) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        if (c.answered)
            EXPECT_EQ(answer, c.work()) << c.name;
        else
            EXPECT_TRUE(answer.empty()) << c.name;
    }
}

// A child never outlives its call: the caller may go on at once with nothing left running.
TEST(ApartCall, LeavesNoChildBehind)
{
    std::string why;
    std::vector<uint8_t> answer;
    ASSERT_FALSE(CallApart([]() -> std::vector<uint8_t> { for (;;) pause(); }, 50ms, 10, answer, why));
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
} // namespace velar::test
