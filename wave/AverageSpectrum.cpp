/*
 * Averages the power spectra of half-overlapping windows over part of a sound, then gives the
 * result as text or searches it for a peak. ComputeAverageSpectrum settles the range and the
 * window count, and SumWindows adds raw powers for a run of window numbers, on the calling thread
 * or in shares on a pool. The sums become dB once, at the end, so the mean is one of power and not
 * of levels. The text and peak functions need only the finished spectrum.
 */
#include "wave/AverageSpectrum.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "base/AtomicFile.h"
#include "base/TextFormat.h"
#include "base/ThreadPool.h"
#include "wave/SampleFloats.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// The summed powers of windows first … end − 1 of every channel.
void SumWindows(const CWaveBuffer& sound, const CShortTimeSpectrum& stft, int64_t start, int64_t stop, int64_t first, int64_t end,
                std::vector<double>& sum)
{
    const int n = stft.Size(), bins = stft.Bins();
    const int channels = std::clamp(sound.GetChannels(), 1, 2);
    std::vector<float> samples(static_cast<size_t>(n)), power(static_cast<size_t>(bins));
    CShortTimeSpectrum::Work work;
    sum.assign(static_cast<size_t>(bins), 0.0);
    for (int64_t w = first; w < end; ++w) {
        // Windows start n / 2 frames apart: with n = 1024, window 3 begins 1536 frames after
        // start.
        const int64_t at = start + w * (n / 2);
        // A short stretch is padded with silence, not with the frames after it.
        const int64_t take = std::clamp<int64_t>(stop - at, 0, n);
        for (int c = 0; c < channels; ++c) {
            ReadSampleFloats(sound, c, at, take, samples.data());
            std::fill(samples.begin() + take, samples.end(), 0.0f);
            stft.Powers(samples.data(), power.data(), work);
            for (int k = 0; k < bins; ++k) sum[static_cast<size_t>(k)] += power[static_cast<size_t>(k)];
        }
    }
}

} // namespace

AverageSpectrum ComputeAverageSpectrum(const CWaveBuffer& sound, int64_t first, int64_t end, SpectrumWindow window, CThreadPool* pool)
{
    const CShortTimeSpectrum stft(window);
    AverageSpectrum out;
    out.rate = sound.GetRate();
    out.window = stft.Window();
    const int64_t frames = sound.GetFrameCount();
    first = std::clamp<int64_t>(first, 0, frames);
    end = std::clamp<int64_t>(end, 0, frames);
    if (first > end) std::swap(first, end);
    // Tested after the clamping, so a range wholly past the end also collapses to equal ends and
    // selects the whole sound.
    if (first == end) {
        first = 0;
        end = frames;
    }
    const int n = stft.Size(), bins = stft.Bins();
    const int64_t length = end - first;
    // With n = 1024, a length of 2100 gives (2100 − 1024) / 512 + 1 = 3 windows; the last 52
    // frames fill no window and are left out.
    const int64_t windows = length <= n ? 1 : (length - n) / (n / 2) + 1;
    out.windows = windows;

    std::vector<double> total(static_cast<size_t>(bins), 0.0);
    // At least 64 windows per share: below 128 windows the pool is not used, and 1000 windows on 8
    // threads make 8 shares, not 15.
    const int shares = pool ? static_cast<int>(std::clamp<int64_t>(windows / 64, 1, pool->Size())) : 1;
    if (shares <= 1) {
        SumWindows(sound, stft, first, end, 0, windows, total);
    } else {
        // The caller waits here, so the sound cannot change under the shares.
        std::vector<std::vector<double>> sums(static_cast<size_t>(shares));
        std::mutex mutex;
        std::condition_variable finished;
        int left = shares;
        for (int s = 0; s < shares; ++s) {
            // Neighbouring shares meet without gap or overlap: 200 windows in 3 shares split at 66
            // and 133.
            const int64_t a = windows * s / shares, b = windows * (s + 1) / shares;
            // The locals captured by reference outlive the tasks because this function waits for
            // all of them; s, a and b change per turn and are copied. Each share fills its own
            // sum, so only the counter needs the lock.
            pool->Submit([&, s, a, b] {
                SumWindows(sound, stft, first, end, a, b, sums[static_cast<size_t>(s)]);
                const std::lock_guard lock(mutex);
                // Notified while the lock is held, so the waiting caller cannot return and destroy
                // the mutex and condition variable during the call.
                if (--left == 0) finished.notify_all();
            });
        }
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return left == 0; });
        for (const auto& sum : sums)
            for (int k = 0; k < bins; ++k) total[static_cast<size_t>(k)] += sum[static_cast<size_t>(k)];
    }
    // The channel count is limited as in SumWindows, so the divisor matches the number of spectra
    // added.
    const double count = static_cast<double>(windows) * std::clamp(sound.GetChannels(), 1, 2);
    out.levels.resize(static_cast<size_t>(bins));
    for (int k = 0; k < bins; ++k) out.levels[static_cast<size_t>(k)] = PowerLevel(total[static_cast<size_t>(k)] / count * stft.PowerScale(k));
    return out;
}

