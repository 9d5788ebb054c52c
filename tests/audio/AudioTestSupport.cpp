/*
 * Runs programs beside a test and makes the tones they play. A positive m_pid stands for a process
 * not yet reaped; collecting its status sets m_pid to −1, so a later Signal or Stop cannot hit a
 * reused process id. Stop ends in Wait, and Wait polls through WaitFor.
 */
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <thread>

#include "wave/WaveBuffer.h"

extern char** environ;

namespace velar::test {

Child::Child(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp reads argv up to a null pointer; the entries before it borrow the strings in
    // args.
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
    m_program = args.empty() ? std::string() : args.front();
}

int Child::Wait()
{
    int code = -1;
    if (m_pid <= 0 || WaitFor(kEndWithinMs, code)) return code;
    ADD_FAILURE() << m_program << " did not end within " << kEndWithinMs / 1000 << " s; killed";
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
}

bool Child::WaitFor(int timeoutMs, int& exitCode)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        // Tested after waitpid, so even a timeout of 0 polls once.
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Child::Running()
{
    int status = 0;
    if (m_pid <= 0) return false;
    // This reaps the process and drops its status: a Wait after it returns −1.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void Child::Signal(int signal)
{
    if (m_pid > 0) kill(m_pid, signal);
}

void Child::Stop()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGINT);
    Wait();
}

void MakeTone(CWaveBuffer& s, int channels, int bits, int rate, double seconds, double frequency, double level, double lead)
{
    const int silent = static_cast<int>(lead * rate);
    const int frames = silent + static_cast<int>(seconds * rate);
    ASSERT_TRUE(s.Create(channels, bits, rate, frames));
    const double full = bits == 8 ? 128.0 : 32768.0;
    for (int f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f - silent) / rate;
        // Linear ramps over the first and last 10 ms, e.g. 0.5 at t = 0.005, so the tone starts
        // and ends without a click.
        const double fade = f < silent ? 0.0 : std::min({1.0, t / 0.01, (seconds - t) / 0.01});
        const int v = static_cast<int>(std::lround(level * full * fade * std::sin(2 * std::numbers::pi * frequency * t)));
        for (int c = 0; c < channels; ++c) s.SetSample(c, f, v);
    }
}

// A peak of 16384 against 32768 gives −6.02; a peak of 0 gives minus infinity.
double Db(int peak, int reference) { return 20.0 * std::log10(static_cast<double>(peak) / reference); }

} // namespace velar::test
