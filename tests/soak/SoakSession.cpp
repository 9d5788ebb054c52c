/*
 * Drives a real document and the model through one list of steps and names the first step after
 * which they differ. Session owns the document and registers its view with it; Run looks each step
 * up in the StepKinds table, lets it change both sides, then compares them. RandomSteps and
 * ParseStep produce such lists, StepText prints them back, and Shrink cuts a failing one down
 * through a caller's test.
 */
#include "tests/soak/SoakSession.h"

#include <algorithm>
#include <sstream>

#include "base/TextFormat.h"

namespace velar::soak {

Session::Session(std::string folder) : m_folder(std::move(folder))
{
    // A new empty sound of the model's first format, so that any list of steps is a run.
    auto doc = std::make_unique<CSoundDoc>();
    const NewSoundFormat format{m_model.sound.channels, m_model.sound.bits, m_model.sound.rate};
    // A failure here is kept until Run reads it after the first step; the document is installed
    // regardless, so m_doc is never null.
    if (!doc->OnNewDocument(&format)) m_failure = "a new document could not be made";
    ReplaceDocument(std::move(doc));
}

Session::~Session()
{
    // m_view is declared after m_doc and so destroyed before it; the document must let go of it
    // first.
    if (m_doc) m_doc->RemoveView(&m_view);
}

void Session::ReplaceDocument(std::unique_ptr<CSoundDoc> doc)
{
    // Null only on the constructor's call.
    if (m_doc) {
        m_doc->RemoveView(&m_view);
        m_doc->OnCloseDocument();
    }
    m_doc = std::move(doc);
    // What the soak's files and steps rely on, whatever Options.ini says.
    m_doc->Switches().keepUndoSteps = 1;
    m_doc->Switches().saveMarkers = 1;
    m_doc->Switches().openAndPlay = 0;
    m_doc->AddView(&m_view);
    // The old selection could lie beyond the end of the new sound.
    m_view.start = m_view.end = 0;
}

void Session::Select(uint32_t a, uint32_t b)
{
    // One more than the length, so the end itself can be picked and an empty sound never divides
    // by zero. With 10 frames, 25 and 7 become 3 and 7.
    const uint32_t span = static_cast<uint32_t>(m_model.sound.Frames()) + 1;
    const int x = static_cast<int>(a % span), y = static_cast<int>(b % span);
    m_view.start = std::min(x, y);
    m_view.end = std::max(x, y);
}

std::string Session::Run(const std::vector<Step>& steps)
{
    const auto& kinds = StepKinds();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        kinds[static_cast<size_t>(step.kind)].run(*this, step);
        // A failure the step reported itself comes first and skips the comparison.
        std::string what = m_failure;
        if (what.empty()) what = Disagreement(m_model, *m_doc);
        if (!what.empty()) return Format("step %zu (%s): ", i + 1, StepText(step).c_str()) + what;
    }
    return {};
}

std::string StepText(const Step& step)
{
    return Format("%s:%u,%u,%u,%u", StepKinds()[static_cast<size_t>(step.kind)].name, step.a, step.b, step.c, step.d);
}

bool ParseStep(const std::string& text, Step& step)
{
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    const auto& kinds = StepKinds();
    const auto it = std::find_if(kinds.begin(), kinds.end(), [&](const StepKind& k) { return name == k.name; });
    if (it == kinds.end()) return false;
    step = Step{static_cast<int>(it - kinds.begin())};
    // A bare name such as "undo" is a step with four zeros; "cut:5,9" likewise leaves c and d at
    // 0.
    if (colon == std::string::npos) return true;
    std::istringstream numbers(text.substr(colon + 1));
    char comma = 0;
    numbers >> step.a >> comma >> step.b >> comma >> step.c >> comma >> step.d;
    return true;
}

std::vector<Step> RandomSteps(uint64_t seed, int count)
{
    std::mt19937_64 rng(seed);
    const auto& kinds = StepKinds();
    std::vector<int> weights;
    for (const StepKind& k : kinds) weights.push_back(k.weight);
    // A kind's chance is its weight over the sum, so changing a weight or the table's order
    // changes what a seed yields.
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::vector<Step> steps;
    // Every run starts from a sound of its own.
    steps.push_back(Step{0, static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()),
                         static_cast<uint32_t>(rng())});
    while (static_cast<int>(steps.size()) < count) {
        Step s{pick(rng)};
        s.a = static_cast<uint32_t>(rng());
        s.b = static_cast<uint32_t>(rng());
        s.c = static_cast<uint32_t>(rng());
        s.d = static_cast<uint32_t>(rng());
        steps.push_back(s);
    }
    return steps;
}

std::vector<Step> Shrink(std::vector<Step> steps, const std::function<bool(const std::vector<Step>&)>& fails)
{
    // Delta debugging: drop ever smaller chunks while the rest still fails.
    size_t chunks = 2;
    while (steps.size() >= 2) {
        // Rounded up, so the chunks cover the whole list: 5 steps in 2 chunks give 3 and 2.
        const size_t size = (steps.size() + chunks - 1) / chunks;
        bool dropped = false;
        for (size_t start = 0; start < steps.size(); start += size) {
            std::vector<Step> rest(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(start));
            rest.insert(rest.end(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, steps.size())), steps.end());
            if (!rest.empty() && fails(rest)) {
                steps = std::move(rest);
                // One chunk fewer keeps the chunk size: 8 steps in 4 chunks become 6 in 3.
                chunks = std::max<size_t>(chunks - 1, 2);
                dropped = true;
                break;
            }
        }
        if (dropped) continue;
        // No single step can be dropped any more.
        if (size == 1) break;
        chunks = std::min(chunks * 2, steps.size());
    }
    return steps;
}

} // namespace velar::soak