std::string SpectrumText(const AverageSpectrum& spectrum)
{
    std::string text;
    text.reserve(static_cast<size_t>(spectrum.Bins()) * 24);
    for (int k = 0; k < spectrum.Bins(); ++k) text += Format("%.3f\t%.3f\n", spectrum.Frequency(k), static_cast<double>(spectrum.levels[static_cast<size_t>(k)]));
    return text;
}

bool WriteSpectrumText(const std::string& path, const AverageSpectrum& spectrum, std::string& reason)
{
    AtomicFileWriter writer(path);
    const std::string text = SpectrumText(spectrum);
    bool ok = writer.Open();
    // A short write skips Commit, without which the target file is not replaced.
    if (ok && std::fwrite(text.data(), 1, text.size(), writer.File()) != text.size()) {
        writer.NoteFailure();
        ok = false;
    }
    ok = ok && writer.Commit();
    reason = ok ? std::string() : writer.Reason();
    return ok;
}

SpectrumPeak FindPeak(const AverageSpectrum& spectrum, double fromHz, double toHz)
{
    SpectrumPeak peak;
    const int bins = spectrum.Bins();
    if (bins == 0 || spectrum.rate <= 0) return peak;
    if (fromHz > toHz) std::swap(fromHz, toHz);
    const double step = spectrum.Frequency(1);
    // Bounds round inward to whole bins: at 48000 Hz and size 1024 the step is 46.875 Hz, so 100
    // to 200 Hz covers bins 3 and 4. They stay doubles until limited, as a huge frequency would
    // not fit an int.
    const double lowest = std::ceil(fromHz / step), highest = std::floor(toHz / step);
    if (highest < 0 || lowest > bins - 1 || lowest > highest) return peak;
    const int a = static_cast<int>(std::max(lowest, 0.0)), b = static_cast<int>(std::min<double>(highest, bins - 1));
    int best = a;
    // Of equal levels the lowest bin wins.
    for (int k = a + 1; k <= b; ++k)
        if (spectrum.levels[static_cast<size_t>(k)] > spectrum.levels[static_cast<size_t>(best)]) best = k;
    peak.bin = best;
    peak.frequency = spectrum.Frequency(best);
    peak.level = spectrum.levels[static_cast<size_t>(best)];
    if (best > 0 && best < bins - 1) {
        const double l = spectrum.levels[static_cast<size_t>(best - 1)], c = peak.level, r = spectrum.levels[static_cast<size_t>(best + 1)];
        const double curve = l - 2 * c + r;
        // Only a true summit: a bin on a slope keeps its own place.
        if (curve < 0 && c >= l && c >= r) {
            // Levels −10, −4, −6 give curve −8, offset 0.25 bins and a peak of −3.75 dB. The
            // offset stays within half a bin because c is no lower than either neighbour.
            const double offset = 0.5 * (l - r) / curve;
            peak.frequency = (best + offset) * step;
            peak.level = c - 0.25 * (l - r) * offset;
        }
    }
    return peak;
}

} // namespace velar
