// The live preview on the virtual device: what the device is given is what applying writes,
// pass after pass; a new setting is heard from the next refill on; the sound never changes.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/EffectPreview.h"
#include "tests/audio/DeckFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/effects/EffectTestSupport.h"

namespace velar::test {
namespace {

class EffectPreviewTest : public DeckTest {
protected:
    static constexpr int kFrames = 3000, kStart = 500, kEnd = 2100;

    void Fill(int channels, int bits)
    {
        ASSERT_TRUE(deck.Create(channels, bits, 8000, kFrames));
        for (int f = 0; f < kFrames; ++f)
            for (int c = 0; c < channels; ++c) deck.SetSample(c, f, static_cast<int>(((f * 7919 + c * 13) % 2001 - 1000) * (bits == 16 ? 25 : 0.12)));
        original = std::make_unique<CWaveBuffer>(deck);
    }
    /// The bytes applying would write over the range.
    std::vector<uint8_t> Result(const EffectFactory& factory) const
    {
        auto applied = Applied(deck, factory, kStart, kEnd - kStart);
        const int from = kStart * deck.GetBlockAlign(), to = kEnd * deck.GetBlockAlign();
        return std::vector<uint8_t>(applied->GetData() + from, applied->GetData() + to);
    }
    /// Plays until the device has been given at least bytes bytes.
    void PlayUntil(size_t bytes)
    {
        for (int guard = 0; devices.Written().size() < bytes && guard < 100000; ++guard) Advance(16);
    }
    std::vector<uint8_t> Written(size_t from, size_t to) const
    {
        return std::vector<uint8_t>(devices.Written().begin() + static_cast<ptrdiff_t>(from), devices.Written().begin() + static_cast<ptrdiff_t>(to));
    }

