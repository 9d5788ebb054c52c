// An effect applied to a document: one edit with its undo step, written through the document,
// marked, and nothing at all when it is cancelled or finds nothing to change.
#include <gtest/gtest.h>

#include <cstring>

#include "document/SoundDoc.h"
#include "document/UndoManager.h"
#include "tests/docmodel/DocFixtures.h"
#include "tests/effects/EffectTestSupport.h"

namespace velar::test {
namespace {

class EffectApplyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kKeepUndoSteps.Write(1)); }
    void TearDown() override
    {
        if (doc) doc->RemoveView(&view);
    }
    /// A document of the given format with a selection; returns the sound as it started.
    std::unique_ptr<CWaveBuffer> Open(int channels, int bits, int rate, int frames, int selStart, int selEnd)
    {
        doc = std::make_unique<CSoundDoc>();
        auto original = MakeSound(channels, bits, rate, frames, [&](int c, int f) {
            return static_cast<int>(((f * 7919 + c * 311) % 2001 - 1000) * (bits == 16 ? 20 : 0.1));
        });
        doc->Sound().CopyFrom(*original);
        doc->Sound().Peaks().Build();
        doc->SetSoundModified(false);
        view.start = selStart;
        view.end = selEnd;
        doc->AddView(&view);
        return original;
    }
    bool SameBytes(const CWaveBuffer& a, const CWaveBuffer& b)
    {
        return a.GetDataSize() == b.GetDataSize() && std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetDataSize())) == 0;
    }

    SettingsHome home;
    SelectionView view;
    std::unique_ptr<CSoundDoc> doc;
};

// Each effect with settings that change every sample.
std::vector<std::pair<const char*, EffectFactory>> Effects()
{
    CModulatorParams modulator;
    modulator.oscillators[0] = {120, 5, 80};
    CPanpotParams crossfade;
    crossfade.mode = CPanpotParams::Crossfade;
    crossfade.from = -700;
    crossfade.to = 400;
    return {
        {"volume", FactoryOf(CVolumeParams{170})},
        {"panpot", FactoryOf(crossfade)},
        {"reverb", FactoryOf(CReverbParams{60, 2300, 400, 600, 5})},
        {"flanger", FactoryOf(CFlangerParams{40, 15})},
        {"modulator", FactoryOf(modulator)},
        {"dynamics", FactoryOf(CDynamicsParams{0.2f, 0.3f, 1.4f})},
        {"equalizer", FactoryOf(CEqualizerParams{{-200, 0, 150, 0, -400, 0, 90}})},
    };
}

TEST_F(EffectApplyTest, EachEffectChangesOnlyTheSelectionInOneUndoableEdit)
{
    for (const auto& [name, factory] : Effects())
        for (int channels : {1, 2})
            for (int bits : {8, 16}) {
                if (std::string(name) == "panpot" && channels == 1) continue;
                SCOPED_TRACE(testing::Message() << name << ", " << channels << " channels, " << bits << " bits");
                auto original = Open(channels, bits, 22050, 6000, 3500, 1200);
                NullProgressReporter progress;
                ASSERT_EQ(ApplyEffect(*doc, view.start, view.end, factory, progress, true), EffectOutcome::Done);
                // What the document holds is the effect's result over frames 1200 … 3500, the
                // rest as it was; a mono result is written too.
                auto expected = Applied(*original, factory, 1200, 2300);
                EXPECT_TRUE(SameBytes(doc->Sound(), *expected));
                EXPECT_FALSE(SameBytes(doc->Sound(), *original));
                EXPECT_TRUE(doc->IsModified());
                ASSERT_EQ(doc->Undo().GetRecordCount(), 1);
                EXPECT_EQ(doc->Undo().GetRecord(1)->GetLabel(), kCopySampleLabel);
                // The summary was rebuilt from the first changed frame's block on.
                const int block = 1200 / 256;
                int low = 0;
                for (int f = block * 256; f < block * 256 + 256; ++f) low = std::min(low, doc->Sound().GetSample(0, f));
                EXPECT_EQ(doc->Sound().Peaks().GetMin(0, block), low);
                ASSERT_TRUE(RunUndoCommand(doc->Undo(), doc->Sound(), true));
                EXPECT_TRUE(SameBytes(doc->Sound(), *original)) << "undo gives back the sound exactly";
            }
}

TEST(EffectRunInPlace, StoresWhatTheWriteBackStores)
{
    // The right channel silent: the equalizer leaves such a channel as it came.
    for (const auto& [name, factory] : Effects())
        for (int bits : {8, 16}) {
            SCOPED_TRACE(testing::Message() << name << ", " << bits << " bits");
            auto sound = MakeSound(2, bits, 22050, 40000, [&](int c, int f) { return c ? 0 : ((f * 7919) % 2001 - 1000) * (bits == 16 ? 25 : 0.1); });
            auto expected = Applied(*sound, factory, 700, 35000);
            std::string why;
            auto processor = factory(EffectFormatOf(*sound, 35000), why);
            NullProgressReporter progress;
            ASSERT_EQ(RunEffectInPlace(*sound, 700, 35000, *processor, progress, true), EffectOutcome::Done);
            EXPECT_EQ(0, std::memcmp(sound->GetData(), expected->GetData(), static_cast<size_t>(sound->GetDataSize())));
        }
}

