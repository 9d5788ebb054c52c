/*
 * Fills sounds from a function of frame and channel, reads them back as plain integers, and swaps
 * the installed clipboard for one in memory. A sound leaves MakeSound with a built summary and a
 * cleared modified flag, so a later change to either comes from the operation under test. The
 * clipboard installs itself on construction and puts the former one back on destruction, so nested
 * ones must end in reverse order.
 */
#include <gtest/gtest.h>

#include "tests/edit/EditFixtures.h"

namespace velar::test {

void MakeSound(CWaveBuffer& sound, int channels, int bits, int frames, const std::function<int(int, int)>& value, int rate)
{
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_TRUE(sound.Create(channels, bits, rate, frames));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) sound.SetSample(c, f, value(f, c));
    sound.Peaks().Build();
    sound.SetModified(false);
}

std::vector<int> Samples(const CWaveBuffer& sound)
{
    std::vector<int> out;
    for (int f = 0; f < sound.GetFrameCount(); ++f)
        for (int c = 0; c < sound.GetChannels(); ++c) out.push_back(sound.GetSample(c, f));
    return out;
}

std::vector<int> MarkerPositions(const CWaveBuffer& sound)
{
    std::vector<int> out;
    for (const MarkerRecord& r : sound.Markers().Records()) out.push_back(static_cast<int>(r.position));
    return out;
}

::testing::AssertionResult SummaryIsFresh(const CWaveBuffer& sound)
{
    // Building on a copy leaves the summary under test as the operation left it.
    CWaveBuffer fresh(sound);
    fresh.Peaks().Build();
    const CWavePeakCache& a = sound.Peaks();
    const CWavePeakCache& b = fresh.Peaks();
    if (a.GetBlockCount() != b.GetBlockCount()) return ::testing::AssertionFailure() << "block counts differ";
    for (int c = 0; c < sound.GetChannels(); ++c)
        for (int k = 0; k < b.GetBlockCount(); ++k)
            if (a.GetMin(c, k) != b.GetMin(c, k) || a.GetMax(c, k) != b.GetMax(c, k))
                return ::testing::AssertionFailure() << "block " << k << " of channel " << c << " holds " << a.GetMin(c, k) << "…"
                                                     << a.GetMax(c, k) << ", the samples " << b.GetMin(c, k) << "…" << b.GetMax(c, k);
    return ::testing::AssertionSuccess();
}

MemoryClipboard::MemoryClipboard() : m_previous(&WaveClipboard()) { SetWaveClipboard(this); }

MemoryClipboard::~MemoryClipboard() { SetWaveClipboard(m_previous); }

bool MemoryClipboard::SetWaveImage(std::vector<uint8_t> bytes)
{
    // A refusal keeps the earlier image and holds as they were.
    if (refuseWrites) return false;
    Offer(std::move(bytes));
    return true;
}

void MemoryClipboard::Offer(std::vector<uint8_t> bytes)
{
    image = std::move(bytes);
    holds = true;
}

} // namespace velar::test