    std::unique_ptr<CWaveBuffer> original;
};

TEST_F(EffectPreviewTest, EveryPassSoundsAsApplyingWrites)
{
    CModulatorParams modulator;
    modulator.oscillators[0] = {300, 20, 90};
    CPanpotParams crossfade;
    crossfade.mode = CPanpotParams::Crossfade;
    crossfade.from = 800;
    crossfade.to = -800;
    struct Case {
        const char* name;
        EffectFactory factory;
        bool levels; // levelled by the peaks heard so far: exact from the second pass on
    };
    const Case cases[] = {
        {"volume", FactoryOf(CVolumeParams{240}), false},
        {"panpot", FactoryOf(crossfade), false},
        {"flanger", FactoryOf(CFlangerParams{70, 30}), false},
        {"modulator", FactoryOf(modulator), false},
        {"dynamics", FactoryOf(CDynamicsParams{0.3f, 0.2f, 1.2f}), false},
        {"reverb", FactoryOf(CReverbParams{50, 2100, 700, 600, 4}), true},
        {"equalizer", FactoryOf(CEqualizerParams{{-300, 100, 0, 250, 0, -100, 0}}), true},
    };
    for (const Case& c : cases)
        for (int bits : {16, 8}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << bits << " bits");
            Fill(2, bits);
            devices.ClearRecord();
            const std::vector<uint8_t> expected = Result(c.factory);
            CEffectPreview preview(deck, kEnd, kStart);
            std::string why;
            ASSERT_TRUE(preview.SetEffect(c.factory, why)) << why;
            ASSERT_TRUE(preview.Start());
            EXPECT_TRUE(preview.IsPlaying());
            EXPECT_EQ(devices.LastFormat().channels, 2);
            PlayUntil(3 * expected.size());
            for (int pass = c.levels ? 1 : 0; pass < 3; ++pass)
                EXPECT_EQ(Written(pass * expected.size(), (pass + 1) * expected.size()), expected) << "pass " << pass;
            preview.Stop();
            EXPECT_TRUE(deck.IsStopped());
            EXPECT_EQ(deck.GetRefillProcessor(), nullptr);
            EXPECT_EQ(0, std::memcmp(deck.GetData(), original->GetData(), static_cast<size_t>(deck.GetDataSize())))
                << "the sound itself never changes";
        }
}

TEST_F(EffectPreviewTest, ANewSettingIsHeardFromTheNextRefillWithoutAStep)
{
    Fill(1, 16);
    RecordingView view;
    deck.SetOwnerView(&view);
    CEffectPreview preview(deck, kStart, kEnd);
    std::string why;
    ASSERT_TRUE(preview.SetEffect(FactoryOf(CVolumeParams{100}), why));
    ASSERT_TRUE(preview.Start());
    // Short buffers: ten of them are what lies between a change and hearing it.
    const size_t buffer = static_cast<size_t>(CEffectPreview::BufferFrames(8000) * deck.GetBlockAlign());
    EXPECT_LE(10.0 * CEffectPreview::BufferFrames(44100) / 44100, 0.09);
    PlayUntil(4 * buffer);
    const size_t changedAt = devices.Written().size();
    ASSERT_TRUE(preview.SetEffect(FactoryOf(CVolumeParams{25}), why));
    PlayUntil(changedAt + 3 * buffer);

    // Up to the change: the sound as it is; one buffer gliding from 100 % to 25 %; then 25 %.
    const auto& w = devices.Written();
    auto value = [&](size_t at) { return static_cast<int16_t>(w[at] | w[at + 1] << 8); };
    auto source = [&](size_t at) { return deck.GetSample(0, kStart + static_cast<int>(at / 2)); };
    for (size_t at = 0; at < changedAt; at += 2) ASSERT_EQ(value(at), source(at)) << at;
    for (size_t at = changedAt + buffer; at < changedAt + 3 * buffer; at += 2) ASSERT_EQ(value(at), static_cast<int16_t>(source(at) / 4)) << at;
    for (size_t at = changedAt; at < changedAt + buffer; at += 2) {
        const double gain = double(value(at)) / source(at);
        if (std::abs(source(at)) > 2000) {
            ASSERT_TRUE(gain > 0.24 && gain < 1.01) << at;
        }
    }
    // The meter shows what is heard: the level before, a quarter of it once the ten buffers
    // queued before the change have played.
    ASSERT_FALSE(view.left.empty());
    EXPECT_GT(view.left.back(), 20000);
    PlayUntil(changedAt + 14 * buffer);
    EXPECT_LE(view.left.back(), 25000 / 4 + 1);
    // After the preview the sound plays as it is.
    preview.Stop();
    deck.SetOwnerView(nullptr);
    devices.ClearRecord();
    deck.SetPlayBufferFrames(256);
    deck.Play(0);
    RunToEnd();
    EXPECT_EQ(std::vector<uint8_t>(devices.Written().begin(), devices.Written().begin() + deck.GetDataSize()),
              std::vector<uint8_t>(deck.GetData(), deck.GetData() + deck.GetDataSize()));
}

TEST_F(EffectPreviewTest, NothingToPlayOrNoEffectDoesNotStart)
{
    CEffectPreview none(deck, 0, 0);
    EXPECT_FALSE(none.Start()) << "no effect yet";
    Fill(1, 16);
    CEffectPreview preview(deck, 0, 0);
    EXPECT_EQ(preview.EndFrame(), kFrames) << "no selection: the whole sound";
    std::string why;
    ASSERT_TRUE(preview.SetEffect(FactoryOf(CVolumeParams{50}), why));
    devices.FailNext("open-out", {kMmBadDeviceId, "no such device"});
    MessageRecorder messages;
    EXPECT_FALSE(preview.Start());
    EXPECT_EQ(messages.messages, std::vector<std::string>{"no such device"});
    EXPECT_EQ(deck.GetRefillProcessor(), nullptr);
    EXPECT_FALSE(deck.IsLooping());
}

} // namespace
} // namespace velar::test
