#pragma once
// One soak run: a document driven through steps, the model beside it, and a check after every
// step. A step is a kind and four numbers, read relative to the document as it stands (a
// frame is a number modulo the length), so any sub-list of steps is a valid run too: that is
// what lets a failure shrink to the few steps that cause it.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/ClipPaste.h"
#include "document/ClipWave.h"
#include "document/DocumentView.h"
#include "document/SoundDoc.h"
#include "tests/soak/SoundModel.h"
#include "tests/support/MemoryClipboard.h"

namespace velar::soak {

struct Step {
    int kind = 0;
    uint32_t a = 0, b = 0, c = 0, d = 0;
};

class Session;

/// One kind of step: its name in step lists, how often a random run picks it, and what it does
/// to the document and the model alike.
struct StepKind {
    const char* name;
    int weight;
    void (*run)(Session& session, const Step& step);
};

/// Every kind the soak knows; an editing feature that lands adds its line here.
const std::vector<StepKind>& StepKinds();

/// Steps of their own files.
void ApplyAnEffect(Session& session, const Step& step);

/// "name:a,b,c,d" and back; false for text that names no kind.
std::string StepText(const Step& step);
bool ParseStep(const std::string& text, Step& step);

/// The answers a paste asks for: OK to a format that differs, and a channel mode.
struct SoakQuestions final : IPasteQuestions {
    int mode = 2;
    bool ConfirmFormat() override { return true; }
    bool ChooseChannelMode(int, int& chosen) override
    {
        chosen = mode;
        return true;
    }
};

/// The view of the run: the selection its commands pass on.
struct SoakView final : IDocumentView {
    int start = 0, end = 0;
    void InvalidateView() override {}
    void MaximizeFrame() override {}
};

class Session {
public:
    /// folder: where the run saves its files (the settings folder must already be private).
    explicit Session(std::string folder);
    ~Session();

    /// Runs the steps, checking after each; "" when all agreed, else the step and what differed.
    std::string Run(const std::vector<Step>& steps);

    // --- for the steps ----------------------------------------------------------------------
    CSoundDoc& Doc() { return *m_doc; }
    Model& State() { return m_model; }
    SoakView& View() { return m_view; }
    const std::string& Folder() const { return m_folder; }
    /// A fresh document in place of the current one (a file opened, a new sound).
    void ReplaceDocument(std::unique_ptr<CSoundDoc> doc);
    /// Sets the view's selection from two numbers (equal ends select the whole sound).
    void Select(uint32_t a, uint32_t b);
    /// A failure the step itself saw (a save that failed, a file that did not open).
    void Fail(const std::string& what) { m_failure = what; }
    /// The clipboard store of the run (the editor's is process-wide) and the paste's answers.
    ClipWave& Store() { return m_store; }
    SoakQuestions& Questions() { return m_questions; }

private:
    std::string m_folder;
    test::MemoryClipboard m_clipboard;
    ClipWave m_store;
    SoakQuestions m_questions;
    std::unique_ptr<CSoundDoc> m_doc;
    SoakView m_view;
    Model m_model;
    std::string m_failure;
};

/// Steps drawn from a seed: the same seed gives the same list.
std::vector<Step> RandomSteps(uint64_t seed, int count);

/// The shortest sub-list found that still fails (fails is called on candidate lists).
std::vector<Step> Shrink(std::vector<Step> steps, const std::function<bool(const std::vector<Step>&)>& fails);

} // namespace velar::soak
