#pragma once
#include <vector>

namespace velar {

/// The analysis windows the spectra offer.
enum class WindowShape {
    Hann = 0,           ///< 0.5 − 0.5 cos: the first side lobe at −31 dB, the main lobe 4 bins wide
    BlackmanHarris = 1, ///< four terms: side lobes below −92 dB, the main lobe 8 bins wide
};

/// One row per shape: its value as the settings store it, its name in the windows and the
/// name the command line takes.
struct WindowShapeInfo {
    WindowShape shape;
    const char* name;
    const char* option;
};
const std::vector<WindowShapeInfo>& WindowShapes();
/// The row of a shape (Hann's for a value outside the table).
const WindowShapeInfo& WindowShapeOf(WindowShape shape);
/// The shape of a stored value; Hann for a value outside the table.
WindowShape WindowShapeFromValue(int value);

/// The periodic form of a window of n points, as spectral analysis uses it: the first n
/// points of the symmetric window of n + 1 points, w[k] = Σ a_j·(−1)^j·cos(2π·j·k/n).
std::vector<float> MakeWindow(WindowShape shape, int n);

} // namespace velar
