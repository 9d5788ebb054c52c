/*
 * Synthesises test sounds from sines and noise, and holds the Python text that computes the
 * expected spectra of such sounds. A test fills a buffer, saves it as WAV, runs a script on that
 * file and turns the printed text into numbers with ParseNumbers. Both scripts share one preamble,
 * so a change there moves both references at once.
 */
#include "tests/wave/SpectrumFixtures.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "wave/WaveBuffer.h"

namespace velar::test {

void MakeSignal(CWaveBuffer& sound, int channels, int bits, int rate, int frames, const std::vector<Partial>& partials, double noise,
                unsigned seed)
{
    sound.Create(channels, bits, rate, frames);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pick(-1.0, 1.0);
    const double half = bits == 8 ? 128.0 : 32768.0;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            double v = noise * pick(random);
            for (const Partial& p : partials) v += p.amplitude * std::sin(2 * M_PI * p.hz * f / rate + c);
            // Full scale is asymmetric: at 16 bits a sum of 1.0 gives 32768 and is clamped to
            // 32767, while −1.0 reaches −32768. Both limits are whole numbers, so rounding after
            // the clamp cannot leave the range.
            sound.SetSample(c, f, static_cast<int>(std::lround(std::clamp(v * half, -half, half - 1))));
        }
    sound.Peaks().Build();
}

void MakeChirp(CWaveBuffer& sound, int rate, int frames, double fromHz, double toHz)
{
    sound.Create(1, 16, rate, frames);
    const double seconds = static_cast<double>(frames) / rate;
    for (int f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        // The phase is the integral of the frequency, hence the 0.5: from 100 to 300 Hz over 2 s
        // the slope is 100 Hz/s and the end frequency 100 + 100 · 2 = 300. Without the 0.5 the
        // sweep would end at 500.
        const double phase = 2 * M_PI * (fromHz * t + 0.5 * (toHz - fromHz) / seconds * t * t);
        sound.SetSample(0, f, static_cast<int>(std::lround(16384 * std::sin(phase))));
    }
    sound.Peaks().Build();
}

std::string ShapeOption(WindowShape shape) { return WindowShapeOf(shape).option; }

// Reading a line stops at its first field that is not a number, and a line without a leading
// number adds no row, so row indices can differ from text line numbers.
std::vector<std::vector<double>> ParseNumbers(const std::string& text)
{
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> values;
        double v;
        while (fields >> v) values.push_back(v);
        if (!values.empty()) lines.push_back(std::move(values));
    }
    return lines;
}

// The definitions the core follows, written out in numpy in double precision.
#define VELAR_NUMPY_COMMON \
    "import sys, wave\n" \
    "import numpy as np\n" \
    "def sound(path):\n" \
    "    w = wave.open(path)\n" \
    "    ch, width, n = w.getnchannels(), w.getsampwidth(), w.getnframes()\n" \
    "    raw = w.readframes(n)\n" \
    "    if width == 2:\n" \
    "        x = np.frombuffer(raw, '<i2').astype(np.float64) / 32768.0\n" \
    "    else:\n" \
    "        x = (np.frombuffer(raw, np.uint8).astype(np.float64) - 128.0) / 128.0\n" \
    "    return x.reshape(-1, ch), w.getframerate()\n" \
    "def window(shape, n):\n" \
    "    a = [0.5, 0.5, 0.0, 0.0] if shape == 'hann' else [0.35875, 0.48829, 0.14128, 0.01168]\n" \
    "    k = 2 * np.pi * np.arange(n) / n\n" \
    "    return a[0] - a[1] * np.cos(k) + a[2] * np.cos(2 * k) - a[3] * np.cos(3 * k)\n" \
    "def scale(w):\n" \
    "    s = np.full(len(w) // 2 + 1, 4.0 / w.sum() ** 2)\n" \
    "    s[0] = s[-1] = 1.0 / w.sum() ** 2\n" \
    "    return s\n" \
    "def piece(x, c, start, stop, n):\n" \
    "    seg = np.zeros(n)\n" \
    "    lo, hi = max(start, 0), min(start + n, stop)\n" \
    "    if hi > lo:\n" \
    "        seg[lo - start:hi - start] = x[lo:hi, c]\n" \
    "    return seg\n"

// Column j starts at j · hop + hop / 2 − n / 2, for n = 1024 at j · 256 − 384, and frames outside
// the sound read as zero. Powers are floored at 1e-20, so silence prints −200 dB instead of minus
// infinity.
const char* const kNumpyColumns = VELAR_NUMPY_COMMON
    "x, rate = sound(sys.argv[1])\n"
    "n, shape = int(sys.argv[2]), sys.argv[3]\n"
    "w = window(shape, n)\n"
    "hop = n // 4\n"
    "for c in range(x.shape[1]):\n"
    "    for j in [int(v) for v in sys.argv[4].split(',')]:\n"
    "        p = np.abs(np.fft.rfft(piece(x, c, j * hop + hop // 2 - n // 2, len(x), n) * w)) ** 2 * scale(w)\n"
    "        print(c, j, ' '.join('%.6f' % v for v in 10 * np.log10(np.maximum(p, 1e-20))))\n";

// Segments overlap by half, and a tail too short for a whole one is left out: n = 8 over 21 frames
// starts at 0, 4, 8 and 12 and skips frame 20. Powers are averaged over segments and channels
// before the logarithm is taken.
const char* const kNumpyWelch = VELAR_NUMPY_COMMON
    "x, rate = sound(sys.argv[1])\n"
    "n, shape, first, end = int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5])\n"
    "w = window(shape, n)\n"
    "length = end - first\n"
    "starts = [first] if length <= n else range(first, first + (length - n) // (n // 2) * (n // 2) + 1, n // 2)\n"
    "total = np.zeros(n // 2 + 1)\n"
    "for c in range(x.shape[1]):\n"
    "    for s in starts:\n"
    "        total += np.abs(np.fft.rfft(piece(x, c, s, end, n) * w)) ** 2\n"
    "p = total / (len(starts) * x.shape[1]) * scale(w)\n"
    "for k, v in enumerate(10 * np.log10(np.maximum(p, 1e-20))):\n"
    "    print('%.6f %.6f' % (k * rate / n, v))\n";

#undef VELAR_NUMPY_COMMON

} // namespace velar::test
