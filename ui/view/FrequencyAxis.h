#pragma once
#include <QString>
#include <utility>
#include <vector>

namespace velar {

/// The vertical axis of a spectrogram lane: frequency from 0 Hz (linear) or 20 Hz
/// (logarithmic) at the bottom to half the rate at the top. Row y of a lane of height h spans
/// the frequencies between its top edge, FrequencyAt(y), and its bottom edge, FrequencyAt(y + 1).
class CFrequencyAxis {
public:
    static constexpr double kLowestLogHz = 20.0;

    CFrequencyAxis(double nyquist, bool logarithmic, int laneHeight);

    double Nyquist() const { return m_top; }
    bool IsLogarithmic() const { return m_log; }
    /// The frequency at a row edge (0 the lane's top, h its bottom).
    double FrequencyAt(double row) const;
    /// The row that holds a frequency; −1 when it lies outside the axis.
    int RowOf(double hz) const;
    /// For each row, the first and last bin of a transform with that many bins (0 … half the
    /// rate) that lie in it; a row narrower than a bin takes the bin nearest its middle.
    std::vector<std::pair<int, int>> RowBins(int bins) const;

    /// A frequency as the ruler labels it: "500", "1k", "2.5k", "22.05k".
    static QString Label(double hz);
    /// The labelled frequencies of the ruler for labels at least minSpacing rows apart, lowest
    /// first, and the unlabelled ones between them.
    struct Tick {
        double hz;
        bool labelled;
    };
    std::vector<Tick> Ticks(int minSpacing) const;

private:
    double m_top;
    double m_bottom;
    bool m_log;
    int m_height;
};

} // namespace velar