TEST_F(EffectApplyTest, CancelledEmptyOrRefusedRunsLeaveNoTrace)
{
    MessageRecorder messages;
    auto original = Open(2, 16, 8000, 40000, 0, 0);
    // A cancel at the first check: the reverberation stops and nothing is written.
    CancelAfter cancel(0);
    EXPECT_EQ(ApplyEffect(*doc, view.start, view.end, FactoryOf(CReverbParams{100, 3000, 500, 500, 6}), cancel, true),
              EffectOutcome::Cancelled);
    EXPECT_TRUE(SameBytes(doc->Sound(), *original));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    EXPECT_TRUE(messages.messages.empty());
    // Effects that cannot be cancelled finish anyway.
    CancelAfter early(0);
    EXPECT_EQ(ApplyEffect(*doc, view.start, view.end, FactoryOf(CVolumeParams{50}), early, false), EffectOutcome::Done);
    EXPECT_FALSE(SameBytes(doc->Sound(), *original));

    // A sound without frames: nothing to do, and the user is told.
    Open(1, 16, 8000, 0, 0, 0);
    NullProgressReporter progress;
    EXPECT_EQ(ApplyEffect(*doc, view.start, view.end, FactoryOf(CVolumeParams{50}), progress, true), EffectOutcome::Empty);
    EXPECT_EQ(messages.messages, std::vector<std::string>{kNoFramesText});
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
    EXPECT_FALSE(doc->IsModified());

    // A rate whose delay lines would be huge is refused with the reason.
    messages.messages.clear();
    original = Open(1, 16, 2000000, 100, 0, 0);
    EXPECT_NE(ApplyEffect(*doc, view.start, view.end, FactoryOf(CReverbParams{}), progress, true), EffectOutcome::Done);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("Reverberation works on sounds of up to 768000 Hz"), std::string::npos);
    EXPECT_TRUE(SameBytes(doc->Sound(), *original));
    EXPECT_EQ(doc->Undo().GetRecordCount(), 0);
}

// A refusal costs no undo step either, even of a full store, whose oldest step an edit that
// goes ahead lets go (found by the editing soak).
TEST_F(EffectApplyTest, ARefusedRunKeepsEveryStepOfAFullUndoStore)
{
    MessageRecorder messages;
    NullProgressReporter progress;
    Open(1, 16, 2000000, 1000, 0, 0);
    for (int i = 0; i < CUndoManager::kDocumentDepth; ++i)
        ASSERT_EQ(ApplyEffect(*doc, view.start, view.end, FactoryOf(CVolumeParams{90}), progress, false), EffectOutcome::Done);
    ASSERT_EQ(doc->Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
    const CUndoCommand* oldest = doc->Undo().GetRecord(1);
    // Reverberation refuses the rate.
    EXPECT_EQ(ApplyEffect(*doc, view.start, view.end, FactoryOf(CReverbParams{}), progress, false), EffectOutcome::NoMemory);
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(doc->Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
    // A run cancelled at its first check neither.
    CancelAfter cancel(0);
    EXPECT_EQ(ApplyEffect(*doc, view.start, view.end, FactoryOf(CVolumeParams{90}), cancel, true), EffectOutcome::Cancelled);
    EXPECT_EQ(doc->Undo().GetRecordCount(), CUndoManager::kDocumentDepth);
    EXPECT_EQ(doc->Undo().GetRecord(1), oldest);
}

// The range is the one the command passes, the selection of its view, whatever another view
// of the sound selects.
TEST_F(EffectApplyTest, TheRangeIsTheSelectionTheCommandPasses)
{
    auto original = Open(1, 16, 8000, 4000, 0, 0);
    SelectionView second;
    second.start = 1000;
    second.end = 3000;
    doc->AddView(&second);
    NullProgressReporter progress;
    ASSERT_EQ(ApplyEffect(*doc, second.start, second.end, FactoryOf(CVolumeParams{0}), progress, false), EffectOutcome::Done);
    doc->RemoveView(&second);
    EXPECT_TRUE(SameBytes(doc->Sound(), *Applied(*original, FactoryOf(CVolumeParams{0}), 1000, 2000)));
    EXPECT_EQ(doc->Sound().GetSample(0, 999), original->GetSample(0, 999)) << "the first view selects nothing: no more than that";
}

TEST(EffectTable, DefaultsLieInTheirRangesAndMakeProcessors)
{
    for (const EffectInfo& e : EffectTable()) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(&Effect(e.kind), &e);
        EXPECT_EQ(FindEffect(e.name), &e);
        std::vector<double> values;
        for (const EffectSetting& s : e.settings) {
            EXPECT_LE(s.low, s.value);
            EXPECT_LE(s.value, s.high);
            values.push_back(s.value);
        }
        std::string why;
        EXPECT_TRUE(e.factory(values)(EffectFormat{44100, 16, 2, 100}, why)) << why;
    }
    EXPECT_EQ(FindEffect("chorus"), nullptr);
}

} // namespace
} // namespace velar::test
