// velar play FILE: plays a sound through the same deck the editor uses, on a headless event loop.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "audio/DeviceEventLoop.h"
#include "base/MessageSink.h"
#include "audio/WaveDeck.h"
#include "base/TextFormat.h"
#include "cli/Command.h"
#include "cli/DeckCommands.h"
#include "cli/Arguments.h"
#include "cli/DeckSession.h"
#include "cli/SoundFiles.h"
#include "wave/OwnerView.h"

namespace velar::cli {
namespace {

/// Shows the deck's reports on the terminal: one line kept up to date on a terminal,
/// a line every quarter second of sound otherwise.
class TerminalPlayView final : public IOwnerView {
public:
    explicit TerminalPlayView(const CWaveDeck& deck) : m_deck(deck), m_tty(isatty(STDERR_FILENO) != 0) {}

    int PlayScrolling() const override { return 1; }
    // Levels are only stored here; the next status report prints them.
    void SetLeftLevel(int peak) override { m_left = peak; }
    void SetRightLevel(int peak) override { m_right = peak; }
    // Turns one report of the deck into a status line. The position is noted first, then the
    // report may be dropped: without progress output only the stop line is shown, and off a
    // terminal the lines are thinned out.
    void ShowPlayStatus(const std::string& text, int bytePos, int, int frames, int perSecond) override
    {
        const int frame = m_deck.ByteToFrame(bytePos);
        // The stop report is known by its exact text, trailing space included. If the deck's
        // wording changes, this must follow, or the last line loses its line break on a terminal.
        const bool stopped = text == "(Stopped) ";
        // Set ahead of the early returns, so Play can name the frame of an interruption even when
        // no progress is shown.
        m_final = frame;
        if (!ShowProgress() && !stopped) return;
        // At 44100 frames per second a new line waits until 11025 more frames have passed. A
        // position that jumped back, as when a loop starts over, is printed at once.
        if (!m_tty && !stopped && m_lastFrame >= 0 && frame - m_lastFrame < perSecond / 4 && frame >= m_lastFrame) return;
        m_lastFrame = frame;
        const int reference = m_deck.GetBitsPerSample() == 8 ? 128 : 32768;
        const double seconds = perSecond ? static_cast<double>(frame) / perSecond : 0.0;
        // On a terminal the carriage return overwrites the previous line, and the two spaces cover
        // the end of a slightly longer one. The stop line ends with a line break and shows both
        // levels as zero.
        std::fprintf(stderr, "%s%s%s  frame %d of %d frames  L %s dB  R %s dB%s", m_tty ? "\r" : "", text.c_str(), TimeText(seconds).c_str(),
                     frame, frames, LevelText(stopped ? 0 : m_left, reference).c_str(), LevelText(stopped ? 0 : m_right, reference).c_str(),
                     m_tty && !stopped ? "  " : "\n");
        std::fflush(stderr);
    }

private:
    const CWaveDeck& m_deck;
    bool m_tty;
    int m_left = 0, m_right = 0;
    int m_lastFrame = -1;

public:
    int m_final = 0; ///< the last position reported
};

// The times stay text because turning them into frames may need the sound's rate, which is known
// only once the file is read.
struct PlayOptions {
    std::string file;
    std::string start = "0";
    std::string end;
    int loop = 1;
    int device = -1;
    std::string backend;
};

// Loads the sound, then drives the deck from a local event loop until it stops. Problems met on
// the way are only noted; they are thrown after the deck has stopped and the view is detached.
void Play(const PlayOptions& o)
{
    CWaveDeck deck;
    ReadSoundOrFail(o.file, deck);
    const int frames = deck.GetFrameCount();
    const int rate = deck.GetRate();
    const int64_t start = FramesOf(o.start, rate, false, "--start");
    const int64_t end = o.end.empty() ? frames : FramesOf(o.end, rate, false, "--end");
    // Tested before the range, since an empty sound would otherwise be reported as a bad range
    // with a usage status.
    if (frames == 0) throw CommandFailure(o.file + ": the sound is empty");
    if (end > frames || start >= end)
        throw CommandFailure(Format("%s: the range %lld … %lld frames lies outside the sound's %d frames", o.file.c_str(), static_cast<long long>(start),
                                    static_cast<long long>(end), frames),
                             kExitUsage);

    const auto system = UseBackend(deck, o.backend);
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    SetRoutingFlag(true);
    TerminalPlayView view(deck);
    deck.SetOwnerView(&view);
    deck.SetPlayDevice(o.device);

    // Count what the device has played, to end a fixed number of passes.
    const int64_t wanted = o.loop > 0 ? int64_t(o.loop) * (end - start) : -1;
    int64_t heard = 0;
    // Adds one buffer's frames for each buffer the device hands back without error. The session
    // test leaves out buffers of an earlier playback.
    loop.SetObserver([&](const DeviceEvent& e) {
        if (e.deck == &deck && e.message == kMmWomDone && e.session == deck.GetSession() && !e.header->error)
            heard += deck.GetPlayBufferFrames();
    });

    QuietMessages quiet;
    ScopedMessageSink silence(quiet);
    // From here Ctrl+C only sets a flag. While the file was being read above, it still ended the
    // tool at once.
    InterruptGuard interrupt;
    // Cleared so that an error text found after the loop belongs to this playback.
    deck.SetError("");
    // For any count but 1 the deck repeats without end and the loop below stops it; a single pass
    // ends by itself.
    deck.SetLoop(o.loop != 1);
    deck.PlayRange(deck.FrameToByte(static_cast<int>(start)), deck.FrameToByte(static_cast<int>(end)));
    // Has to be read now: after the loop the deck is stopped in any case.
    const bool started = !deck.IsStopped();
    bool stalled = false;
    while (!deck.IsStopped()) {
        // The count moves in whole buffers. With 4096 frames each and 12000 wanted, it passes 4096
        // and 8192 and stops at 12288.
        if (interrupt.Interrupted() || (wanted > 0 && o.loop > 1 && heard >= wanted)) {
            deck.Stop(true);
            break;
        }
        // No event within the waiting time counts as a stalled device, unless a signal came
        // meanwhile; then the next turn of the loop stops the deck.
        if (loop.WaitAndDispatch(kStallMs) == 0 && !interrupt.Interrupted()) {
            stalled = true;
            deck.Stop(false);
        }
    }
    // Queued events are handled while the view is still attached, so a last report can reach it
    // and update the final position.
    loop.DispatchPending();
    // The view is destroyed before the deck, which was declared earlier, so the deck must let go
    // of it first.
    deck.SetOwnerView(nullptr);
    if (!started) throw CommandFailure(o.file + ": no playback device; see `velar devices`" + (deck.GetError().empty() ? "" : " (" + deck.GetError() + ")"));
    if (stalled) throw CommandFailure(o.file + ": the playback device stopped answering");
    if (interrupt.Interrupted()) throw CommandFailure(Format("%s: interrupted at frame %d", o.file.c_str(), view.m_final), kExitInterrupted);
    // A device that failed stopped the deck: the sound was not played out.
    if (!deck.GetError().empty()) throw CommandFailure(o.file + ": " + deck.GetError());
}

const bool registeredPlayCommand = RegisterCommand([](CLI::App& app) {
    static PlayOptions o;
    auto* cmd = app.add_subcommand(kPlayCommand.name, kPlayCommand.description);
    cmd->add_option("file", o.file, "Sound file to play (.wav, .au, .snd, .aiff, .aif, .aifc, or - for standard input)")->required();
    AddTime(cmd, "--start", o.start, "Where to start")->capture_default_str();
    AddTime(cmd, "--end", o.end, "Where to stop (default: the end)");
    AddNumber(cmd, "--loop", o.loop, "Play the range N times; 0 loops until interrupted", 0, 1000000);
    AddDeviceOptions(cmd, o.device, o.backend, "Playback device: -1 the default, 0, 1, ... as velar devices lists them");
    cmd->footer("Status lines go to standard error; Ctrl+C stops (status 130).\nExamples:\n  velar play take.wav\n"
                "  velar play --start 1.5s --end 00:00:04.000 --loop 3 take.aiff");
    cmd->callback([] { Play(o); });
});

} // namespace
} // namespace velar::cli
