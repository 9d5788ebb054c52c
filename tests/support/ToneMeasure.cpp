/*
 * Reduces one channel of a recorded buffer to pitch, peak, length and gap figures and prints them
 * as a log line. A first pass finds the ends of the tone and the silences inside it; a second
 * pass, between those ends, takes the peak and the periods. Without a sample above the threshold
 * the result stays all zeros.
 */
#include "tests/support/ToneMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "wave/WaveBuffer.h"

namespace velar::test {

ToneStats MeasureTone(const CWaveBuffer& s, int channel)
{
    ToneStats st;
    const int frames = s.GetFrameCount(), rate = s.GetRate();
    // A tenth of full scale, rounded: 12.8 becomes 13 for 8 bits, 3276.8 becomes 3277 for 16.
    const int tenth = s.GetBitsPerSample() == 8 ? 13 : 3277;
    const int longestQuiet = rate / 200; // far longer than a period's quiet part at any tested pitch
    int first = -1, last = -1, quietFrom = -1;
    int64_t gapFrames = 0;
    for (int f = 0; f < frames; ++f) {
        if (std::abs(s.GetSample(channel, f)) <= tenth) {
            if (quietFrom < 0) quietFrom = f;
            continue;
        }
        if (first < 0) first = f;
        // Quiet ahead of the tone begins before first and is not counted; quiet after it is never
        // closed by a loud frame.
        if (quietFrom > first && f - quietFrom > longestQuiet) {
            ++st.gaps;
            gapFrames += f - quietFrom;
        }
        quietFrom = -1;
        last = f;
    }
    if (first < 0) return st;
    st.gapSeconds = static_cast<double>(gapFrames) / rate;
    st.seconds = static_cast<double>(last - first - gapFrames) / rate;

    const int from = first + rate / 20, to = last - rate / 20;
    std::vector<double> periods;
    double previous = -1;
    for (int f = from; f < to; ++f) {
        const int a = s.GetSample(channel, f), b = s.GetSample(channel, f + 1);
        st.peak = std::max(st.peak, std::abs(a));
        if (a < 0 && b >= 0) {
            // Interpolates between two samples: a = -100 and b = 300 put the crossing at f + 0.25.
            const double at = f + static_cast<double>(-a) / (b - a);
            if (previous >= 0) periods.push_back(at - previous);
            previous = at;
        }
    }
    if (periods.empty()) return st;
    // A gap stretches a single period, which hardly touches the median.
    const auto middle = periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2);
    std::nth_element(periods.begin(), middle, periods.end());
    st.frequency = rate / *middle;
    return st;
}

void PrintTone(const char* what, const ToneStats& st)
{
    const double db = 20.0 * std::log10(std::max(st.peak, 1) / 32768.0);
    std::printf("[ measured ] %s: %.2f Hz, peak %.2f dBFS, %.4f s", what, st.frequency, db, st.seconds);
    if (st.gaps > 0) std::printf(", %d gap%s of %.1f ms in all", st.gaps, st.gaps == 1 ? "" : "s", st.gapSeconds * 1000);
    std::printf("\n");
}

} // namespace velar::test
