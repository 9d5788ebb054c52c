/*
 * Builds analysis windows from one four-term cosine sum and looks up their shapes in a single
 * table. Lookups that find no row fall back to Hann.
 */
#include "dsp/SpectralWindow.h"

#include <cmath>

namespace velar {
namespace {

// The cosine terms a_0 … a_3 of each shape.
struct CosineTerms {
    double a[4];
};

CosineTerms TermsOf(WindowShape shape)
{
    // Any other shape gets Hann's terms, whose two zeros let MakeWindow use the same formula.
    if (shape == WindowShape::BlackmanHarris) return {{0.35875, 0.48829, 0.14128, 0.01168}};
    return {{0.5, 0.5, 0.0, 0.0}};
}

} // namespace

const std::vector<WindowShapeInfo>& WindowShapes()
{
    static const std::vector<WindowShapeInfo> shapes = {
        {WindowShape::Hann, "Hann", "hann"},
        {WindowShape::BlackmanHarris, "Blackman-Harris", "blackman-harris"},
    };
    return shapes;
}

const WindowShapeInfo& WindowShapeOf(WindowShape shape)
{
    for (const WindowShapeInfo& info : WindowShapes())
        if (info.shape == shape) return info;
    // Relies on Hann staying the first row of the table.
    return WindowShapes().front();
}

WindowShape WindowShapeFromValue(int value)
{
    for (const WindowShapeInfo& info : WindowShapes())
        if (static_cast<int>(info.shape) == value) return info.shape;
    return WindowShape::Hann;
}

std::vector<float> MakeWindow(WindowShape shape, int n)
{
    std::vector<float> w(static_cast<size_t>(n > 0 ? n : 0));
    const CosineTerms t = TermsOf(shape);
    for (int k = 0; k < n; ++k) {
        // Dividing by n rather than n − 1 makes the window periodic: Hann with n = 4 gives 0, 0.5,
        // 1, 0.5. For n ≤ 0 the loop never runs, so nothing divides by zero.
        const double x = 2.0 * 3.14159265358979323846 * k / n;
        w[static_cast<size_t>(k)] = static_cast<float>(t.a[0] - t.a[1] * std::cos(x) + t.a[2] * std::cos(2 * x) - t.a[3] * std::cos(3 * x));
    }
    return w;
}

} // namespace velar
