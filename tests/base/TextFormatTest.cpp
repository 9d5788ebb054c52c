/*
 * Holds tables of values against the exact text expected for durations, printf-style formatting
 * and grouped thousands.
 */
#include <gtest/gtest.h>

#include "base/TextFormat.h"

using namespace velar;

TEST(TextFormat, TimeText)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Rounding to milliseconds comes before the split into fields, so 59.9996 carries into the
    // minutes. The tie 2.5625 goes to the even .562, and a negative time shows as zero.
    for (const Case c : {Case{75.5, "00:01:15.500"}, Case{0, "00:00:00.000"}, Case{5.25, "00:00:05.250"}, Case{9.9994, "00:00:09.999"}, Case{9.9996, "00:00:10.000"}, Case{59.9996, "00:01:00.000"}, Case{3599.9999, "01:00:00.000"}, Case{2.5625, "00:00:02.562"},
                         Case{10, "00:00:10.000"}, Case{3661.125, "01:01:01.125"}, Case{-1, "00:00:00.000"}})
        EXPECT_EQ(TimeText(c.seconds), c.text) << c.seconds;
}

TEST(TextFormat, PrintfAndGroupedNumbers)
{
    EXPECT_EQ(Format("%2.1fdB ( %3.2f%% )", -6.0206, 50.0), "-6.0dB ( 50.00% )");
    // A long result must come back whole, not cut at some buffer size.
    EXPECT_EQ(Format("%s", std::string(1000, 'x').c_str()).size(), 1000u);
    struct Case {
        long long value;
        const char* text;
    };
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{44100, "44,100"}, Case{1234567, "1,234,567"},
                         Case{-1234567, "-1,234,567"}})
        EXPECT_EQ(GroupedNumber(c.value), c.text);
}
