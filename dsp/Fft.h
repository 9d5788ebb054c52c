#pragma once

namespace velar {

/// Forward discrete Fourier transform X[k] = Σ x[n]·e^(−2πi·nk/N), N = 2^m, unnormalised, in
/// place on N interleaved complex floats (real, imaginary), input and output in natural order.
/// Radix-2 decimation in frequency in single precision, with a table of twiddle factors that
/// is kept from call to call and rebuilt when the size changes; m = 0 only releases the table.
/// Orders outside 0…20 are ignored. Serialised: safe to call from several threads.
void Fft(float* data, int m);

} // namespace velar
