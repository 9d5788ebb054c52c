// PortAudio's JACK path end to end: a private JACK server on its dummy backend, what the tool
// plays heard back through jack_rec, and a server that stops or quits under a session.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

using namespace std::chrono_literals;

/// A JACK server of the test's own, named so that no other server is touched. It is always
/// ended with SIGTERM: a server killed outright keeps its slot in JACK's registry for good.
class JackServer {
public:
    /// log: where the server's output goes (its xrun reports are read from there).
    JackServer(int period, const std::string& log)
        : m_name("velar-test-" + std::to_string(getpid()) + "-" + std::to_string(++s_count)), m_log(log),
          m_server({"sh", "-c",
                    "exec jackd --no-realtime -t 200 -n " + m_name + " -d dummy -r 44100 -p " + std::to_string(period) + " >" +
                        Quote(log) + " 2>&1"})
    {
        setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // The tool's device probe is not to find a sound server instead.
        setenv("PULSE_SERVER", "unix:/nonexistent", 1);
        m_ready = m_server.Started() && RunCommand("jack_wait -s " + m_name + " -w -t 5").exitCode == 0;
    }
    ~JackServer()
    {
        m_server.Signal(SIGCONT);
        m_server.Signal(SIGTERM);
        int code = 0;
        if (!m_server.WaitFor(5000, code)) m_server.Signal(SIGKILL);
        unsetenv("JACK_DEFAULT_SERVER");
    }
    bool Ready() const { return m_ready; }
    /// Cycles the server reported as overrun so far; in each, a client may have lost a period.
    int Xruns() const
    {
        const std::string text = ReadText(m_log);
        int count = 0;
        for (size_t at = text.find("XRun"); at != std::string::npos; at = text.find("XRun", at + 1)) ++count;
        return count;
    }
    void Signal(int signal) { m_server.Signal(signal); }
    /// Whether a port of that name exists, within timeoutMs.
    bool AwaitPort(const std::string& port, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            if (RunCommand("jack_lsp -s " + m_name + " 2>/dev/null").output.find(port) != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    static inline int s_count = 0;
    std::string m_name;
    std::string m_log;
    Child m_server;
    bool m_ready = false;
};

/// PortAudio's number for the JACK server's own device ("system"), as velar devices lists it.
int JackDeviceNumber()
{
    std::istringstream lines(RunCommand(Quote(VelarTool()) + " devices --backend portaudio 2>/dev/null").output);
    bool playback = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Playback", 0) == 0) playback = true;
        if (line.rfind("Recording", 0) == 0) playback = false;
        std::istringstream fields(line);
        int number = -3;
        std::string name;
        if (playback && fields >> number >> name && name == "system") return number;
    }
    return -3;
}

/// A tool session beside the test, its output kept in a file.
class Session {
public:
    explicit Session(const std::string& arguments, const std::string& log)
        : m_log(log), m_child({"sh", "-c", Quote(VelarTool()) + " " + arguments + " >" + Quote(log) + " 2>&1"})
    {
    }
    Child& Process() { return m_child; }
    std::string Output() const { return ReadText(m_log); }

private:
    std::string m_log;
    Child m_child;
};

class JackTest : public ::testing::Test {
protected:
    void Require(JackServer& server)
    {
        VELAR_NEEDS_TOOL("jackd", "jack_rec");
        ASSERT_TRUE(server.Ready()) << "the JACK server did not start";
        device = JackDeviceNumber();
        ASSERT_GE(device, 0) << "PortAudio lists no JACK device";
    }
    std::string Tone(double seconds, double lead)
    {
        CWaveBuffer tone;
        MakeTone(tone, 2, 16, 44100, seconds, 440.0, 0.5, lead);
        const std::string file = dir / "tone.wav";
        EXPECT_TRUE(tone.Save(file));
        return file;
    }

