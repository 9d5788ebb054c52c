// velar_soak: drives the window-free core through random editing steps against the model.
//   velar_soak [--seed N] [--steps N] [--runs N | --minutes M]   random runs from consecutive seeds
//   velar_soak --replay "STEP STEP ..."                           one given list (as a failure prints it)
// A failing run is shrunk to the shortest list of its steps that still fails, printed for --replay.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "base/MessageSink.h"
#include "tests/soak/SoakSession.h"

namespace {

using namespace velar;
using namespace velar::soak;

// The core shows no message in a run that goes as planned; one that does is part of the failure.
class MessageCatcher final : public IMessageSink {
public:
    void ShowMessage(const std::string& text) override
    {
        if (first.empty()) first = text;
    }
    std::string first;
};

std::string RunOnce(const std::vector<Step>& steps)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("velar-soak-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    MessageCatcher messages;
    std::string failure;
    {
        ScopedMessageSink sink(messages);
        Session session(folder.string());
        failure = session.Run(steps);
    }
    if (failure.empty() && !messages.first.empty()) failure = "the core showed a message: " + messages.first;
    fs::remove_all(folder);
    return failure;
}

std::string ListText(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& s : steps) text += (text.empty() ? "" : " ") + StepText(s);
    return text;
}

int Report(const std::string& what, const std::vector<Step>& steps)
{
    std::printf("soak: %s\nsoak: shrinking %zu steps...\n", what.c_str(), steps.size());
    std::fflush(stdout);
    const std::vector<Step> shortest = Shrink(steps, [](const std::vector<Step>& s) { return !RunOnce(s).empty(); });
    std::printf("soak: %zu steps still fail: %s\nsoak: replay with: velar_soak --replay \"%s\"\n", shortest.size(),
                RunOnce(shortest).c_str(), ListText(shortest).c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t seed = 19;
    int steps = 10000, runs = 1;
    double minutes = 0;
    std::string replay;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--seed" && value) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--steps" && value) steps = std::atoi(argv[++i]);
        else if (arg == "--runs" && value) runs = std::atoi(argv[++i]);
        else if (arg == "--minutes" && value) minutes = std::atof(argv[++i]);
        else if (arg == "--replay" && value) replay = argv[++i];
        else {
            std::fprintf(stderr, "usage: velar_soak [--seed N] [--steps N] [--runs N | --minutes M] | --replay \"STEPS\"\n");
            return 2;
        }
    }
    // The documents read Options.ini: keep the user's out of it.
    const std::string home = (std::filesystem::temp_directory_path() / ("velar-soak-home-" + std::to_string(getpid()))).string();
    setenv("VELAR_STUDIO_HOME", home.c_str(), 1);

    if (!replay.empty()) {
        std::vector<Step> list;
        std::istringstream words(replay);
        for (std::string word; words >> word;) {
            Step s;
            if (!ParseStep(word, s)) {
                std::fprintf(stderr, "velar_soak: no step is called %s\n", word.c_str());
                return 2;
            }
            list.push_back(s);
        }
        const std::string failure = RunOnce(list);
        std::printf("soak: %zu steps %s\n", list.size(), failure.empty() ? "agree with the model" : failure.c_str());
        return failure.empty() ? 0 : 1;
    }

    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::ratio<60>>(minutes);
    long total = 0;
    for (int run = 0; minutes > 0 ? std::chrono::steady_clock::now() < until : run < runs; ++run) {
        const uint64_t s = seed + static_cast<uint64_t>(run);
        const std::vector<Step> list = RandomSteps(s, steps);
        if (const std::string failure = RunOnce(list); !failure.empty())
            return Report("seed " + std::to_string(s) + " failed at " + failure, list);
        total += steps;
        std::printf("soak: seed %llu: %d steps agree with the model\n", static_cast<unsigned long long>(s), steps);
        std::fflush(stdout);
    }
    std::printf("soak: %ld steps in all\n", total);
    std::filesystem::remove_all(home);
    return 0;
}
