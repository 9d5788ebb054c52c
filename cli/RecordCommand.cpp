// velar record OUT: records from the sound device into a WAV file through the editor's deck.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "audio/DeviceEventLoop.h"
#include "audio/WaveDeck.h"
#include "base/TextFormat.h"
#include "cli/Command.h"
#include "cli/DeckCommands.h"
#include "base/MessageSink.h"
#include "cli/Arguments.h"
#include "cli/DeckSession.h"
#include "cli/SoundFiles.h"
#include "wave/OwnerView.h"

namespace velar::cli {
namespace {

/// Shows the recorder's status line and levels: kept up to date on a terminal, a line
/// every quarter second of sound otherwise.
class TerminalRecordView final : public IOwnerView {
public:
    explicit TerminalRecordView(const CWaveDeck& deck) : m_deck(deck), m_tty(isatty(STDERR_FILENO) != 0) {}

    void SetLeftLevel(int peak) override { m_left = peak; }
    void SetRightLevel(int peak) override { m_right = peak; }
    // The deck words the line; this adds the levels stored last. Off a terminal, at 8000 frames
    // per second, a line appears only after 2000 more recorded frames, while a terminal redraws it
    // on each report.
    void ShowStatusText(const std::string& text) override
    {
        const int frames = m_deck.GetRecordedFrames();
        if (!ShowProgress()) return;
        if (!m_tty && m_lastFrames >= 0 && frames - m_lastFrames < m_deck.GetRate() / 4) return;
        m_lastFrames = frames;
        const int reference = m_deck.GetBitsPerSample() == 8 ? 128 : 32768;
        std::fprintf(stderr, "%s%s  L %s dB  R %s dB%s", m_tty ? "\r" : "", text.c_str(), LevelText(m_left, reference).c_str(),
                     LevelText(m_right, reference).c_str(), m_tty ? "  " : "\n");
        std::fflush(stderr);
    }
    // The terminal line is left open for overwriting, so it is closed once at the end, and only if
    // one was printed. Elsewhere each line already has its break.
    void Finish()
    {
        if (m_tty && m_lastFrames >= 0) std::fprintf(stderr, "\n");
    }

private:
    const CWaveDeck& m_deck;
    bool m_tty;
    int m_left = 0, m_right = 0;
    int m_lastFrames = -1;
};

// Unlike playback, the rate is chosen here, so the length can be turned into frames before a deck
// exists.
struct RecordOptions {
    std::string out;
    std::string length;
    int rate = 44100;
    int channels = 2;
    int bits = 16;
    int device = -1;
    std::string backend;
    OutputOptions output;
};

// Records into the deck's memory and writes the file only afterwards. A device failure or Ctrl+C
// therefore does not skip the save: the frames are trimmed and written first, and the exception
// that sets the status comes last.
void Record(const RecordOptions& o)
{
    // Done before the device is opened, so that an unusable output name does not cost a finished
    // recording. The list of inputs is empty because there is no file to protect from being
    // overwritten by its own result.
    CheckOutput(o.out, {}, o.output);
    const int64_t wanted = FramesOf(o.length, o.rate, true, "--seconds");
    // At 44100 frames per second the limit is 1587600000 frames. At 192000 it is 6912000000, more
    // than an int holds, hence the 64-bit product.
    if (wanted < 1 || wanted > int64_t{36000} * o.rate) throw CommandFailure("--seconds: '" + o.length + "' is outside 1 frame … 10 hours", kExitUsage);
    CWaveDeck deck;
    if (!deck.Create(o.channels, o.bits, o.rate, 0)) throw CommandFailure("not enough memory");
    const auto system = UseBackend(deck, o.backend);
    CDeviceEventLoop loop;
    ScopedDeviceEventTarget target(loop);
    TerminalRecordView view(deck);
    deck.SetOwnerView(&view);
    deck.SetRecordDevice(o.device);

    QuietMessages quiet;
    // Held in an optional so the muting can end before the save, while the deck and the interrupt
    // guard live on.
    std::optional<ScopedMessageSink> silence(std::in_place, quiet);
    InterruptGuard interrupt;
    deck.SetError("");
    if (!deck.StartRecording())
        throw CommandFailure(o.out + ": no recording device; see `velar devices`" + (deck.GetError().empty() ? "" : " (" + deck.GetError() + ")"));
    bool stalled = false;
    // Ends when the deck stops by itself, enough frames are in, or a signal came. Frames are
    // checked only between dispatches, so more than wanted may have arrived; the surplus is cut
    // off below.
    while (deck.IsRecording() && deck.GetRecordedFrames() < wanted && !interrupt.Interrupted()) {
        if (loop.WaitAndDispatch(kStallMs) == 0) {
            stalled = true;
            break;
        }
    }
    deck.StopRecording();
    // Closes the open status line first, so that the summary or an error starts on a line of its
    // own.
    view.Finish();
    deck.SetOwnerView(nullptr);
    silence.reset();
    // A device that failed or fell silent stopped the recording; what came before it is kept.
    const std::string failure = stalled ? "the recording device stopped answering" : deck.GetError();
    // What came in after the last wanted frame belongs to no second asked for.
    if (deck.GetFrameCount() > wanted) deck.SetFrameCount(static_cast<int>(wanted));
    // Duration and peaks are worked out after the trimming, so they describe the frames that are
    // kept; the summary prints this duration.
    deck.UpdateDuration();
    deck.Peaks().Build();
    // What was recorded before Ctrl+C is kept; the status still says it was cut short.
    const bool interrupted = interrupt.Interrupted();
    // The guard is still alive, so another Ctrl+C does not break off the save. The interrupted
    // flag was read before it and does not change the status any more.
    WriteSoundOrFail(o.out, deck, o.output);
    // Goes to standard error because standard output may be carrying the WAV itself.
    std::fprintf(stderr, "Recorded %d frames (%s) into %s\n", deck.GetFrameCount(), TimeText(deck.GetDuration()).c_str(), o.out.c_str());
    // The failure text was copied before the save, since WriteSoundOrFail clears the deck's error.
    // It is tested before the interruption, so a device failure decides the message when both
    // happened.
    if (!failure.empty()) throw CommandFailure(o.out + ": " + failure + " The frames recorded until then were saved.");
    if (interrupted) throw CommandFailure(o.out + ": interrupted; the frames recorded until then were saved", kExitInterrupted);
}

const bool registeredRecordCommand = RegisterCommand([](CLI::App& app) {
    static RecordOptions o;
    auto* cmd = app.add_subcommand(kRecordCommand.name, kRecordCommand.description);
    cmd->add_option("output", o.out, "Sound file to write (.wav, .au, .snd, .aiff, .aif, .aifc, or - for WAV on standard output)")->required();
    AddTime(cmd, "--seconds", o.length, "Length to record", true)->required();
    AddNumber(cmd, "-r,--rate", o.rate, "Frames per second", 1000, 192000);
    AddNumber(cmd, "-c,--channels", o.channels, "1 or 2", 1, 2);
    // The range alone would let 12 through; the membership check leaves just 8 and 16.
    AddNumber(cmd, "-b,--bits", o.bits, "8 or 16", 8, 16)->check(CLI::IsMember({8, 16}));
    AddDeviceOptions(cmd, o.device, o.backend, "Recording device: -1 the default, 0, 1, ... as velar devices lists them");
    AddOutputOptions(cmd, o.output);
    cmd->footer("Status lines go to standard error; Ctrl+C stops and saves what was recorded (status 130).\nExamples:\n"
                "  velar record --seconds 10 take.wav\n  velar record --seconds 00:01:30 -r 48000 -c 1 voice.aiff");
    cmd->callback([] { Record(o); });
});

} // namespace
} // namespace velar::cli
