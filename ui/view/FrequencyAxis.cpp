/*
 * Maps frequencies to the pixel rows of one spectrogram lane and back, on a linear or a
 * logarithmic scale. FrequencyAt and RowOf are inverse formulas over the same share of the lane's
 * height; RowBins uses the first to give transform bins to rows, Ticks the second to keep labels
 * apart.
 */
#include "ui/view/FrequencyAxis.h"

#include <algorithm>
#include <cmath>

namespace velar {

// A logarithmic axis needs a top above 40 Hz; otherwise the axis falls back to linear, so
// IsLogarithmic can differ from the argument. The minimums of 1 keep later divisions away from
// zero.
CFrequencyAxis::CFrequencyAxis(double nyquist, bool logarithmic, int laneHeight)
    : m_top(std::max(nyquist, 1.0)), m_log(logarithmic && nyquist > 2 * kLowestLogHz), m_height(std::max(laneHeight, 1))
{
    m_bottom = m_log ? kLowestLogHz : 0.0;
}

double CFrequencyAxis::FrequencyAt(double row) const
{
    const double up = 1.0 - row / m_height; // 1 at the top edge, 0 at the bottom one
    if (m_log) return m_bottom * std::pow(m_top / m_bottom, up);
    return m_top * up;
}

int CFrequencyAxis::RowOf(double hz) const
{
    if (hz < m_bottom || hz > m_top) return -1;
    const double up = m_log ? std::log(hz / m_bottom) / std::log(m_top / m_bottom) : hz / m_top;
    return std::clamp(static_cast<int>(std::floor((1.0 - up) * m_height)), 0, m_height - 1);
}

std::vector<std::pair<int, int>> CFrequencyAxis::RowBins(int bins) const
{
    std::vector<std::pair<int, int>> rows(static_cast<size_t>(m_height));
    const double step = m_top / std::max(bins - 1, 1);
    for (int y = 0; y < m_height; ++y) {
        // With 1025 bins up to 22050 Hz a bin is about 21.5 Hz wide; on a linear axis of 100 rows
        // the bottom row spans 0 to 220.5 Hz and takes bins 0 to 10, the next one 11 to 20.
        const double high = FrequencyAt(y), low = FrequencyAt(y + 1);
        // Bins from low up to below high; the top row keeps the bin at half the rate.
        int first = static_cast<int>(std::ceil(low / step - 1e-9));
        int last = y == 0 ? static_cast<int>(std::floor(high / step + 1e-9)) : static_cast<int>(std::ceil(high / step - 1e-9)) - 1;
        if (first > last) first = last = static_cast<int>(std::lround(FrequencyAt(y + 0.5) / step));
        rows[static_cast<size_t>(y)] = {std::clamp(first, 0, bins - 1), std::clamp(last, 0, bins - 1)};
    }
    return rows;
}

QString CFrequencyAxis::Label(double hz)
{
    if (hz < 1000) return QString::number(static_cast<int>(std::lround(hz)));
    return QString::number(hz / 1000.0, 'g', 4) + QStringLiteral("k");
}

std::vector<CFrequencyAxis::Tick> CFrequencyAxis::Ticks(int minSpacing) const
{
    std::vector<Tick> ticks;
    const double rowsPerHz = m_height / (m_top - m_bottom);
    if (!m_log) {
        // The smallest round step whose labels stand apart; five short ticks between them.
        static constexpr double kSteps[] = {10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000};
        double step = kSteps[std::size(kSteps) - 1];
        for (double s : kSteps)
            if (s * rowsPerHz >= minSpacing) {
                step = s;
                break;
            }
        // At 22050 Hz, 200 rows and a spacing of 16, the step of 2000 Hz covers 18 rows: too few
        // for five parts of 4 rows, so the short ticks fall every 1000 Hz.
        const double minor = step / (step * rowsPerHz >= 5 * 4 ? 5 : 2);
        for (int i = 0; i * minor <= m_top; ++i) {
            const double hz = i * minor;
            ticks.push_back({hz, std::fmod(hz + 1e-6, step) < 1e-3});
        }
        return ticks;
    }
    // Decades with their 2 and 5 when there is room, every whole multiple as a short tick.
    int lastRow = m_height + minSpacing;
    for (double decade = 10; decade <= m_top; decade *= 10)
        for (int m = 1; m <= 9; ++m) {
            const double hz = decade * m;
            if (hz < m_bottom || hz > m_top) continue;
            bool labelled = m == 1 || m == 2 || m == 5;
            const int row = RowOf(hz);
            // lastRow starts a full spacing below the lane, so the first label is not dropped for
            // lack of room.
            if (labelled && lastRow - row < minSpacing) labelled = false;
            if (labelled) lastRow = row;
            ticks.push_back({hz, labelled});
        }
    return ticks;
}

} // namespace velar
