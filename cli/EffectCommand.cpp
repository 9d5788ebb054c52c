// velar effect NAME IN OUT: one of the editor's seven effects over a sound file (all of it, or
// --start/--frames), with the settings its dialog offers.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "cli/Command.h"
#include "cli/DeckSession.h"
#include "cli/TerminalProgress.h"
#include "effects/EffectTable.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

struct EffectOptions {
    std::string in, out;
    std::vector<double> values;
    std::optional<int> start;
    std::optional<int> frames;
};

// The bar on the terminal; Ctrl+C as the Cancel button.
class InterruptibleProgress final : public IProgressReporter {
public:
    InterruptibleProgress(const char* title, const InterruptGuard& guard) : m_guard(guard) { m_bar.Show(title, 100, 0, 100, false); }
    void SetPercent(int percent) override { m_bar.SetPercent(percent); }
    bool CheckCancel() override { return m_guard.Interrupted(); }
    void Remove() { m_bar.Remove(); }

private:
    TerminalProgress m_bar;
    const InterruptGuard& m_guard;
};

class CollectedMessages final : public IMessageSink {
public:
    void ShowMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

void ReadSound(const std::string& path, CWaveBuffer& sound)
{
    if (SoundFileTypeOf(path) == SoundFileType::Unknown)
        throw CommandFailure(path + ": not a sound file name; the name must end in .wav, .au, .snd, .aiff or .aif");
    CollectedMessages messages;
    ScopedMessageSink collect(messages);
    if (!ReadSoundFile(path, sound)) {
        const std::string reason = !sound.GetError().empty() ? sound.GetError() : !messages.texts.empty() ? messages.texts.back() : "cannot be read";
        throw CommandFailure(path + ": " + reason);
    }
}

void Apply(const EffectInfo& effect, const EffectOptions& o)
{
    if (SoundFileTypeOf(o.out) == SoundFileType::Unknown)
        throw CommandFailure(o.out + ": not a sound file name; the name must end in .wav, .au, .snd, .aiff or .aif");
    // From the start, so that Ctrl+C at any point ends without writing.
    const InterruptGuard guard;
    CWaveBuffer sound;
    ReadSound(o.in, sound);
    if (effect.stereoOnly && sound.GetChannels() != 2) throw CommandFailure(o.in + ": " + kPanpotMonoText);

    const int total = sound.GetFrameCount();
    const int start = o.start.value_or(0);
    const int64_t frames = o.frames ? *o.frames : total - int64_t(start);
    if (start > total || start + frames > total)
        throw CommandFailure(Format("--start/--frames reach past the end of %s (%d frames)", o.in.c_str(), total));
    if (frames <= 0) throw CommandFailure(o.in + ": " + kNoFramesText);

    // The dialog's resolution: a value between two steps goes to the nearer one.
    std::vector<double> values = o.values;
    for (size_t i = 0; i < values.size(); ++i)
        if (const double step = effect.settings[i].step; step > 0) values[i] = std::round(values[i] / step) * step;
    std::string why;
    std::unique_ptr<CEffectProcessor> processor = effect.factory(values)(EffectFormatOf(sound, static_cast<int>(frames)), why);
    if (!processor) throw CommandFailure(o.in + ": " + why);
    InterruptibleProgress progress(effect.title, guard);
    const EffectOutcome outcome = RunEffectInPlace(sound, start, static_cast<int>(frames), *processor, progress, effect.cancellable);
    progress.Remove();
    // An effect that cannot stop half-way still ends without writing when it was interrupted.
    if (outcome == EffectOutcome::Cancelled || guard.Interrupted())
        throw CommandFailure("interrupted; " + o.out + " was not written", 130);
    if (outcome == EffectOutcome::NoMemory) throw CommandFailure(o.in + ": not enough memory for the effect");

    CollectedMessages messages;
    ScopedMessageSink collect(messages);
    if (!WriteSoundFile(o.out, sound, true))
        throw CommandFailure(o.out + ": " + (!sound.GetError().empty() ? sound.GetError() : !messages.texts.empty() ? messages.texts.back() : "cannot be written"));
}

std::string Number(double v) { return Format("%g", v); }

// A number within the setting's range, or a message that says which range.
CLI::Validator InRange(double low, double high)
{
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            double v = 0;
            if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v)) return "\"" + text + "\" is not a number";
            if (v < low || v > high) return text + " is outside the range " + Number(low) + " … " + Number(high);
            return {};
        },
        Number(low) + " … " + Number(high));
}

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
    option = cmd->add_option(std::string("--") + s.name, value, help)->check(InRange(s.low, s.high));
    option->default_str(Number(s.value));
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto* effect = app.add_subcommand("effect", "Apply one of the seven effects to a sound file (velar effect NAME --help lists its settings)");
    effect->require_subcommand(0, 1);
    static std::vector<EffectOptions> options(EffectTable().size());
    for (size_t i = 0; i < EffectTable().size(); ++i) {
        const EffectInfo& info = EffectTable()[i];
        EffectOptions& o = options[i];
        auto* cmd = effect->add_subcommand(info.name, info.summary);
        cmd->add_option("input", o.in, "Sound file to read (.wav, .au, .snd, .aiff, .aif)")->required();
        cmd->add_option("output", o.out, "Sound file to write, in the format its name ends in")->required();
        o.values.resize(info.settings.size());
        for (size_t s = 0; s < info.settings.size(); ++s) AddSetting(cmd, info.settings[s], o.values[s]);
        cmd->add_option("--start", o.start, "First frame of the range (default 0)")->check(CLI::NonNegativeNumber);
        cmd->add_option("--frames", o.frames, "Frames in the range (default: to the end)")->check(CLI::PositiveNumber);
        cmd->callback([&info, &o] { Apply(info, o); });
    }
    // Only now, so that the effects themselves refuse what they do not know.
    effect->allow_extras();
    effect->callback([effect] {
        if (!effect->get_subcommands().empty()) return;
        std::string names;
        for (const EffectInfo& e : EffectTable()) names += (names.empty() ? "" : ", ") + std::string(e.name);
        const auto extras = effect->remaining();
        if (extras.empty()) throw CommandFailure("name one of the effects: " + names, 2);
        throw CommandFailure("unknown effect \"" + extras.front() + "\"; the effects are " + names, 2);
    });
});

} // namespace
} // namespace velar::cli
