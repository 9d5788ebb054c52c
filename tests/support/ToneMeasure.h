#pragma once
// How a tone that went through a sound server is measured. A loaded machine may leave a
// server without samples for a moment (the stream runs late, the server plays silence and
// then the rest): such a gap moves no sample of the tone, so the pitch is the median of its
// periods and its length is what it holds, gaps left out; the gaps are counted apart.
namespace velar {
class CWaveBuffer;
}

namespace velar::test {

struct ToneStats {
    double seconds = 0;    ///< the tone above a tenth of full scale, its gaps left out
    double frequency = 0;  ///< Hz, from the median period between rising zero crossings
    int peak = 0;          ///< largest |sample| over the steady middle
    int gaps = 0;          ///< silences of more than 5 ms inside the tone
    double gapSeconds = 0; ///< how long they lasted together
};

/// The steady middle leaves out 50 ms at each end, where a stream may start or end mid-buffer.
ToneStats MeasureTone(const CWaveBuffer& s, int channel = 0);

/// One line for the test log: what was measured, for whoever listens back.
void PrintTone(const char* what, const ToneStats& st);

} // namespace velar::test
