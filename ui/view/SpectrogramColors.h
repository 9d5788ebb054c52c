#pragma once
#include <QColor>
#include <array>

namespace velar {

/// The spectrogram's colour for a place 0 … 1 between the bottom and the top of its range:
/// black, violet, red, orange, pale yellow, each lighter than the one before, so that a grey
/// print still shows the levels in their order.
QRgb SpectrogramColor(double t);

/// The colour of every level code (wave/ShortTimeSpectrum.h) for a range of decibels shown
/// below the top and a gain added to every level: a level of −gain dB is the top colour,
/// −gain − range dB and below the bottom one.
using SpectrogramPalette = std::array<QRgb, 256>;
SpectrogramPalette MakeSpectrogramPalette(int rangeDb, int gainDb);
/// The same colours as the selection shows them: blended halfway with its background colour.
SpectrogramPalette SelectedPalette(const SpectrogramPalette& palette, QRgb selection);

/// Columns not computed yet.
inline constexpr QRgb kSpectrogramPending = 0xFF404040;

} // namespace velar
