// The spectrogram's column cache: what it holds is the transform of the sound's columns (and
// the maxima over them), after an edit it equals a fresh computation while only the columns
// from the first changed frame on were computed again, and it works while the sound changes
// under its workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "tests/wave/SpectrumFixtures.h"
#include "base/ThreadPool.h"
#include "wave/SampleFloats.h"
#include "wave/SpectrogramCache.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

constexpr int kB = CSpectrogramCache::kBlockColumns;

std::vector<uint8_t> DirectCodes(const CWaveBuffer& sound, const CShortTimeSpectrum& stft, int channel, int64_t column)
{
    std::vector<float> samples(static_cast<size_t>(stft.Size()));
    std::vector<uint8_t> codes(static_cast<size_t>(stft.Bins()));
    CShortTimeSpectrum::Work work;
    ReadSampleFloats(sound, channel, stft.WindowStart(column), stft.Size(), samples.data());
    stft.Codes(samples.data(), codes.data(), work);
    return codes;
}

std::vector<uint8_t> Read(CSpectrogramCache& cache, int channel, int64_t first, int64_t end,
                          CSpectrogramCache::Quality expected = CSpectrogramCache::Quality::Exact)
{
    std::vector<uint8_t> out(static_cast<size_t>(cache.Bins()));
    EXPECT_EQ(cache.Columns(channel, first, end, out.data()), expected) << "columns " << first << " … " << end;
    return out;
}

