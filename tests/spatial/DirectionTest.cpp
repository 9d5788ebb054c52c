// Where a position sounds from: direction, table entries per ear, distance gain, and the rule
// that decides when a moving source changes its responses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "spatial/HrirRing.h"
#include "spatial/SourceDirection.h"
#include "spatial/SystemBalls.h"

namespace velar {
namespace {

// left and right are the table entries expected for each ear. In a position x points right, y
// ahead and z up.
struct PositionCase {
    const char* what;
    SourcePosition position;
    int left, right;
    float gain;
};

TEST(SourceDirection, EdgePositions)
{
    // The gains follow 0.6 divided by the distance, held at 1 from 0.6 inward: distance 2 gives
    // 0.3, √2 gives about 0.424, and 0.3 gives 1. Entry 360, the zenith, also stands in for
    // directions too far below and for the listener's own place, which has no direction.
    const PositionCase cases[] = {
        {"right, distance 1", {1, 0, 0}, 141, 159, 0.6f},
        {"left, distance 1", {-1, 0, 0}, 159, 141, 0.6f},
        {"ahead, inside 0.6", {0, 0.3f, 0}, 132, 132, 1.0f},
        {"behind", {0, -1, 0}, 150, 150, 0.6f},
        {"straight below", {0, 0, -1}, 360, 360, 0.6f},
        {"straight above", {0, 0, 2}, 360, 360, 0.3f},
        {"elevation -45", {0, 1, -1}, 360, 360, 0.6f / std::sqrt(2.0f)},
        {"at the listener", {0, 0, 0}, 360, 360, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SourceDirection d = ComputeSourceDirection(c.position);
        EXPECT_EQ(d.leftEntry, c.left);
        EXPECT_EQ(d.rightEntry, c.right);
        EXPECT_FLOAT_EQ(DistanceGain(c.position), c.gain);
    }
    // Azimuth grows clockwise from straight ahead, so right is 90 and not 270.
    const SourceDirection right = ComputeSourceDirection({1, 0, 0});
    EXPECT_FLOAT_EQ(right.azimuth, 90.0f);
    EXPECT_FLOAT_EQ(right.elevation, 0.0f);
}

struct AngleCase {
    const char* what;
    float elevation, azimuth;
    int left, right;
};

TEST(SourceDirection, EdgeAngles)
{
    // The left ear takes the azimuth and the right ear its mirror, 360 minus the azimuth, each
    // rounded to the nearest step of the ring. Ring 0 starts at entry 132 in steps of 10, so
    // azimuth 90 gives 132 + 9 = 141 and its mirror 270 gives 132 + 27 = 159. Rounding can reach a
    // full circle: 335 / 60 rounds to 6 on ring 80, which has to wrap to the ring's first entry,
    // 354.
    const AngleCase cases[] = {
        {"elevation exactly -40 is the zenith", -40.0f, 0.0f, 360, 360},
        {"elevation -39 is ring -40", -39.0f, 0.0f, 0, 0},
        {"azimuth 356 wraps to 0, its mirror 4 too", 0.0f, 356.0f, 132, 132},
        {"elevation 80 azimuth 335 wraps on its ring", 80.0f, 335.0f, 354, 354},
        {"elevation 84.9 is still ring 80", 84.9f, 0.0f, 354, 354},
        {"elevation 85 is the zenith", 85.0f, 0.0f, 360, 360},
        {"azimuth 90 mirrors to 270", 0.0f, 90.0f, 141, 159},
        {"ring 50, 15-degree steps", 50.0f, 60.0f, 304, 320},
        {"elevation not a number", std::numeric_limits<float>::quiet_NaN(), 10.0f, 360, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SourceDirection d = SourceDirectionFromAngles(c.elevation, c.azimuth);
        EXPECT_EQ(d.leftEntry, c.left);
        EXPECT_EQ(d.rightEntry, c.right);
    }
}

TEST(SourceDirection, EveryRingAzimuthFindsItsOwnEntry)
{
    // The angles lie exactly on the grid, so each must come back as the ring's first entry plus j.
    // A wrong start, step or count in the ring table shows up here.
    for (const HrirRing& ring : kHrirRings) {
        for (int j = 0; j < ring.entries; ++j) {
            SCOPED_TRACE(testing::Message() << "elevation " << ring.elevation << " azimuth " << j * ring.step);
            EXPECT_EQ(HrirIndex(static_cast<float>(ring.elevation), static_cast<float>(j * ring.step)), ring.first + j);
        }
    }
}

TEST(SourceDirection, OutOfRangeAnglesStayInsideTheTable)
{
    // Each value serves as elevation and as azimuth, 81 pairs in all. Only the limits 0 … 360 are
    // checked, not which entry is chosen; huge and non-finite angles must be dealt with before
    // they become an index.
    const float angles[] = {-1e30f, -720.0f, -90.0f, -0.1f, 359.99f, 360.0f, 1e30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float elevation : angles) {
        for (float azimuth : angles) {
            const int e = HrirIndex(elevation, azimuth);
            EXPECT_GE(e, 0);
            EXPECT_LE(e, 360);
        }
    }
}

TEST(SourceDirection, PositionsThatAreNotFiniteAreSilentAtTheZenith)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One coordinate that is not finite is enough. The entry must still be a valid index, and the
    // gain of exactly 0 is what silences the source.
    const SourcePosition positions[] = {{inf, 0, 0}, {0, nan, 0}, {1, 1, -inf}};
    for (const auto& p : positions) {
        EXPECT_EQ(ComputeSourceDirection(p).leftEntry, 360);
        EXPECT_EQ(DistanceGain(p), 0.0f);
    }
}

struct BallCase {
    int ball;
    int left, right;
    float gain;
};

TEST(SystemBalls, EntriesAndGains)
{
    // Balls that mirror each other left to right swap their entries, such as 1 and 3 with 92 and
    // 65, and share a gain. Balls on the middle plane have equal entries. Ball 11 sits at the
    // listener, hence the zenith entry and gain 1.
    const BallCase cases[] = {
        {1, 92, 65, 0.4f},         {2, 30, 30, 0.5366563f},   {3, 65, 92, 0.4f},         {4, 137, 164, 0.4242641f},
        {5, 132, 132, 0.6f},       {6, 164, 137, 0.4242641f}, {7, 296, 274, 0.3464102f}, {8, 300, 300, 0.4242641f},
        {9, 274, 296, 0.3464102f}, {10, 53, 38, 0.5366563f},  {11, 360, 360, 1.0f},      {12, 38, 53, 0.5366563f},
        {13, 141, 159, 0.6f},      {14, 159, 141, 0.6f},      {15, 318, 306, 0.4242641f}, {16, 360, 360, 0.6f},
        {17, 306, 318, 0.4242641f}, {18, 83, 74, 0.4f},       {19, 45, 45, 0.5366563f},  {20, 74, 83, 0.4f},
        {21, 146, 155, 0.4242641f}, {22, 150, 150, 0.6f},     {23, 155, 146, 0.4242641f}, {24, 289, 281, 0.3464102f},
        {25, 312, 312, 0.4242641f}, {26, 281, 289, 0.3464102f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball " << c.ball);
        SourcePosition p;
        ASSERT_TRUE(SystemBallPosition(c.ball, p));
        const SourceDirection d = ComputeSourceDirection(p);
        EXPECT_EQ(d.leftEntry, c.left);
        EXPECT_EQ(d.rightEntry, c.right);
        // The table's gains are rounded to seven digits, so they are compared within a tolerance.
        EXPECT_NEAR(DistanceGain(p), c.gain, 1e-6);
    }
    // 0 and 27 lie just outside the balls 1 … 26. A refused number must leave the caller's
    // position as it was, which the unlikely 7, 7, 7 makes visible.
    SourcePosition untouched{7, 7, 7};
    EXPECT_FALSE(SystemBallPosition(0, untouched));
    EXPECT_FALSE(SystemBallPosition(27, untouched));
    EXPECT_EQ(untouched, (SourcePosition{7, 7, 7}));
}

// A move between two directions, given as angles, and whether the responses must change for it.
struct ExchangeCase {
    const char* what;
    float fromElevation, fromAzimuth, toElevation, toAzimuth;
    bool exchange;
};

TEST(SourceDirection, ResponsesAreExchangedOnlyPastTenDegrees)
{
    // Two conditions must hold together: an angle changes by more than 10 degrees, and the entries
    // differ. Azimuth 9 already rounds to the next entry but is too close; on ring 80, 25 degrees
    // is far enough but still rounds to the same entry. Azimuth differences go the short way
    // round, so 355 to 6 counts as 11 and not 349.
    const ExchangeCase cases[] = {
        {"9 degrees: other entry, too close", 0, 0, 0, 9, false},
        {"18 degrees", 0, 0, 0, 18, true},
        {"exactly 10 is not past 10", 0, 0, 0, 10, false},
        {"the short way round: 355 to 4", 0, 355, 0, 4, false},
        {"the short way round: 355 to 6", 0, 355, 0, 6, true},
        {"11 degrees up", 0, 0, 11, 0, true},
        {"far but the same entries (ring 80, 60-degree step)", 80, 0, 80, 25, false},
        {"into the zenith", 60, 0, 86, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SourceDirection from = SourceDirectionFromAngles(c.fromElevation, c.fromAzimuth);
        const SourceDirection to = SourceDirectionFromAngles(c.toElevation, c.toAzimuth);
        EXPECT_EQ(ShouldExchangeResponses(from, to), c.exchange);
    }
}

} // namespace
} // namespace velar
