// The analysis windows: their periodic form, the values that define each shape, and the table
// the settings and the command line read.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "dsp/SpectralWindow.h"

namespace velar {
namespace {

struct ShapeCase {
    WindowShape shape;
    double first;  // w[0]
    double middle; // w[n/2]
    double mean;   // Σw / n: a_0
};

// Each shape at a small and a large size: the ends, the middle, the mean and the mirror
// w[k] = w[n − k] of the periodic form.
TEST(SpectralWindow, PeriodicShapesHaveTheirDefiningValues)
{
    const ShapeCase cases[] = {
        {WindowShape::Hann, 0.0, 1.0, 0.5},
        {WindowShape::BlackmanHarris, 0.35875 - 0.48829 + 0.14128 - 0.01168, 1.0, 0.35875},
    };
    for (const ShapeCase& c : cases)
        for (int n : {8, 256, 8192}) {
            SCOPED_TRACE(testing::Message() << WindowShapeOf(c.shape).name << ", n = " << n);
            const std::vector<float> w = MakeWindow(c.shape, n);
            ASSERT_EQ(w.size(), size_t(n));
            EXPECT_NEAR(w[0], c.first, 1e-7);
            EXPECT_NEAR(w[size_t(n / 2)], c.middle, 1e-6);
            EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0) / n, c.mean, 1e-6);
            for (int k = 1; k < n; ++k) ASSERT_NEAR(w[size_t(k)], w[size_t(n - k)], 1e-6) << "k = " << k;
        }
}

TEST(SpectralWindow, TableNamesEveryShapeOnceAndReadsStoredValues)
{
    EXPECT_EQ(WindowShapes().size(), 2u);
    EXPECT_STREQ(WindowShapeOf(WindowShape::Hann).name, "Hann");
    EXPECT_STREQ(WindowShapeOf(WindowShape::BlackmanHarris).option, "blackman-harris");
    EXPECT_EQ(WindowShapeFromValue(1), WindowShape::BlackmanHarris);
    for (int stranger : {-1, 2, 99}) EXPECT_EQ(WindowShapeFromValue(stranger), WindowShape::Hann) << stranger;
}

} // namespace
} // namespace velar
