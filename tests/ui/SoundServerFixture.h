#pragma once
// The windows on the private PulseAudio daemon of the ctest fixture (tests/audio): tones to
// play, a recorder on the null sink's monitor, and what a tone measures.
#include <QProcess>
#include <memory>
#include <string>

#include "audio/WaveDevice.h"
#include "tests/support/ToneMeasure.h"
#include "tests/ui/UiFixtures.h"

namespace velar {
class CWaveBuffer;
}

namespace velar::test {

/// The editor on the daemon through the native backend, with parecord at hand; skipped where
/// the daemon cannot run.
class SoundServerEditorTest : public EditorTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<IWaveDeviceSystem> m_system;
};

/// A peak as dB below 16-bit full scale.
double Dbfs(int peak);

/// A sine tone as a 16-bit WAV file, with 10 ms fades.
void WriteTone(const std::string& path, int channels, int rate, double seconds, double frequency, double level);

/// parecord on the null sink's monitor, from construction until Stop.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const std::string& file);
    ~MonitorRecorder() { Stop(); }
    bool Running() const { return m_process.state() == QProcess::Running; }
    /// Waits until the sink's sound reaches the file (the monitor always carries the keep-alive
    /// stream's silence); false when it does not within limitMs.
    bool WaitUntilCapturing(int limitMs = 5000);
    /// Waits until the file holds seconds of sound more than now, so whatever was played
    /// before is in it however late a loaded machine hands parecord its buffers.
    bool WaitForMore(double seconds, int limitMs = 10000);
    /// Interrupts it, so it finishes its file.
    void Stop();

private:
    QProcess m_process;
    std::string m_file;
};

} // namespace velar::test
