// One of the effects at settings drawn from its dialog's ranges, applied as the editor applies
// it. The model takes the effect's own result for the selection (the effects' formulas are
// tested on their own): what the soak holds it to is where and how the result lands, as one
// undo step over the selection alone, markers kept, and nothing at all when it cannot run.
#include <algorithm>
#include <cmath>

#include "base/MessageSink.h"
#include "base/ProgressReporter.h"
#include "effects/EffectTable.h"
#include "tests/soak/SoakSession.h"

namespace velar::soak {
namespace {

// The one message an effect that cannot run shows.
struct Said final : IMessageSink {
    void ShowMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

} // namespace

void ApplyAnEffect(Session& session, const Step& step)
{
    session.Select(step.a, step.b);
    const std::vector<EffectInfo>& table = EffectTable();
    const EffectInfo& info = table[step.c % table.size()];
    std::vector<double> values;
    uint32_t x = step.d;
    for (const EffectSetting& s : info.settings) {
        x = x * 1664525u + 1013904223u;
        double v = s.low + (s.high - s.low) * static_cast<double>(x >> 8 & 0x3ff) / 1023.0;
        if (s.step > 0) v = s.low + std::round((v - s.low) / s.step) * s.step;
        values.push_back(std::clamp(v, s.low, s.high));
    }
    const EffectFactory factory = info.factory(values);

    Model& model = session.State();
    ModelSound& m = model.sound;
    const SoakView& view = session.View();
    const int start = view.start == view.end ? 0 : view.start;
    const int end = view.start == view.end ? m.Frames() : view.end;
    std::vector<float> expected;
    bool runs = false;
    std::string why = kNoFramesText;
    if (end > start) {
        why.clear();
        NullProgressReporter none;
        const std::unique_ptr<CEffectProcessor> processor = factory(EffectFormatOf(session.Doc().Sound(), end - start), why);
        runs = processor && RunEffect(session.Doc().Sound(), start, end - start, *processor, none, false, expected) == EffectOutcome::Done;
    }
    Said said;
    EffectOutcome outcome;
    {
        ScopedMessageSink sink(said);
        NullProgressReporter progress;
        outcome = ApplyEffect(session.Doc(), view.start, view.end, factory, progress, false);
    }
    if ((outcome == EffectOutcome::Done) != runs)
        return session.Fail(std::string(info.name) + (runs ? " did not run where it can" : " ran where it cannot"));
    if (said.texts != (runs ? std::vector<std::string>{} : std::vector<std::string>{why}))
        return session.Fail(std::string(info.name) + " said " + (said.texts.empty() ? "nothing" : "\"" + said.texts[0] + "\"") +
                            (runs ? "" : ", not \"" + why + "\""));
    if (!runs) return;
    model.undo.Record(model.State());
    for (size_t i = 0; i < expected.size(); ++i)
        m.values[static_cast<size_t>(start) * m.channels + i] = Model::Stored(expected[i], m.Lowest(), m.Highest());
    model.modified = true;
}

} // namespace velar::soak
