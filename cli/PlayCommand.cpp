// velar play FILE: plays a sound through the same deck the editor uses, on a headless event loop.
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

/// Shows the deck's reports on the terminal: one line kept up to date on a terminal,
/// a line every quarter second of sound otherwise.
class TerminalPlayView final : public IOwnerView {
public:
    explicit TerminalPlayView(const CWaveDeck& deck) : m_deck(deck), m_tty(isatty(STDOUT_FILENO) != 0) {}

    int PlayScrolling() const override { return 1; }
    void SetLeftLevel(int peak) override { m_left = peak; }
    void SetRightLevel(int peak) override { m_right = peak; }
    void ShowPlayStatus(const std::string& text, int bytePos, int, int frames, int perSecond) override
    {
        const int frame = m_deck.ByteToFrame(bytePos);
        const bool stopped = text == "(Stopped) ";
        if (!m_tty && !stopped && m_lastFrame >= 0 && frame - m_lastFrame < perSecond / 4 && frame >= m_lastFrame) return;
        m_lastFrame = frame;
        const int reference = m_deck.GetBitsPerSample() == 8 ? 128 : 32768;
        const double seconds = perSecond ? static_cast<double>(frame) / perSecond : 0.0;
        std::printf("%s%s%s  frame %d of %d  L %s dB  R %s dB%s", m_tty ? "\r" : "", text.c_str(), TimeText(seconds).c_str(),
                    frame, frames, LevelText(stopped ? 0 : m_left, reference).c_str(),
                    LevelText(stopped ? 0 : m_right, reference).c_str(), m_tty && !stopped ? "  " : "\n");
        std::fflush(stdout);
    }

private:
    const CWaveDeck& m_deck;
    bool m_tty;
    int m_left = 0, m_right = 0;
    int m_lastFrame = -1;
};

struct PlayOptions {
    std::string file;
    int start = 0;
    int end = -1;
    int loop = 1;
    int device = -1;
    std::string backend;
};

void Play(const PlayOptions& o)
{
    CWaveDeck deck;
    if (!deck.Load(o.file)) throw CommandFailure(o.file + ": " + (deck.GetError().empty() ? "not a WAV file" : deck.GetError()));
    const int frames = deck.GetFrameCount();
    const int end = o.end < 0 ? frames : o.end;
    if (frames == 0) throw CommandFailure(o.file + ": the sound is empty");
    if (o.start < 0 || end > frames || o.start >= end)
        throw CommandFailure(Format("the range %d … %d lies outside the sound's %d frames", o.start, end, frames));

    const auto system = UseBackend(deck, o.backend);
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    SetRoutingFlag(true);
    TerminalPlayView view(deck);
    deck.SetOwnerView(&view);
    deck.SetPlayDevice(o.device);

    // Count what the device has played, to end a fixed number of passes.
    const int64_t wanted = o.loop > 0 ? int64_t(o.loop) * (end - o.start) : -1;
    int64_t heard = 0;
    loop.SetObserver([&](const DeviceEvent& e) {
        if (e.deck == &deck && e.message == kMmWomDone && e.session == deck.GetSession() && !e.header->error)
            heard += deck.GetPlayBufferFrames();
    });

    InterruptGuard interrupt;
    deck.SetError("");
    deck.SetLoop(o.loop != 1);
    deck.PlayRange(deck.FrameToByte(o.start), deck.FrameToByte(end));
    const bool started = !deck.IsStopped();
    bool stalled = false;
    while (!deck.IsStopped()) {
        if (interrupt.Interrupted() || (wanted > 0 && o.loop > 1 && heard >= wanted)) {
            deck.Stop(true);
            break;
        }
        if (loop.WaitAndDispatch(kStallMs) == 0 && !interrupt.Interrupted()) {
            stalled = true;
            deck.Stop(false);
        }
    }
    loop.DispatchPending();
    deck.SetOwnerView(nullptr);
    if (!started) throw CommandFailure("playback did not start");
    if (stalled) throw CommandFailure("the playback device stopped answering");
    // A device that failed stopped the deck with its message; the sound was not played out.
    if (!deck.GetError().empty()) throw CommandFailure("playback ended early");
}

const bool registered = RegisterCommand([](CLI::App& app) {
    static PlayOptions o;
    auto* cmd = app.add_subcommand("play", "Play a WAV file through the sound device, showing position and levels");
    cmd->add_option("file", o.file, "WAV file to play")->required();
    cmd->add_option("--start", o.start, "First frame to play")->check(CLI::NonNegativeNumber);
    cmd->add_option("--end", o.end, "Frame to stop at (default: the end)")->check(CLI::NonNegativeNumber);
    cmd->add_option("--loop", o.loop, "Play the range N times; 0 loops until interrupted")->check(CLI::Range(0, 1000000));
    AddDeviceOptions(cmd, o.device, o.backend, "Playback device: -1 the default, 0, 1, ... as velar devices lists them");
    cmd->callback([] { Play(o); });
});

} // namespace
} // namespace velar::cli
