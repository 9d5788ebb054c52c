/*
 * Computes the columns of a spectrogram: a tapered block of samples goes through the FFT into raw
 * powers, which become either decibels or one-byte codes. Levels and Codes share Powers and the
 * same two scale factors, so they describe the same column. The constructor sets up all that
 * threads share, and the const methods keep what changes in the caller's Work.
 */
#include "wave/ShortTimeSpectrum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>

namespace velar {

bool SpectrumWindow::IsSize(int n) { return n >= kSmallest && n <= kLargest && std::has_single_bit(static_cast<unsigned>(n)); }

int SpectrumWindow::SizeOr(int n) { return IsSize(n) ? n : kDefault; }

float PowerLevel(double power)
{
    constexpr double kFloor = 1e-20; // kSilenceDb
    return static_cast<float>(10.0 * std::log10(std::max(power, kFloor)));
}

namespace {

// log2(1 + i/1024) at the middle of each step of the mantissa's top ten bits.
constexpr int kMantissaBits = 10;

const std::array<float, 1 << kMantissaBits>& Log2Table()
{
    static const auto table = [] {
        std::array<float, 1 << kMantissaBits> t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(std::log2(1.0 + (static_cast<double>(i) + 0.5) / static_cast<double>(t.size())));
        return t;
    }();
    return table;
}

// log2 of a positive float from its exponent and the table; zero and denormals come out below −126.
inline float FastLog2(float x, const std::array<float, 1 << kMantissaBits>& table)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    // 8.0 has the exponent field 130, which gives 3 plus table entry 0, about 0.0007.
    return static_cast<float>(exponent) + table[(bits >> (23 - kMantissaBits)) & ((1u << kMantissaBits) - 1)];
}

SpectrumWindow Checked(SpectrumWindow window)
{
    window.size = SpectrumWindow::SizeOr(window.size);
    return window;
}

} // namespace

// m_window is declared first and so is corrected before the taper and the transform take its size;
// for 2048 countr_zero gives 11.
CShortTimeSpectrum::CShortTimeSpectrum(SpectrumWindow window)
    : m_window(Checked(window)), m_taper(MakeWindow(m_window.shape, m_window.size)), m_fft(std::countr_zero(static_cast<unsigned>(m_window.size)))
{
    const double sum = std::accumulate(m_taper.begin(), m_taper.end(), 0.0);
    // A full-scale sine on a bin has |X| = Σw ÷ 2, so this factor brings its power to 1, which is
    // 0 dB.
    m_scale = 4.0 / (sum * sum);
    m_edgeScale = 1.0 / (sum * sum);
}

int64_t CShortTimeSpectrum::ColumnCount(int64_t frames) const
{
    const int64_t hop = Hop();
    return frames <= 0 ? 0 : (frames + hop - 1) / hop;
}

int64_t CShortTimeSpectrum::FirstColumnReaching(int64_t frame) const
{
    // Column j reads up to WindowStart(j) + N − 1 = j·hop + hop/2 + N/2 − 1.
    const int64_t reach = frame - Hop() / 2 - Size() / 2;
    // For N = 2048 and frame 5000, reach is 5000 − 256 − 1024 = 3720 and the result 3720 ÷ 512 + 1
    // = 8; column 7 ends at frame 4863. A negative reach is handled apart because integer division
    // truncates toward zero.
    return reach < 0 ? 0 : reach / Hop() + 1;
}

void CShortTimeSpectrum::Powers(const float* samples, float* power, Work& work) const
{
    m_fft.WindowedPower(samples, m_taper.data(), power, work.fft);
}

void CShortTimeSpectrum::Levels(const float* samples, float* db, Work& work) const
{
    const int bins = Bins();
    work.power.resize(static_cast<size_t>(bins));
    Powers(samples, work.power.data(), work);
    for (int k = 0; k < bins; ++k) db[k] = PowerLevel(work.power[static_cast<size_t>(k)] * PowerScale(k));
}

} // namespace velar

namespace velar {

void CShortTimeSpectrum::Codes(const float* samples, uint8_t* codes, Work& work) const
{
    const int bins = Bins();
    work.power.resize(static_cast<size_t>(bins));
    float* power = work.power.data();
    Powers(samples, power, work);
    // code = (10·log10(p·scale) − floor) ÷ step = log2(p)·(10·log10 2 ÷ step) + offset
    const auto& table = Log2Table();
    const double perLog2 = 10.0 * std::log10(2.0) / kLevelCodeStepDb;
    // The added 0.5 makes the truncating cast below round to nearest: −90 dB gives 120.5 and so
    // code 120.
    const auto offset = [&](double scale) { return static_cast<float>((10.0 * std::log10(scale) - kLevelCodeFloorDb) / kLevelCodeStepDb + 0.5); };
    const float a = static_cast<float>(perLog2), inner = offset(m_scale), edge = offset(m_edgeScale);
    for (int k = 0; k < bins; ++k) {
        const float b = k == 0 || k == bins - 1 ? edge : inner;
        const float v = a * FastLog2(power[k], table) + b;
        // The clamp has to come before the cast, since converting a float outside the byte's range
        // is undefined.
        codes[k] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
}

} // namespace velar
