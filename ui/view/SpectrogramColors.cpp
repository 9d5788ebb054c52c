#include "ui/view/SpectrogramColors.h"

#include <algorithm>
#include <cmath>

#include "wave/ShortTimeSpectrum.h"

namespace velar {
namespace {

struct ColorStop {
    double t;
    int r, g, b;
};

// Each stop lighter (0.299 R + 0.587 G + 0.114 B) than the one before: 0, 28, 62, 100, 159, 213, 252.
constexpr ColorStop kStops[] = {
    {0.00, 0, 0, 0},        {0.15, 40, 10, 90},    {0.35, 120, 20, 130},   {0.55, 210, 50, 70},
    {0.75, 250, 140, 20},   {0.90, 252, 220, 80},  {1.00, 255, 255, 230},
};

// The stops interpolated into a table, each entry at least as light as the one before: rounding
// each component apart could otherwise make a step a shade darker.
const std::array<QRgb, 1024>& ColorTable()
{
    static const std::array<QRgb, 1024> table = [] {
        std::array<QRgb, 1024> t{};
        int light = -1;
        for (size_t i = 0; i < t.size(); ++i) {
            const double at = static_cast<double>(i) / (t.size() - 1);
            size_t s = 1;
            while (s + 1 < std::size(kStops) && kStops[s].t < at) ++s;
            const ColorStop& a = kStops[s - 1];
            const ColorStop& b = kStops[s];
            const double u = (at - a.t) / (b.t - a.t);
            auto mix = [u](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * u)); };
            const QRgb c = qRgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
            const int l = 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c);
            t[i] = l >= light || i == 0 ? c : t[i - 1];
            light = std::max(light, l);
        }
        return t;
    }();
    return table;
}

} // namespace

QRgb SpectrogramColor(double t)
{
    const auto& table = ColorTable();
    const double at = std::clamp(t, 0.0, 1.0) * (table.size() - 1);
    return table[static_cast<size_t>(std::lround(at))];
}

SpectrogramPalette MakeSpectrogramPalette(int rangeDb, int gainDb)
{
    SpectrogramPalette palette{};
    const double range = std::max(rangeDb, 1);
    for (int code = 0; code < 256; ++code) {
        const double shown = CodeLevel(static_cast<uint8_t>(code)) + gainDb;
        palette[static_cast<size_t>(code)] = SpectrogramColor((shown + range) / range);
    }
    // Code 0 is silence (or below the codes' floor): always the bottom colour.
    palette[0] = SpectrogramColor(0.0);
    return palette;
}

SpectrogramPalette SelectedPalette(const SpectrogramPalette& palette, QRgb selection)
{
    SpectrogramPalette out{};
    for (size_t i = 0; i < palette.size(); ++i) {
        const QRgb c = palette[i];
        out[i] = qRgb((qRed(c) + qRed(selection) + 1) / 2, (qGreen(c) + qGreen(selection) + 1) / 2, (qBlue(c) + qBlue(selection) + 1) / 2);
    }
    return out;
}

} // namespace velar
