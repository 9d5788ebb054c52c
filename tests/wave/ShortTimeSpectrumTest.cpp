// The short-time transform of the spectrogram against numpy's FFT of the same frames, for every
// window size and shape; a tone's peak in its bin at every rate; the level codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/wave/SpectrumFixtures.h"
#include "tests/support/TestSupport.h"
#include "wave/SampleFloats.h"
#include "wave/ShortTimeSpectrum.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

using test::Partial;

std::vector<float> ColumnLevels(const CWaveBuffer& sound, const CShortTimeSpectrum& stft, int channel, int64_t column)
{
    std::vector<float> samples(static_cast<size_t>(stft.Size())), db(static_cast<size_t>(stft.Bins()));
    CShortTimeSpectrum::Work work;
    ReadSampleFloats(sound, channel, stft.WindowStart(column), stft.Size(), samples.data());
    stft.Levels(samples.data(), db.data(), work);
    return db;
}

// Columns at the sound's start (its window half outside), inside and at its end, of both
// channels: every level within 60 dB of its column's loudest agrees to 0.01 dB, and the powers
// as a whole to a few parts in a million, as single precision allows.
TEST(ShortTimeSpectrum, MatchesNumpyForEverySizeAndShape)
{
    VELAR_NEEDS(!test::NumpyPython().empty(), "python3 with numpy (python3-numpy)");
    test::TempDir dir;
    CWaveBuffer sound;
    test::MakeSignal(sound, 2, 16, 44100, 30000, {{440, 0.5}, {3150.7, 0.2}, {12001, 0.05}}, 0.01);
    const std::string wav = dir / "signal.wav";
    ASSERT_TRUE(sound.Save(wav));
    for (int n = SpectrumWindow::kSmallest; n <= SpectrumWindow::kLargest; n *= 2)
        for (WindowShape shape : {WindowShape::Hann, WindowShape::BlackmanHarris}) {
            SCOPED_TRACE(testing::Message() << "N = " << n << ", " << WindowShapeOf(shape).name);
            const CShortTimeSpectrum stft({n, shape});
            const int64_t last = stft.ColumnCount(sound.GetFrameCount()) - 1;
            const std::vector<int64_t> columns = {0, 1, last / 2, last};
            std::string list;
            for (int64_t j : columns) list += (list.empty() ? "" : ",") + std::to_string(j);
            const test::ToolResult numpy = test::RunNumpy(test::kNumpyColumns, {wav, std::to_string(n), test::ShapeOption(shape), list});
            ASSERT_EQ(numpy.exitCode, 0) << numpy.output;
            const auto lines = test::ParseNumbers(numpy.output);
            ASSERT_EQ(lines.size(), 2 * columns.size());
            for (const auto& line : lines) {
                ASSERT_EQ(line.size(), size_t(2 + stft.Bins()));
                const int channel = static_cast<int>(line[0]);
                const auto column = static_cast<int64_t>(line[1]);
                const std::vector<float> ours = ColumnLevels(sound, stft, channel, column);
                const double loudest = *std::max_element(line.begin() + 2, line.end());
                double worst = 0, powerError = 0, powerSum = 0;
                for (int k = 0; k < stft.Bins(); ++k) {
                    const double reference = line[size_t(2 + k)];
                    if (reference > loudest - 60) worst = std::max(worst, std::abs(ours[size_t(k)] - reference));
                    powerError += std::abs(std::pow(10.0, ours[size_t(k)] / 10) - std::pow(10.0, reference / 10));
                    powerSum += std::pow(10.0, reference / 10);
                }
                EXPECT_LT(worst, 0.01) << "channel " << channel << ", column " << column;
                EXPECT_LT(powerError / powerSum, 1e-5) << "channel " << channel << ", column " << column;
            }
        }
}

