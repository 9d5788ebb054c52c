#pragma once
// Sounds for the spectrum tests and the numpy references they are checked against.
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/SpectralWindow.h"

namespace velar {
class CWaveBuffer;
}

namespace velar::test {

/// A partial of a test signal: frequency in Hz and amplitude on the ±1 scale.
struct Partial {
    double hz;
    double amplitude;
};

/// A sound of the given format holding the partials in every channel (channel c's phases moved
/// by c radians) plus deterministic noise of that amplitude, rounded to the width; its summary built.
void MakeSignal(CWaveBuffer& sound, int channels, int bits, int rate, int frames, const std::vector<Partial>& partials,
                double noise = 0.0, unsigned seed = 1);

/// A linear chirp from one frequency to another over the sound, at amplitude 0.5.
void MakeChirp(CWaveBuffer& sound, int rate, int frames, double fromHz, double toHz);

/// The option name numpy's snippets take for a shape ("hann", "blackman-harris").
std::string ShapeOption(WindowShape shape);

/// Lines of numbers as numpy printed them.
std::vector<std::vector<double>> ParseNumbers(const std::string& text);

/// The numpy snippets: their text, to be run with RunNumpy.
/// argv: WAV, N, shape, comma-separated columns → lines "channel column dB…" of the
/// short-time transform's columns.
extern const char* const kNumpyColumns;
/// argv: WAV, N, shape, first frame, end frame → lines "Hz dB" of Welch's average.
extern const char* const kNumpyWelch;

} // namespace velar::test
