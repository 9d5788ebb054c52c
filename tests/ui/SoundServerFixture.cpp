/*
 * Puts the editor on a PulseAudio device system, writes tones for it to play and records what the
 * test sink sounds. A recorder starts parecord when it is made, so a test waits for capture before
 * playing, waits for more sound afterwards, and stops the recorder before reading the file. Both
 * waits watch the file's size while QTest::qWait keeps Qt's events running.
 */
#include "tests/ui/SoundServerFixture.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <QTest>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

#include "wave/WaveBuffer.h"

namespace velar::test {

void SoundServerEditorTest::SetUp()
{
    if (const std::string why = SoundServerMissing(); !why.empty()) VELAR_NEEDS(false, "PulseAudio (" + why + ")");
    VELAR_NEEDS_TOOL("parecord");
    m_system = CreateDeviceSystem("pulse");
    ASSERT_TRUE(m_system);
    SetWaveDeviceSystem(m_system.get());
}

void SoundServerEditorTest::TearDown()
{
    // The base is torn down while the device system is still registered; the pointer is cleared
    // before m_system is destroyed with the fixture.
    EditorTest::TearDown();
    SetWaveDeviceSystem(nullptr);
}

// A peak of 0 counts as 1, about −90.3 dB, since the logarithm of 0 is not finite.
double Dbfs(int peak) { return 20.0 * std::log10(std::max(peak, 1) / 32768.0); }

void WriteTone(const std::string& path, int channels, int rate, double seconds, double frequency, double level)
{
    CWaveBuffer s;
    const int frames = static_cast<int>(seconds * rate);
    ASSERT_TRUE(s.Create(channels, 16, rate, frames));
    for (int f = 0; f < frames; ++f) {
        const double time = double(f) / rate;
        const double fade = std::min({1.0, time / 0.01, (seconds - time) / 0.01});
        const int v = static_cast<int>(std::lround(level * 32768.0 * fade * std::sin(2 * std::numbers::pi * frequency * time)));
        for (int c = 0; c < channels; ++c) s.SetSample(c, f, v);
    }
    ASSERT_TRUE(s.Save(path)) << s.GetError();
}

MonitorRecorder::MonitorRecorder(const std::string& file) : m_file(file)
{
    m_process.start(QStringLiteral("parecord"), {QStringLiteral("--device=test.monitor"), QStringLiteral("--file-format=wav"),
                                                QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                                                QStringLiteral("--format=s16le"), QString::fromStdString(file)});
    m_process.waitForStarted(5000);
}

bool MonitorRecorder::WaitUntilCapturing(int limitMs)
{
    for (int waited = 0; waited <= limitMs; waited += 20) {
        // For a file not there yet, file_size sets error and returns the largest value, which
        // would pass the size test alone.
        std::error_code error;
        // More than the header: 50 ms of sound.
        if (std::filesystem::file_size(m_file, error) > 44 + 8820 && !error) return true;
        QTest::qWait(20);
    }
    return false;
}

bool MonitorRecorder::WaitForMore(double seconds, int limitMs)
{
    std::error_code error;
    // Two 16-bit channels take 4 bytes a frame: 0.5 s is 88,200 bytes more.
    const auto until = std::filesystem::file_size(m_file, error) + static_cast<uintmax_t>(seconds * 44100 * 4);
    for (int waited = 0; waited <= limitMs; waited += 20) {
        if (std::filesystem::file_size(m_file, error) >= until && !error) return true;
        QTest::qWait(20);
    }
    return false;
}

void MonitorRecorder::Stop()
{
    // A second call, such as the destructor's after a test's own Stop, ends here.
    if (m_process.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
    m_process.waitForFinished(5000);
}

} // namespace velar::test
