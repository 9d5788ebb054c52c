/*
 * Builds test sounds, computes reference results by plain, slow arithmetic and records what a
 * rendering reports. FirstChannel, both Channel overloads and DirectConvolution return doubles, so
 * values taken from a float buffer, a sound or the reference can go straight into MaxDifference.
 * Progress reporters keep no log of their own: each writes into the factory that opened it, so
 * that factory must outlive them.
 */
#include "tests/spatial/SpatialTestSupport.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "spatial/HrirTable.h"

namespace velar::test {

std::unique_ptr<CWaveBuffer> MakeSound(int channels, int bits, int frames, const std::function<int(int, int)>& value)
{
    auto sound = std::make_unique<CWaveBuffer>();
    // A format that Create refuses gives a null pointer, not an empty sound.
    if (!sound->Create(channels, bits, 44100, frames)) return nullptr;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) sound->SetSample(c, f, value(c, f));
    return sound;
}

std::vector<int> RandomSamples(int count, int amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(-amplitude, amplitude);
    std::vector<int> v(static_cast<size_t>(count));
    for (int& s : v) s = pick(random);
    return v;
}

std::vector<double> DirectConvolution(const std::vector<double>& x, int entry)
{
    const auto h = HrirTable::Entry(entry);
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n) {
        double sum = 0.0;
        // Samples before x[0] count as silence: y[0] is x[0]·h[0] alone, and y[1] is x[1]·h[0] +
        // x[0]·h[1]. The tail that would ring on after the last input sample is not produced.
        for (size_t t = 0; t < h.size() && t <= n; ++t) sum += x[n - t] * h[t];
        y[n] = sum;
    }
    return y;
}

std::vector<double> FirstChannel(const CWaveBuffer& sound, int start, int count)
{
    std::vector<double> x(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) x[static_cast<size_t>(i)] = sound.GetSample(0, start + i);
    return x;
}

double MaxDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    // Surplus elements of the longer vector are ignored, so a caller that cares about length must
    // compare the sizes itself; with an empty vector the result is 0.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

std::vector<double> Channel(const std::vector<float>& interleaved, int channel)
{
    std::vector<double> v(interleaved.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = interleaved[2 * i + static_cast<size_t>(channel)];
    return v;
}

std::vector<double> Channel(const CWaveBuffer& sound, int channel)
{
    std::vector<double> v(static_cast<size_t>(sound.GetFrameCount()));
    for (size_t i = 0; i < v.size(); ++i) v[i] = sound.GetSample(channel, static_cast<int>(i));
    return v;
}

namespace {

class RecordingReporter final : public IProgressReporter {
public:
    RecordingReporter(RecordingProgressFactory& log, int cancelAfter) : m_log(log), m_cancelAfter(cancelAfter) { ++m_log.open; }
    ~RecordingReporter() override { --m_log.open; }
    void SetPercent(int percent) override { m_log.percents.push_back(percent); }
    bool CheckCancel() override
    {
        ++m_log.checks;
        // The count is shared by all reporters of one factory and already includes this call: with
        // a limit of 2, checks 1 and 2 go on and the third cancels; a limit of 0 cancels at the
        // first.
        return m_cancelAfter >= 0 && m_log.checks > m_cancelAfter;
    }

private:
    RecordingProgressFactory& m_log;
    int m_cancelAfter;
};

} // namespace

std::unique_ptr<IProgressReporter> RecordingProgressFactory::Open(const std::string& title)
{
    titles.push_back(title);
    return std::make_unique<RecordingReporter>(*this, m_cancelAfter);
}

} // namespace velar::test
