#pragma once
#include <cstdint>
#include <vector>

#include "dsp/RealFft.h"
#include "dsp/SpectralWindow.h"

namespace velar {

/// What a spectrogram or an averaged spectrum is computed with: the window's length in frames
/// (a power of two) and its shape.
struct SpectrumWindow {
    static constexpr int kSmallest = 256;
    static constexpr int kLargest = 8192;
    static constexpr int kDefault = 2048;

    int size = kDefault;
    WindowShape shape = WindowShape::Hann;

    bool operator==(const SpectrumWindow&) const = default;
    /// A power of two from kSmallest to kLargest.
    static bool IsSize(int n);
    /// The size itself when it is one; otherwise kDefault.
    static int SizeOr(int n);
};

/// Levels are decibels relative to full scale: a sine of full scale reads 0 dB in its bin.
/// Silence reads this (the powers are held above 10^−20).
inline constexpr float kSilenceDb = -200.0f;

/// How the spectrogram keeps a level in one byte: code 0 for −180 dB and below, then steps
/// of 0.75 dB up to code 255 for +11.25 dB and above.
inline constexpr float kLevelCodeFloorDb = -180.0f;
inline constexpr float kLevelCodeStepDb = 0.75f;
/// The level a code stands for.
inline float CodeLevel(uint8_t code) { return kLevelCodeFloorDb + kLevelCodeStepDb * static_cast<float>(code); }

/// The short-time transform of the spectrogram: a window of N frames every hop = N/4 frames.
/// Column j stands for frames j·hop … (j + 1)·hop − 1 and looks at the N frames centred on
/// the middle of those, from WindowStart(j) = j·hop + hop/2 − N/2 on; frames outside the
/// sound count as silence. Its bins k = 0 … N/2 lie at k × rate ÷ N.
///
/// The levels: 10·log10(|X[k]|² · 4 ÷ (Σw)²), where X is the transform of the windowed frames
/// on the ±1 scale (DC and N/2 take 1 ÷ (Σw)², having no mirror image).
///
/// An object holds the window and the transform's tables; it is shared by the threads that
/// compute columns, each with its own Work.
class CShortTimeSpectrum {
public:
    explicit CShortTimeSpectrum(SpectrumWindow window);

    const SpectrumWindow& Window() const { return m_window; }
    int Size() const { return m_window.size; }
    int Hop() const { return m_window.size / 4; }
    int Bins() const { return m_window.size / 2 + 1; }

    /// Columns of a sound of that many frames: ⌈frames ÷ hop⌉.
    int64_t ColumnCount(int64_t frames) const;
    int64_t WindowStart(int64_t column) const { return column * Hop() + Hop() / 2 - Size() / 2; }
    /// The first column that looks at frame f or later: an edit from f on changes it and
    /// every column after it, and none before.
    int64_t FirstColumnReaching(int64_t frame) const;

    /// One thread's working memory.
    struct Work {
        std::vector<float> samples, power;
        CRealFft::Scratch fft;
    };

    /// The levels of one column from its N samples on the ±1 scale: Bins() values.
    void Levels(const float* samples, float* db, Work& work) const;
    /// The powers |X[k]|² of the windowed samples, unscaled (the averaged spectrum sums them).
    void Powers(const float* samples, float* power, Work& work) const;
    /// The factor of bin k's power in the levels.
    double PowerScale(int bin) const { return bin == 0 || bin == Bins() - 1 ? m_edgeScale : m_scale; }
    /// The level codes of one column from its N samples: the nearest code of each level, read
    /// from a table of logarithms good to 0.005 dB (a spectrogram computes millions of them).
    void Codes(const float* samples, uint8_t* codes, Work& work) const;

private:
    SpectrumWindow m_window;
    std::vector<float> m_taper;
    CRealFft m_fft;
    double m_scale = 0.0, m_edgeScale = 0.0;
};

/// A level from a scaled power: 10·log10, held at kSilenceDb.
float PowerLevel(double power);

} // namespace velar