// Every column alone, and ranges of many columns read from the pyramid: the maxima over the
// entries that cover them, each entry a power of two of blocks.
TEST(SpectrogramCache, HoldsTheTransformOfEveryColumnAndTheMaximaOverThem)
{
    struct Case {
        int channels, bits;
    };
    for (const Case c : {Case{1, 16}, Case{2, 16}, Case{2, 8}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        CWaveBuffer sound;
        test::MakeSignal(sound, c.channels, c.bits, 22050, 41000, {{300, 0.3}, {4000, 0.2}}, 0.02);
        CSpectrogramCache cache(sound, {512, WindowShape::Hann}, nullptr);
        cache.Complete();
        ASSERT_TRUE(cache.IsComplete());
        const CShortTimeSpectrum& stft = cache.Transform();
        ASSERT_EQ(cache.ColumnCount(), stft.ColumnCount(41000));
        ASSERT_EQ(cache.Channels(), c.channels);
        std::vector<std::vector<std::vector<uint8_t>>> direct(size_t(c.channels));
        for (int ch = 0; ch < c.channels; ++ch)
            for (int64_t j = 0; j < cache.ColumnCount(); ++j) direct[size_t(ch)].push_back(DirectCodes(sound, stft, ch, j));
        for (int ch = 0; ch < c.channels; ++ch) {
            for (int64_t j = 0; j < cache.ColumnCount(); ++j) ASSERT_EQ(Read(cache, ch, j, j + 1), direct[size_t(ch)][size_t(j)]) << "column " << j;
            // Ranges of 3 columns inside a block and across two, then of 16 … 320 columns.
            struct Range {
                int64_t first, end;
            };
            for (const Range r : {Range{5, 8}, Range{14, 17}, Range{0, 16}, Range{7, 40}, Range{33, 100}, Range{0, cache.ColumnCount()},
                                  Range{1, 321}}) {
                SCOPED_TRACE(testing::Message() << "columns " << r.first << " … " << r.end);
                const int64_t count = r.end - r.first;
                int64_t span = 1, from = r.first, to = r.end;
                if (count >= kB) {
                    span = kB;
                    while (span * 2 <= count) span *= 2;
                    from = r.first / span * span;
                    to = std::min(cache.ColumnCount(), (r.end - 1) / span * span + span);
                }
                std::vector<uint8_t> expected(size_t(cache.Bins()), 0);
                for (int64_t j = from; j < to; ++j)
                    for (int k = 0; k < cache.Bins(); ++k) expected[size_t(k)] = std::max(expected[size_t(k)], direct[size_t(ch)][size_t(j)][size_t(k)]);
                EXPECT_EQ(Read(cache, ch, r.first, r.end), expected);
            }
        }
    }
}

// Everything a cache shows, block by block and at every level, compared with another's.
void ExpectSameColumns(CSpectrogramCache& got, CSpectrogramCache& fresh)
{
    ASSERT_EQ(got.ColumnCount(), fresh.ColumnCount());
    ASSERT_EQ(got.Channels(), fresh.Channels());
    for (int c = 0; c < got.Channels(); ++c) {
        for (int64_t j = 0; j < got.ColumnCount(); ++j) ASSERT_EQ(Read(got, c, j, j + 1), Read(fresh, c, j, j + 1)) << "column " << j;
        for (int64_t span = kB; span < 2 * got.ColumnCount(); span *= 2)
            for (int64_t j = 0; j < got.ColumnCount(); j += span)
                ASSERT_EQ(Read(got, c, j, j + span), Read(fresh, c, j, j + span)) << "columns " << j << " + " << span;
    }
}

struct EditCase {
    const char* name;
    int64_t firstChanged; ///< frame from which the sound differs (the test checks what was recomputed)
    std::function<void(CWaveBuffer&)> edit;
};

// Each edit as the editor makes it: samples written in place with their summary refreshed, a
// range deleted, frames inserted, a mix that grows the sound, a conversion of the channels.
// After it the cache equals a fresh one, and computed again only the blocks from the first
// changed frame on.
TEST(SpectrogramCache, AfterAnEditEqualsAFreshComputationOfTheColumnsFromTheFirstChangedFrame)
{
    const std::vector<EditCase> edits = {
        {"samples written", 30000,
         [](CWaveBuffer& s) {
             for (int f = 30000; f < 31000; ++f) s.SetSample(0, f, 20000 * ((f / 7) % 2));
             s.Peaks().UpdateFrom(30000);
         }},
        {"range deleted", 50000, [](CWaveBuffer& s) { s.DeleteRange(50000, 61234); }},
        {"frames inserted", 12345,
         [](CWaveBuffer& s) {
             std::vector<uint8_t> bytes(size_t(4000) * s.GetBlockAlign(), 0x40);
             s.InsertFrames(12345, bytes.data(), 4000);
         }},
        {"mixed past the end", 95000,
         [](CWaveBuffer& s) {
             CWaveBuffer other;
             test::MakeSignal(other, 2, 16, 22050, 20000, {{777, 0.4}});
             s.MixFrames(95000, 20000, other, MixRamp::Constant(1.0), MixRamp::Constant(1.0));
         }},
        {"channels converted", 0, [](CWaveBuffer& s) { s.ConvertChannels(1, 2); }},
    };
    CThreadPool pool(3);
    for (const EditCase& e : edits) {
        SCOPED_TRACE(e.name);
        CWaveBuffer sound;
        test::MakeSignal(sound, 2, 16, 22050, 100000, {{500, 0.3}, {6000, 0.1}}, 0.01, 7);
        CSpectrogramCache cache(sound, {1024, WindowShape::BlackmanHarris}, &pool);
        cache.Complete();
        const uint64_t before = cache.Arrivals();
        e.edit(sound);
        cache.Complete();
        CSpectrogramCache fresh(sound, {1024, WindowShape::BlackmanHarris}, nullptr);
        fresh.Complete();
        ExpectSameColumns(cache, fresh);
        const int64_t firstBlock = cache.Transform().FirstColumnReaching(e.firstChanged / 256 * 256) / kB;
        EXPECT_EQ(static_cast<int64_t>(cache.Arrivals() - before), cache.BlockCount() - firstBlock)
            << "blocks computed again: those from block " << firstBlock << " of " << cache.BlockCount();
    }
}

// Blocks are with the workers when the sound changes (their copies hold the old frames): what
// they bring back is dropped and computed again, and the arrival handler was told from a worker.
TEST(SpectrogramCache, EditsWhileTheWorkersRunEndAsAFreshComputation)
{
    CThreadPool pool(2);
    CWaveBuffer sound;
    test::MakeSignal(sound, 1, 16, 44100, 200000, {{1000, 0.5}}, 0.01, 3);
    CSpectrogramCache cache(sound, {256, WindowShape::Hann}, &pool);
    std::atomic<int> told{0};
    cache.SetArrivalHandler([&told] { ++told; });
    for (int round = 0; round < 5; ++round) {
        cache.Update(); // hands blocks out and returns at once
        const int at = 1000 + 37000 * round;
        for (int f = at; f < at + 500; ++f) sound.SetSample(0, f, -12000);
        sound.Peaks().UpdateFrom(at);
    }
    sound.DeleteRange(100, 5000);
    cache.Complete();
    EXPECT_GT(told.load(), 0);
    CSpectrogramCache fresh(sound, {256, WindowShape::Hann}, nullptr);
    fresh.Complete();
    ExpectSameColumns(cache, fresh);
}

// A budget smaller than the columns: the least recently used blocks go, the wanted ones stay,
// a block without its columns shows its maxima (coarse) until they are computed again.
TEST(SpectrogramCache, KeepsColumnsWithinItsBudgetAndComputesThemAgainWhenWanted)
{
    CWaveBuffer sound;
    test::MakeSignal(sound, 1, 16, 8000, 80000, {{440, 0.5}}, 0.01);
    CSpectrogramCache cache(sound, {512, WindowShape::Hann}, nullptr);
    const int64_t blockBytes = int64_t(kB) * cache.Bins();
    cache.SetColumnBudget(4 * blockBytes);
    cache.SetWanted(0, 2 * kB, true);
    cache.Complete();
    EXPECT_LE(cache.KeptColumnBytes(), 4 * blockBytes);
    // The two wanted blocks were kept however old; a late block was kept too.
    // (A view that wants only maxima protects nothing: the budget holds.)
    Read(cache, 0, 3, 4);
    Read(cache, 0, kB + 3, kB + 4);
    Read(cache, 0, cache.ColumnCount() - 2, cache.ColumnCount() - 1);
    const int64_t middle = cache.ColumnCount() / 2;
    const std::vector<uint8_t> coarse = Read(cache, 0, middle, middle + 1, CSpectrogramCache::Quality::Coarse);
    cache.SetWanted(middle, middle + 1, true);
    EXPECT_FALSE(cache.HasWanted());
    cache.Update();
    EXPECT_TRUE(cache.HasWanted());
    const std::vector<uint8_t> exact = Read(cache, 0, middle, middle + 1);
    EXPECT_EQ(exact, DirectCodes(sound, cache.Transform(), 0, middle));
    for (int k = 0; k < cache.Bins(); ++k) EXPECT_GE(coarse[size_t(k)], exact[size_t(k)]) << "the block's maxima stand above its columns";

    CSpectrogramCache wide(sound, {512, WindowShape::Hann}, nullptr);
    wide.SetColumnBudget(4 * blockBytes);
    wide.SetWanted(0, wide.Transform().ColumnCount(80000), false);
    wide.Complete();
    EXPECT_LE(wide.KeptColumnBytes(), 4 * blockBytes) << "a view of the whole sound keeps columns within the budget";
}

// Nothing to compute: no columns, complete at once, every read missing.
TEST(SpectrogramCache, AnEmptySoundHasNoColumns)
{
    CWaveBuffer sound;
    ASSERT_TRUE(sound.Create(2, 16, 44100, 0));
    CSpectrogramCache cache(sound, {2048, WindowShape::Hann}, nullptr);
    cache.Complete();
    EXPECT_TRUE(cache.IsComplete());
    EXPECT_EQ(cache.ColumnCount(), 0);
    Read(cache, 0, 0, 10, CSpectrogramCache::Quality::Missing);
}

} // namespace
} // namespace velar