// A full-scale tone on a bin reads 0 dB there (within the last step of 16 bits) and is the
// column's loudest bin; halfway between two bins it lands in one of them.
TEST(ShortTimeSpectrum, ToneLandsInItsBinAtEveryRate)
{
    for (int rate : {8000, 11025, 22050, 44100, 48000, 96000})
        for (int n : {256, 2048, 8192}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, N = " << n);
            const CShortTimeSpectrum stft({n, WindowShape::Hann});
            const double step = static_cast<double>(rate) / n;
            const int bin = static_cast<int>(std::lround(1000 / step));
            for (double offset : {0.0, 0.5}) {
                CWaveBuffer sound;
                test::MakeSignal(sound, 1, 16, rate, 4 * n, {{(bin + offset) * step, 32767.0 / 32768}});
                const std::vector<float> db = ColumnLevels(sound, stft, 0, stft.ColumnCount(4 * n) / 2);
                const int peak = static_cast<int>(std::max_element(db.begin(), db.end()) - db.begin());
                if (offset == 0.0) {
                    EXPECT_EQ(peak, bin);
                    EXPECT_NEAR(db[size_t(bin)], 20 * std::log10(32767.0 / 32768), 0.01);
                } else {
                    EXPECT_TRUE(peak == bin || peak == bin + 1) << "peak at bin " << peak;
                    EXPECT_NEAR(db[size_t(peak)], -1.42, 0.05) << "Hann's loss halfway between bins";
                }
            }
        }
}

// The codes are the levels in 0.75 dB steps from −180 dB, each at most one step from the exact
// rounding (the table of logarithms is good to 0.005 dB); silence and overshoot hold at the ends.
TEST(ShortTimeSpectrum, CodesAreTheLevelsInSteps)
{
    CWaveBuffer sound;
    test::MakeSignal(sound, 1, 16, 44100, 8192, {{1000, 0.9}, {5000, 1e-4}}, 1e-3);
    const CShortTimeSpectrum stft({2048, WindowShape::BlackmanHarris});
    std::vector<float> samples(2048), db(1025);
    std::vector<uint8_t> codes(1025);
    CShortTimeSpectrum::Work work;
    ReadSampleFloats(sound, 0, stft.WindowStart(8), 2048, samples.data());
    stft.Levels(samples.data(), db.data(), work);
    stft.Codes(samples.data(), codes.data(), work);
    int exact = 0;
    for (int k = 0; k < 1025; ++k) {
        const double rounded = std::clamp<double>(std::round((db[size_t(k)] - kLevelCodeFloorDb) / kLevelCodeStepDb), 0.0, 255.0);
        ASSERT_LE(std::abs(codes[size_t(k)] - rounded), 1.0) << "bin " << k << " at " << db[size_t(k)] << " dB";
        exact += codes[size_t(k)] == rounded;
        EXPECT_NEAR(CodeLevel(codes[size_t(k)]), std::max(db[size_t(k)], kLevelCodeFloorDb), kLevelCodeStepDb) << "bin " << k;
    }
    EXPECT_GT(exact, 1000);

    std::fill(samples.begin(), samples.end(), 0.0f);
    stft.Codes(samples.data(), codes.data(), work);
    EXPECT_EQ(*std::max_element(codes.begin(), codes.end()), 0) << "silence";
    std::fill(samples.begin(), samples.end(), 1e6f);
    stft.Codes(samples.data(), codes.data(), work);
    EXPECT_EQ(codes[0], 255) << "a level beyond the top";
}

// Where the columns stand: the count, the window's first frame, and the first column an edit
// from a frame reaches (the one before it reads only earlier frames).
TEST(ShortTimeSpectrum, ColumnsStandWhereTheirFramesAre)
{
    const CShortTimeSpectrum stft({1024, WindowShape::Hann}); // hop 256, window from j·256 − 384
    EXPECT_EQ(stft.Hop(), 256);
    EXPECT_EQ(stft.Bins(), 513);
    struct Count {
        int64_t frames, columns;
    };
    for (const Count c : {Count{0, 0}, Count{1, 1}, Count{256, 1}, Count{257, 2}, Count{int64_t(3) << 31, (int64_t(3) << 31) / 256}})
        EXPECT_EQ(stft.ColumnCount(c.frames), c.columns) << c.frames << " frames";
    EXPECT_EQ(stft.WindowStart(0), -384);
    EXPECT_EQ(stft.WindowStart(10), 2176);
    for (int64_t frame : {int64_t(0), int64_t(639), int64_t(640), int64_t(641), int64_t(100000), int64_t(5) << 32}) {
        const int64_t j = stft.FirstColumnReaching(frame);
        EXPECT_GE(stft.WindowStart(j) + stft.Size() - 1, frame) << "column " << j << " reads frame " << frame;
        if (j > 0) {
            EXPECT_LT(stft.WindowStart(j - 1) + stft.Size() - 1, frame) << "column " << j - 1 << " does not";
        }
    }
}

} // namespace
} // namespace velar
