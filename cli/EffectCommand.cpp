// velar effect NAME IN OUT: one of the editor's seven effects over a sound file (all of it, or
// --start/--frames), with the settings its dialog offers.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "base/TextFormat.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Interrupts.h"
#include "cli/SoundFiles.h"
#include "cli/TerminalProgress.h"
#include "effects/EffectTable.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

// What one effect's subcommand was given. The start and length stay text because turning a time
// into frames needs the sound's rate, which is known only once the file has been read.
struct EffectOptions {
    std::string in, out;
    std::vector<double> values;
    std::string start;
    std::string frames;
    OutputOptions output;
};

// The bar on the terminal; Ctrl+C as the Cancel button.
class InterruptibleProgress final : public IProgressReporter {
public:
    // Keeps a reference to the guard, so the guard must outlive this object; in Apply it is
    // declared earlier and is therefore destroyed later.
    InterruptibleProgress(const char* title, const InterruptGuard& guard) : m_guard(guard) { m_bar.Show(title, 100, 0, 100, false); }
    void SetPercent(int percent) override { m_bar.SetPercent(percent); }
    bool CheckCancel() override { return m_guard.Interrupted(); }
    void Remove() { m_bar.Remove(); }

private:
    TerminalProgress m_bar;
    const InterruptGuard& m_guard;
};

// Checks the names, reads the whole sound into memory, runs the effect there and writes the result
// last. Each failure on the way throws, so the write at the end is reached only after a complete
// run.
void Apply(const EffectInfo& effect, const EffectOptions& o)
{
    RequireKnownType(o.in);
    CheckOutput(o.out, {o.in}, o.output);
    // From the start, so that Ctrl+C at any point ends without writing.
    const InterruptGuard guard;
    CWaveBuffer sound;
    ReadSoundOrFail(o.in, sound);
    if (effect.stereoOnly && sound.GetChannels() != 2) throw CommandFailure(o.in + ": " + kPanpotMonoText);

    // Both limits are needed. With 1000 frames, --start 1200 alone makes the length -200, which
    // the start test catches; --start 1000 alone makes it 0, which passes the first test and is
    // refused by the one for an empty range.
    const int total = sound.GetFrameCount();
    const int64_t start = o.start.empty() ? 0 : FramesOf(o.start, sound.GetRate(), false, "--start");
    const int64_t frames = o.frames.empty() ? total - start : FramesOf(o.frames, sound.GetRate(), false, "--frames");
    if (start > total || start + frames > total)
        throw CommandFailure(Format("--start/--frames reach past the end of %s (%d frames)", o.in.c_str(), total));
    if (frames <= 0) throw CommandFailure(o.in + ": " + kNoFramesText);

    // The values stand on the dialog's steps (the options refuse others); the steps are
    // taken whole, without what a decimal fraction leaves over in binary.
    std::vector<double> values = o.values;
    // With a step of 0.1, 0.26 becomes 2.6 steps, rounds to 3 and ends as 0.3. A step of 0 leaves
    // the value as typed.
    for (size_t i = 0; i < values.size(); ++i)
        if (const double step = effect.settings[i].step; step > 0) values[i] = std::round(values[i] / step) * step;
    std::string why;
    // Two calls in one: the factory takes the settings and returns a function, which takes the
    // sound's format and the range length. A null result is a refusal, with its reason in why.
    std::unique_ptr<CEffectProcessor> processor = effect.factory(values)(EffectFormatOf(sound, static_cast<int>(frames)), why);
    if (!processor) throw CommandFailure(o.in + ": " + why);
    InterruptibleProgress progress(effect.title, guard);
    const EffectOutcome outcome = RunEffectInPlace(sound, static_cast<int>(start), static_cast<int>(frames), *processor, progress, effect.cancellable);
    // The bar goes before any of the messages below is thrown, so that the two do not mix on the
    // terminal.
    progress.Remove();
    // An effect that cannot stop half-way still ends without writing when it was interrupted.
    if (outcome == EffectOutcome::Cancelled || guard.Interrupted())
        throw CommandFailure(o.out + ": interrupted; not written", kExitInterrupted);
    if (outcome == EffectOutcome::NoMemory) throw CommandFailure(o.in + ": not enough memory for the effect");

    WriteSoundOrFail(o.out, sound, o.output);
}

std::string Number(double v) { return Format("%g", v); }

void AddSetting(CLI::App* cmd, const EffectSetting& s, double& value)
{
    value = s.value;
    std::string help = s.help;
    CLI::Option* option = nullptr;
    if (!s.choices.empty()) {
        std::map<std::string, double> words;
        for (size_t i = 0; i < s.choices.size(); ++i) words[s.choices[i]] = static_cast<double>(i);
        option = cmd->add_option(std::string("--") + s.name, value, help)->transform(CLI::CheckedTransformer(words, CLI::ignore_case));
        option->default_str(s.choices[static_cast<size_t>(s.value)]);
        return;
    }
    if (s.step == 1) help += ", a whole number";
    else if (s.step > 0) help += Format(", in steps of %g", s.step);
    option = AddNumber(cmd, std::string("--") + s.name, value, help, s.low, s.high, s.step);
    option->default_str(Number(s.value));
}

const bool registeredEffectCommand = RegisterCommand([](CLI::App& app) {
    auto* effect = app.add_subcommand("effect", "Apply one of the seven effects to a sound file (velar effect NAME --help lists its settings)");
    effect->require_subcommand(0, 1);
    // An unknown effect's name stays here, for the message below, instead of going up.
    effect->fallthrough(false);
    static std::vector<EffectOptions> options(EffectTable().size());
    for (size_t i = 0; i < EffectTable().size(); ++i) {
        const EffectInfo& info = EffectTable()[i];
        EffectOptions& o = options[i];
        auto* cmd = effect->add_subcommand(info.name, info.summary);
        cmd->add_option("input", o.in, "Sound file to read (.wav, .au, .snd, .aiff, .aif, .aifc, or -)")->required();
        cmd->add_option("output", o.out, "Sound file to write, in the format its name ends in (or - for WAV)")->required();
        o.values.resize(info.settings.size());
        for (size_t s = 0; s < info.settings.size(); ++s) AddSetting(cmd, info.settings[s], o.values[s]);
        AddTime(cmd, "--start", o.start, "Start of the range (default: the start)");
        AddTime(cmd, "--frames", o.frames, "Length of the range (default: to the end)");
        AddOutputOptions(cmd, o.output);
        cmd->footer(std::string("Examples:\n  velar effect ") + info.name + " take.wav take-" + info.name + ".wav\n  velar effect " + info.name +
                    " --start 1.5s --frames 00:00:02 take.aiff part.aiff");
        cmd->callback([&info, &o] { Apply(info, o); });
    }
    // Only now, so that the effects themselves refuse what they do not know.
    effect->allow_extras();
    effect->callback([effect] {
        if (!effect->get_subcommands().empty()) return;
        std::string names;
        for (const EffectInfo& e : EffectTable()) names += (names.empty() ? "" : ", ") + std::string(e.name);
        const auto extras = effect->remaining();
        if (extras.empty()) throw CommandFailure("name one of the effects: " + names, kExitUsage);
        throw CommandFailure("unknown effect \"" + extras.front() + "\"; the effects are " + names, kExitUsage);
    });
});

} // namespace
} // namespace velar::cli
