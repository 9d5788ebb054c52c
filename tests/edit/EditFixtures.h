#pragma once
// Fixtures of the editing tests: sounds made from value functions, their samples as plain
// numbers (so expectations are computed apart from the code under test), and a clipboard
// that lives in the test process.
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "document/WaveClipboard.h"
#include "wave/WaveBuffer.h"

namespace velar::test {

/// A sound whose sample of frame f, channel c is value(f, c).
void MakeSound(CWaveBuffer& sound, int channels, int bits, int frames, const std::function<int(int f, int c)>& value, int rate = 8000);
/// Every sample in frame order (channels interleaved), as GetSample reads it.
std::vector<int> Samples(const CWaveBuffer& sound);
/// The marker positions in list order.
std::vector<int> MarkerPositions(const CWaveBuffer& sound);
/// Whether the summary equals the one a fresh build of the samples gives.
::testing::AssertionResult SummaryIsFresh(const CWaveBuffer& sound);

/// A clipboard held in the test process, installed for its lifetime. refuseWrites stands for
/// a windowing system that will not take the image.
class MemoryClipboard final : public IWaveClipboard {
public:
    MemoryClipboard();
    ~MemoryClipboard() override;
    bool HasWave() const override { return holds; }
    bool SetWaveImage(std::vector<uint8_t> image) override;
    bool ReadWaveImage(const ImageReader& read) override { return holds && read(image.data(), image.size()); }
    /// Offers bytes as another program would.
    void Offer(std::vector<uint8_t> bytes);

    std::vector<uint8_t> image;
    bool holds = false;
    bool refuseWrites = false;

private:
    IWaveClipboard* m_previous;
};

} // namespace velar::test
