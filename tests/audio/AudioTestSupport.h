#pragma once
// What the end-to-end audio tests share: programs run beside the test (recorders, players,
// servers), and how a tone that was heard is measured.
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/ToneMeasure.h"

namespace velar {
class CWaveBuffer;
}

namespace velar::test {

/// A program started in the background with the test's environment, stopped by its id.
class Child {
public:
    explicit Child(const std::vector<std::string>& args);
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    /// How long Wait gives the program to end.
    static constexpr int kEndWithinMs = 60000;
    /// Waits for the program to end by itself; its exit code (−1 when a signal ended it). One
    /// still running after kEndWithinMs fails the test, naming it, and is killed.
    int Wait();
    /// The same for at most timeoutMs; false (still running) when it did not end by then.
    bool WaitFor(int timeoutMs, int& exitCode);
    bool Running();
    void Signal(int signal);
    /// Interrupts it (recorders then close their file properly) and waits.
    void Stop();

private:
    pid_t m_pid = -1;
    std::string m_program;
};

/// A sine tone with 10 ms fades, at level × full scale, after lead seconds of silence.
void MakeTone(CWaveBuffer& s, int channels, int bits, int rate, double seconds, double frequency, double level, double lead = 0);

double Db(int peak, int reference);


} // namespace velar::test
