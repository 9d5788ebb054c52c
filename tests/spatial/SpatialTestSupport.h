#pragma once
// Fixtures of the engine's tests: sounds made from known samples, the direct convolution the
// fast one must match, and progress that records what a rendering reports.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "spatial/RenderProgressFactory.h"
#include "spatial/SourceDirection.h"
#include "wave/WaveBuffer.h"

namespace velar::test {

/// A sound whose sample of channel c at frame f is value(c, f).
std::unique_ptr<CWaveBuffer> MakeSound(int channels, int bits, int frames, const std::function<int(int, int)>& value);

/// Uniform random samples in [−amplitude, amplitude], the same for the same seed.
std::vector<int> RandomSamples(int count, int amplitude, unsigned seed);

/// Σ_t x[n − t]·h[t] over the 256 taps of a table entry, in double precision, for n = 0 … x.size() − 1.
std::vector<double> DirectConvolution(const std::vector<double>& x, int entry);

/// The first channel of a sound's frames [start, start + count) as doubles.
std::vector<double> FirstChannel(const CWaveBuffer& sound, int start, int count);

/// Largest |a[i] − b[i]| over the common length.
double MaxDifference(const std::vector<double>& a, const std::vector<double>& b);

/// Splits interleaved pairs into one channel (0 left, 1 right).
std::vector<double> Channel(const std::vector<float>& interleaved, int channel);
/// The same from a sound's samples.
std::vector<double> Channel(const CWaveBuffer& sound, int channel);

/// Hands out progress reporters that record into one shared log and cancel once a chosen
/// number of blocks has been checked (never when cancelAfter < 0).
class RecordingProgressFactory final : public IRenderProgressFactory {
public:
    explicit RecordingProgressFactory(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    std::unique_ptr<IProgressReporter> Open(const std::string& title) override;

    std::vector<std::string> titles;
    std::vector<int> percents;
    int checks = 0;
    int open = 0; ///< reporters alive now

private:
    int m_cancelAfter;
};

} // namespace velar::test
