// velar record OUT: records from the sound device into a WAV file through the editor's deck.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "audio/DeviceEventLoop.h"
#include "audio/WaveDeck.h"
#include "base/TextFormat.h"
#include "cli/Command.h"
#include "cli/DeckSession.h"
#include "wave/OwnerView.h"

namespace velar::cli {
namespace {

/// Shows the recorder's status line and levels: kept up to date on a terminal, a line
/// every quarter second of sound otherwise.
class TerminalRecordView final : public IOwnerView {
public:
    explicit TerminalRecordView(const CWaveDeck& deck) : m_deck(deck), m_tty(isatty(STDOUT_FILENO) != 0) {}

    void SetLeftLevel(int peak) override { m_left = peak; }
    void SetRightLevel(int peak) override { m_right = peak; }
    void ShowStatusText(const std::string& text) override
    {
        const int frames = m_deck.GetRecordedFrames();
        if (!m_tty && m_lastFrames >= 0 && frames - m_lastFrames < m_deck.GetRate() / 4) return;
        m_lastFrames = frames;
        const int reference = m_deck.GetBitsPerSample() == 8 ? 128 : 32768;
        std::printf("%s%s  L %s dB  R %s dB%s", m_tty ? "\r" : "", text.c_str(), LevelText(m_left, reference).c_str(),
                    LevelText(m_right, reference).c_str(), m_tty ? "  " : "\n");
        std::fflush(stdout);
    }
    void Finish()
    {
        if (m_tty && m_lastFrames >= 0) std::printf("\n");
    }

private:
    const CWaveDeck& m_deck;
    bool m_tty;
    int m_left = 0, m_right = 0;
    int m_lastFrames = -1;
};

struct RecordOptions {
    std::string out;
    double seconds = 0;
    int rate = 44100;
    int channels = 2;
    int bits = 16;
    int device = -1;
    std::string backend;
};

void Record(const RecordOptions& o)
{
    CWaveDeck deck;
    if (!deck.Create(o.channels, o.bits, o.rate, 0)) throw CommandFailure("not enough memory");
    const auto system = UseBackend(deck, o.backend);
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    TerminalRecordView view(deck);
    deck.SetOwnerView(&view);
    deck.SetRecordDevice(o.device);

    const int wanted = static_cast<int>(std::lround(o.seconds * o.rate));
    InterruptGuard interrupt;
    deck.SetError("");
    if (!deck.StartRecording()) throw CommandFailure("recording did not start");
    bool stalled = false;
    while (deck.IsRecording() && deck.GetRecordedFrames() < wanted && !interrupt.Interrupted()) {
        if (loop.WaitAndDispatch(kStallMs) == 0) {
            stalled = true;
            break;
        }
    }
    deck.StopRecording();
    view.Finish();
    deck.SetOwnerView(nullptr);
    // A device that failed stopped the deck with its message; what came before it is kept.
    if (stalled) std::fprintf(stderr, "velar: the recording device stopped answering\n");
    const bool failed = stalled || !deck.GetError().empty();
    // What came in after the last wanted frame belongs to no second asked for.
    if (deck.GetFrameCount() > wanted) deck.SetFrameCount(wanted);
    deck.UpdateDuration();
    deck.Peaks().Build();
    if (!deck.Save(o.out)) throw CommandFailure(o.out + ": " + deck.GetError());
    std::printf("Recorded %d frames (%s) into %s\n", deck.GetFrameCount(), TimeText(deck.GetDuration()).c_str(), o.out.c_str());
    if (failed) throw CommandFailure("the recording ended early; the file holds what was recorded before");
}

const bool registered = RegisterCommand([](CLI::App& app) {
    static RecordOptions o;
    auto* cmd = app.add_subcommand("record", "Record from the sound device into a WAV file, showing the levels");
    cmd->add_option("output", o.out, "WAV file to write")->required();
    cmd->add_option("--seconds", o.seconds, "Length to record in seconds")->required()->check(CLI::Range(0.001, 36000.0));
    cmd->add_option("--rate", o.rate, "Frames per second")->check(CLI::Range(1000, 192000));
    cmd->add_option("--channels", o.channels, "1 or 2")->check(CLI::IsMember({1, 2}));
    cmd->add_option("--bits", o.bits, "8 or 16")->check(CLI::IsMember({8, 16}));
    AddDeviceOptions(cmd, o.device, o.backend, "Recording device: -1 the default, 0, 1, ... as velar devices lists them");
    cmd->callback([] { Record(o); });
});

} // namespace
} // namespace velar::cli
