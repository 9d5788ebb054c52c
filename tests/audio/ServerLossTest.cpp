// A sound server that dies under the tool: a PulseAudio daemon of the test's own, killed while
// velar records from it or plays to it, on both backends. The tool must say so, fail, and keep
// what was truly recorded and nothing else.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

using namespace std::chrono_literals;

/// A private daemon started by scripts/with-pulseaudio.sh, reached by the children of the test.
class PrivateServer {
public:
    PrivateServer() : m_dir("/tmp/velar-loss-" + std::to_string(getpid()))
    {
        RunCommand("bash " + Quote(VELAR_PULSE_SCRIPT) + " start " + Quote(m_dir));
        std::ifstream status(m_dir + "/status");
        std::getline(status, m_status);
        setenv("PULSE_SERVER", ("unix:" + m_dir + "/runtime/native").c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (m_dir + "/runtime").c_str(), 1);
    }
    ~PrivateServer()
    {
        RunCommand("bash " + Quote(VELAR_PULSE_SCRIPT) + " stop " + Quote(m_dir));
        RunCommand("rm -rf " + Quote(m_dir));
    }
    const std::string& Status() const { return m_status; }
    void Kill() { RunCommand("kill -KILL $(cat " + Quote(m_dir + "/runtime/pid") + ")"); }

private:
    std::string m_dir;
    std::string m_status;
};

struct Case {
    const char* name;
    const char* backend;
    bool record;
};

class ServerLossTest : public ::testing::TestWithParam<Case> {};

// How often a 256-frame block with sound in it is the block before it again: the sign of a
// read whose failure was ignored and whose buffer went into the file once more.
int RepeatedBlocks(const CWaveBuffer& s)
{
    int repeats = 0;
    for (int start = 256; start + 256 <= s.GetFrameCount(); start += 256) {
        bool same = true, loud = false;
        for (int f = start; f < start + 256 && same; ++f) {
            same = s.GetSample(0, f) == s.GetSample(0, f - 256);
            loud = loud || std::abs(s.GetSample(0, f)) > 1000;
        }
        repeats += same && loud;
    }
    return repeats;
}

TEST_P(ServerLossTest, TheToolFailsWithAMessageAndKeepsOnlyWhatCameBefore)
{
    PrivateServer server;
    VELAR_NEEDS(server.Status() == "ok", "a private PulseAudio daemon (" + server.Status() + ")");
    if (GetParam().record) VELAR_NEEDS_TOOL("paplay");
    TempDir dir;
    CWaveBuffer tone;
    MakeTone(tone, 1, 16, 44100, 10.0, 440.0, 0.5);
    const std::string file = dir / "tone.wav", out = dir / "out.wav", log = dir / "session.log";
    ASSERT_TRUE(tone.Save(file));
    std::unique_ptr<Child> source;
    std::string command = Quote(VelarTool());
    if (GetParam().record) {
        source = std::make_unique<Child>(std::vector<std::string>{"paplay", file});
        command += " record " + Quote(out) + " --seconds 9 --channels 1";
    } else {
        command += " play " + Quote(file);
    }
    Child session({"sh", "-c", command + " --backend " + GetParam().backend + " >" + Quote(log) + " 2>&1"});
    // Wait for a second of sound to have gone through (the tool prints four lines a second).
    bool through = false;
    for (int waited = 0; !through && waited < 30000; waited += 50) {
        const std::string text = ReadText(log);
        through = std::count(text.begin(), text.end(), '\n') >= 5;
        if (!through) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(through) << "no second of sound went through the tool within 30 s\n" << ReadText(log);
    server.Kill();
    int code = 0;
    ASSERT_TRUE(session.WaitFor(15000, code)) << "the tool hangs on a server that died\n" << ReadText(log);
    EXPECT_EQ(code, 1) << ReadText(log);
    EXPECT_NE(ReadText(log).find("went away"), std::string::npos) << ReadText(log);
    if (!GetParam().record) return;

    CWaveBuffer kept;
    ASSERT_TRUE(kept.Load(out)) << ReadText(log);
    std::printf("[ measured ] %s kept %.2f s\n", GetParam().backend, kept.GetFrameCount() / 44100.0);
    EXPECT_GT(kept.GetFrameCount(), 44100 / 2);
    EXPECT_LT(kept.GetFrameCount(), 44100 * 7) << "the file holds more than the server delivered";
    EXPECT_EQ(RepeatedBlocks(kept), 0) << "the file holds blocks the device never delivered";
    EXPECT_NEAR(MeasureTone(kept).frequency, 440.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Audio, ServerLossTest,
                         ::testing::Values(Case{"RecordingPortAudio", "portaudio", true}, Case{"RecordingPulse", "pulse", true},
                                           Case{"PlaybackPortAudio", "portaudio", false}, Case{"PlaybackPulse", "pulse", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a sound server the tool falls back to PortAudio, says so once, and points at its own
// device list, not at the editor's preferences.
TEST(NoSoundServer, TheToolSaysOnceThatItUsesPortAudioAndNamesItsDeviceList)
{
    TempDir dir;
    CWaveBuffer tone;
    MakeTone(tone, 1, 16, 8000, 0.2, 440.0, 0.5);
    ASSERT_TRUE(tone.Save(dir / "tone.wav"));
    const std::string server = "unix:" + dir / "no-server";
    const ToolResult r = RunCommand("PULSE_SERVER=" + Quote(server) + " " + Quote(VelarTool()) + " play " + Quote(dir / "tone.wav") +
                                    " --device 99");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string notice = "no sound server answered at " + server + "; using PortAudio";
    const size_t first = r.output.find(notice);
    EXPECT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(notice, first + 1), std::string::npos) << "said more than once:\n" << r.output;
    EXPECT_NE(r.output.find("with velar devices"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("preferences"), std::string::npos) << r.output;
}

} // namespace
} // namespace velar::test
