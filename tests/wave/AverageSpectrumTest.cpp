// The averaged spectrum: its text against Welch's average computed by numpy, a full-scale tone
// at 0 dB, the peak between two bins, the pool's result the same as one thread's, and a file
// that cannot be written left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/wave/SpectrumFixtures.h"
#include "tests/support/TestSupport.h"
#include "base/ThreadPool.h"
#include "wave/AverageSpectrum.h"
#include "wave/WaveBuffer.h"

namespace velar {
namespace {

// The whole sound, a stretch inside it and one shorter than the window, for small, middle and
// large windows of both shapes: every line of the text is numpy's bin frequency and, for the
// levels within 80 dB of the loudest, its level to the text's three decimals.
TEST(AverageSpectrum, TextMatchesNumpysWelchAverage)
{
    VELAR_NEEDS(!test::NumpyPython().empty(), "python3 with numpy (python3-numpy)");
    test::TempDir dir;
    CWaveBuffer sound;
    test::MakeSignal(sound, 2, 16, 48000, 60000, {{250, 0.4}, {2500.5, 0.1}, {17000, 0.02}}, 0.003, 11);
    const std::string wav = dir / "signal.wav";
    ASSERT_TRUE(sound.Save(wav));
    CThreadPool pool(3);
    struct Stretch {
        int64_t first, end;
    };
    for (int n : {256, 2048, 8192})
        for (WindowShape shape : {WindowShape::Hann, WindowShape::BlackmanHarris})
            for (const Stretch s : {Stretch{0, 60000}, Stretch{10007, 41000}, Stretch{500, 700}}) {
                SCOPED_TRACE(testing::Message() << "N = " << n << ", " << WindowShapeOf(shape).name << ", frames " << s.first << " … " << s.end);
                const AverageSpectrum spectrum = ComputeAverageSpectrum(sound, s.first, s.end, {n, shape}, &pool);
                const test::ToolResult numpy = test::RunNumpy(
                    test::kNumpyWelch, {wav, std::to_string(n), test::ShapeOption(shape), std::to_string(s.first), std::to_string(s.end)});
                ASSERT_EQ(numpy.exitCode, 0) << numpy.output;
                const auto reference = test::ParseNumbers(numpy.output);
                const auto ours = test::ParseNumbers(SpectrumText(spectrum));
                ASSERT_EQ(ours.size(), size_t(n / 2 + 1));
                ASSERT_EQ(reference.size(), ours.size());
                double loudest = -1e9;
                for (const auto& line : reference) loudest = std::max(loudest, line[1]);
                for (size_t k = 0; k < ours.size(); ++k) {
                    ASSERT_EQ(ours[k].size(), 2u);
                    ASSERT_NEAR(ours[k][0], reference[k][0], 0.0006) << "bin " << k;
                    if (reference[k][1] > loudest - 80) {
                        ASSERT_NEAR(ours[k][1], reference[k][1], 0.005) << "bin " << k;
                    }
                }
            }
}

TEST(AverageSpectrum, TextIsFrequencyTabLevelPerLine)
{
    CWaveBuffer sound;
    test::MakeSignal(sound, 1, 16, 8000, 4096, {{1000, 32767.0 / 32768}});
    const AverageSpectrum spectrum = ComputeAverageSpectrum(sound, 0, 0, {256, WindowShape::Hann});
    EXPECT_EQ(spectrum.windows, (4096 - 256) / 128 + 1);
    const std::string text = SpectrumText(spectrum);
    EXPECT_EQ(text.substr(0, text.find('\n', 0) + 1).find('\t'), 5u) << text.substr(0, 40);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 129);
    // Bin 32 is 1000 Hz: a full-scale sine reads 0 dB.
    const size_t line = text.find("1000.000\t");
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(text.substr(line, 16), "1000.000\t-0.000\n");
}

// A tone between bins: the parabola finds it to a tenth of a bin and within half a decibel,
// where the loudest bin alone is off by up to half a bin and 1.4 dB; a range without bins finds none.
TEST(AverageSpectrum, PeakIsFoundBetweenBins)
{
    CWaveBuffer sound;
    const double tone = 44100.0 / 2048 * 100.37;
    test::MakeSignal(sound, 1, 16, 44100, 44100, {{tone, 0.5}});
    const AverageSpectrum spectrum = ComputeAverageSpectrum(sound, 0, 0, {2048, WindowShape::Hann});
    const SpectrumPeak peak = FindPeak(spectrum, 1500, 2500);
    EXPECT_EQ(peak.bin, 100);
    EXPECT_NEAR(peak.frequency, tone, 0.1 * 44100.0 / 2048);
    EXPECT_NEAR(peak.level, 20 * std::log10(0.5), 0.5);
    EXPECT_EQ(FindPeak(spectrum, 30000, 40000).bin, -1) << "above half the rate";
    EXPECT_EQ(FindPeak(spectrum, 2500, 1500).bin, 100) << "the ends in either order";
}

TEST(AverageSpectrum, SharesOnThePoolGiveOneThreadsResult)
{
    CWaveBuffer sound;
    test::MakeSignal(sound, 2, 8, 22050, 300000, {{123, 0.3}, {4567, 0.3}}, 0.05);
    CThreadPool pool(4);
    const AverageSpectrum alone = ComputeAverageSpectrum(sound, 1000, 299000, {512, WindowShape::BlackmanHarris});
    const AverageSpectrum shared = ComputeAverageSpectrum(sound, 1000, 299000, {512, WindowShape::BlackmanHarris}, &pool);
    ASSERT_EQ(alone.levels.size(), shared.levels.size());
    for (size_t k = 0; k < alone.levels.size(); ++k) EXPECT_NEAR(alone.levels[k], shared.levels[k], 1e-4) << "bin " << k;
}

TEST(AverageSpectrum, AFileThatCannotBeWrittenIsLeftAlone)
{
    test::TempDir dir;
    CWaveBuffer sound;
    test::MakeSignal(sound, 1, 16, 8000, 1000, {{100, 0.5}});
    const AverageSpectrum spectrum = ComputeAverageSpectrum(sound, 0, 0, {256, WindowShape::Hann});
    std::string reason;
    EXPECT_FALSE(WriteSpectrumText(dir / "missing/out.txt", spectrum, reason));
    EXPECT_FALSE(reason.empty());
    const std::string target = dir / "out.txt";
    std::ofstream(target) << "kept";
    ASSERT_TRUE(WriteSpectrumText(target, spectrum, reason)) << reason;
    EXPECT_EQ(test::ReadText(target), SpectrumText(spectrum));
}

} // namespace
} // namespace velar