    TempDir dir;
    int device = -3;
};

class JackPeriodTest : public JackTest, public ::testing::WithParamInterface<int> {};

// Debian's PortAudio once wrote past a buffer in its JACK host at periods of 1024 and more.
TEST_P(JackPeriodTest, PlaybackSoundsAtItsPitchLevelAndLength)
{
    JackServer server(GetParam(), dir / "jackd.log");
    Require(server);
    if (HasFatalFailure() || IsSkipped()) return;
    // Half a second of silence first, so jack_rec is listening before the tone begins.
    const std::string file = Tone(1.0, 0.5);
    Session player("play " + Quote(file) + " --backend portaudio --device " + std::to_string(device), dir / "play.log");
    ASSERT_TRUE(server.AwaitPort("PortAudio:out_1", 5000)) << player.Output();
    const std::string heard = dir / "heard.wav";
    Child recorder({"jack_rec", "-f", heard, "-d", "2", "-b", "16", "PortAudio:out_0", "PortAudio:out_1"});
    EXPECT_EQ(player.Process().Wait(), 0) << player.Output();
    recorder.Wait();

    CWaveBuffer sound;
    ASSERT_TRUE(sound.Load(heard)) << sound.GetError();
    for (int c = 0; c < 2; ++c) {
        const ToneStats st = MeasureTone(sound, c);
        PrintTone(("JACK period " + std::to_string(GetParam())).c_str(), st);
        EXPECT_NEAR(st.frequency, 440.0, 1.0) << "channel " << c;
        EXPECT_NEAR(Db(st.peak, 32768), -6.02, 0.3) << "channel " << c;
        // Above a tenth of full scale the 10 ms fades leave 0.996 s of the 1 s tone. A server
        // without real-time scheduling on a loaded machine may overrun a cycle, and jack_rec
        // then misses that period: each overrun it reports may cost one.
        const double lost = server.Xruns() * GetParam() / 44100.0;
        EXPECT_GT(st.seconds, 0.99 - lost) << "channel " << c << ", overruns reported: " << server.Xruns();
        EXPECT_LT(st.seconds, 1.0) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Jack, JackPeriodTest, ::testing::Values(256, 2048),
                         [](const auto& info) { return "Period" + std::to_string(info.param); });

struct Loss {
    const char* name;
    const char* command; ///< the session, after the device option
    int signal;          ///< what happens to the server: it stops (SIGSTOP) or quits (SIGTERM)
    const char* message; ///< what the tool says about it
};

class JackLossTest : public JackTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(JackLossTest, ASessionEndsWithAMessageAndAFailureWithinItsDeadlines)
{
    JackServer server(1024, dir / "jackd.log");
    Require(server);
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string file = Tone(6.0, 0.0), out = dir / "recorded.wav";
    std::string command = std::string(GetParam().command) + " --backend portaudio --device " + std::to_string(device);
    command += command.rfind("play", 0) == 0 ? " " + Quote(file) : " " + Quote(out);
    Session session(command, dir / "session.log");
    ASSERT_TRUE(server.AwaitPort("PortAudio:", 5000)) << session.Output();
    std::this_thread::sleep_for(700ms);
    server.Signal(GetParam().signal);
    const auto from = std::chrono::steady_clock::now();
    int code = 0;
    ASSERT_TRUE(session.Process().WaitFor(15000, code)) << "the session hangs on a server that is gone\n" << session.Output();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    std::printf("[ measured ] the session ended %.2f s after the server went\n", seconds);
    EXPECT_EQ(code, 1) << session.Output();
    EXPECT_NE(session.Output().find(GetParam().message), std::string::npos) << session.Output();
    if (command.rfind("record", 0) == 0) {
        // What came in before the server went is kept, and nothing after it.
        CWaveBuffer kept;
        ASSERT_TRUE(kept.Load(out)) << session.Output();
        EXPECT_GT(kept.GetFrameCount(), 0);
        EXPECT_LT(kept.GetFrameCount(), static_cast<int>(44100 * (0.7 + 2.0)));
    }
}

INSTANTIATE_TEST_SUITE_P(Jack, JackLossTest,
                         ::testing::Values(Loss{"PlaybackServerStops", "play", SIGSTOP, "playback device went away"},
                                           Loss{"PlaybackServerQuits", "play", SIGTERM, "playback device went away"},
                                           Loss{"RecordingServerStops", "record --seconds 8", SIGSTOP, "recording device went away"},
                                           Loss{"RecordingServerQuits", "record --seconds 8", SIGTERM, "recording device went away"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JackTest, CtrlCEndsPlaybackWhileTheServerIsStopped)
{
    JackServer server(1024, dir / "jackd.log");
    Require(server);
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string file = Tone(6.0, 0.0);
    Child player({VelarTool(), "play", file, "--backend", "portaudio", "--device", std::to_string(device)});
    ASSERT_TRUE(server.AwaitPort("PortAudio:", 5000));
    std::this_thread::sleep_for(500ms);
    server.Signal(SIGSTOP);
    std::this_thread::sleep_for(300ms);
    player.Signal(SIGINT);
    int code = 0;
    EXPECT_TRUE(player.WaitFor(8000, code)) << "Ctrl+C did not end the tool";
}

} // namespace
} // namespace velar::test
