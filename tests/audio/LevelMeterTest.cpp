// The level meter drawn into an image: scales, bar ends, partial repaints, layout.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/LevelMeterModel.h"
#include "tests/support/TestSupport.h"

namespace velar::test {
namespace {

// Draws the level meter into a pixel array and checks the pixels against lengths worked out by
// hand. A typical test sets scale, reference and level on a CLevelMeterModel, renders it with
// RenderMeter at the size SetLevel was given, and then reads single pixels or counts those that
// differ from the background. Two tables of cases cover the bar's length and the strip that
// SetLevel returns for repainting. The last tests cover the layout of a pair of meters and the
// stored meter type.
constexpr int kW = 22, kH = 302; // inner 20 × 300

/// Rows of the inner area that hold bar pixels (column in the middle).
int BarRows(const std::vector<uint32_t>& px, const CLevelMeterModel& m, int w = kW, int h = kH)
{
    // Whatever differs from the background counts, ticks and labels included, so callers hide the
    // labels first. Rows 0 and h - 1 belong to the frame.
    int rows = 0;
    for (int y = 1; y < h - 1; ++y)
        if (px[static_cast<size_t>(y) * w + w / 2] != m.GetBackColor()) ++rows;
    return rows;
}

int BarColumns(const std::vector<uint32_t>& px, const CLevelMeterModel& m, int w, int h)
{
    // Reads the middle row, for meters whose bar runs sideways; columns 0 and w - 1 are frame.
    int cols = 0;
    for (int x = 1; x < w - 1; ++x)
        if (px[static_cast<size_t>(h / 2) * w + x] != m.GetBackColor()) ++cols;
    return cols;
}

struct BarCase {
    const char* name;
    // fullScalePlusOne is twice the level that counts as full: 65536 puts it at 32768, 256 at 128.
    // The bar follows the magnitude of peak, except that the hugely negative "nothing measured"
    // values draw nothing.
    int type, fullScalePlusOne, peak;
    int rows; ///< bar rows out of 300
};

class BarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarTest, RenderedBarHasTheLengthOfTheLevel)
{
    const BarCase& c = GetParam();
    CLevelMeterModel m;
    m.ShowLabels(0);
    m.SetType(c.type);
    m.SetReference(c.fullScalePlusOne);
    m.SetLevel(c.peak, kW, kH);
    const auto px = RenderMeter(m, kW, kH);
    EXPECT_EQ(BarRows(px, m), c.rows);
    // Pixels and computed rectangle are held to the same number, so drawing and geometry can't
    // drift apart.
    EXPECT_EQ(m.Bar(kW, kH).Height(), c.rows);
}

// A dB bar fills (range + level) / range of the 300 rows: −6.02 dB gives 23.98 / 30 × 300 ≈ 240.
// An absolute bar fills peak / reference: 8192 / 32768 × 300 = 75, while 400 against 128 is held
// at 300. Exactly 0 dB is a case of its own: 32768 draws nothing, 32767 fills the meter.
INSTANTIATE_TEST_SUITE_P(
    Meter, BarTest,
    ::testing::Values(BarCase{"ZeroDbIsDrawnEmpty", kMeter30dB, 65536, 32768, 0},
                      // −6.02 dB on the −30 dB scale: the top 20 % stays empty.
                      BarCase{"HalfScaleOn30dB", kMeter30dB, 65536, 16384, 240},
                      BarCase{"HalfScaleOn60dB", kMeter60dB, 65536, -16384, 270},
                      BarCase{"HalfScaleOn90dB", kMeter90dB, 65536, 16384, 280},
                      BarCase{"ZeroPeakOn60dBIsEmpty", kMeter60dB, 65536, 0, 0},
                      BarCase{"BelowTheFloorIsEmpty", kMeter30dB, 65536, 10, 0},
                      BarCase{"JustBelowFullScaleFills", kMeter30dB, 65536, 32767, 300},
                      BarCase{"AbsoluteHalfFor8Bit", kMeterAbsolute, 256, 64, 150},
                      BarCase{"AbsoluteFullFor8Bit", kMeterAbsolute, 256, 128, 300},
                      BarCase{"AbsoluteQuarterFor16Bit", kMeterAbsolute, 65536, -8192, 75},
                      BarCase{"LouderThanTheReferenceStaysInside", kMeterAbsolute, 256, 400, 300},
                      BarCase{"NothingMeasuredIsEmpty", kMeterAbsolute, 256, -999999, 0},
                      BarCase{"NothingMeasuredOnDbIsEmpty", kMeter30dB, 256, -9999999, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelMeter, BarTakesTheLowerPartOfThePictureSoColoursStayAtTheirLevel)
{
    CLevelMeterModel m;
    m.ShowLabels(0);
    m.SetType(kMeterAbsolute);
    m.SetReference(256);
    m.SetLevel(64, kW, kH);
    // 64 of 128 is half the height, so the source is the lower half of the 60 × 300 picture.
    EXPECT_EQ(m.PictureSource(kW, kH), (MeterRect{0, 150, 60, 300}));
    const auto half = RenderMeter(m, kW, kH);
    m.SetLevel(128, kW, kH);
    const auto full = RenderMeter(m, kW, kH);
    // The bottom row has the same colour however high the bar reaches, and that is the
    // picture's bottom colour.
    const size_t bottom = static_cast<size_t>(kH - 2) * kW + kW / 2;
    EXPECT_EQ(half[bottom], full[bottom]);
    const auto& picture = MeterBarPicture();
    // Maps a meter column to a picture column: inner column 11 − 1 = 10 of 20 lands on 10 × 60 /
    // 20 = 30.
    const int sx = (kW / 2 - 1) * 60 / 20;
    EXPECT_EQ(full[bottom], picture[299 * 60 + sx]);
    EXPECT_EQ(full[static_cast<size_t>(1) * kW + kW / 2], picture[0 * 60 + sx]);
    // Green at the bottom, red at the top.
    EXPECT_GT((picture[299 * 60] >> 8) & 0xFF, 150u);
    // Shifting without a mask also demands that the byte above red is zero.
    EXPECT_EQ(picture[0] >> 16, 0xFFu);
    EXPECT_LT((picture[0] >> 8) & 0xFF, 20u);
}

TEST(LevelMeter, FrameIsSunkenAndNeverPaintedOver)
{
    CLevelMeterModel m;
    m.SetReference(256);
    // 1000 is far above the reference of 128, so a bar that wasn't held inside would run over the
    // frame.
    m.SetLevel(1000, kW, kH);
    const auto px = RenderMeter(m, kW, kH);
    EXPECT_EQ(px[0], kMeterShadow);
    EXPECT_EQ(px[static_cast<size_t>(kW) * (kH - 1) + kW - 1], kMeterHighlight);
    EXPECT_EQ(px[kW / 2], kMeterShadow);                                     // top edge
    EXPECT_EQ(px[static_cast<size_t>(kH - 1) * kW + kW / 2], kMeterHighlight); // bottom edge
}

struct StripCase {
    const char* name;
    int type, from, to;
    MeterRect strip;
};

class StripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTest, ALevelChangeRepaintsOnlyTheStripBetweenTheBarEnds)
{
    const StripCase& c = GetParam();
    CLevelMeterModel m;
    m.SetType(c.type);
    m.SetReference(256);
    m.SetLevel(c.from, kW, kH);
    // 32 of 128 fills 75 rows, so the bar starts at 301 − 75 = 226; 64 fills 150 and starts at
    // 151. Only rows 151 to 225 change, as the bottom of a rectangle is exclusive. Going from 64
    // to −64 leaves the length as it was and gives an empty rectangle.
    EXPECT_EQ(m.SetLevel(c.to, kW, kH), c.strip);
}

INSTANTIATE_TEST_SUITE_P(Meter, StripTest,
                         ::testing::Values(StripCase{"Rising", kMeterAbsolute, 32, 64, {1, 151, 21, 226}},
                                           StripCase{"Falling", kMeterAbsolute, 128, 64, {1, 1, 21, 151}},
                                           StripCase{"Unchanged", kMeterAbsolute, 64, -64, {}},
                                           StripCase{"DbRise", kMeter30dB, 0, 64, {1, 61, 21, 301}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelMeter, WideMeterDrawsItsBarFromTheLeft)
{
    constexpr int w = 202, h = 20;
    CLevelMeterModel m;
    m.ShowLabels(0);
    m.SetType(kMeterAbsolute);
    m.SetReference(256);
    m.SetLevel(64, w, h);
    const auto px = RenderMeter(m, w, h);
    // The inner width is 200, so 64 of 128 covers columns 1 to 100 and column 150 stays
    // background.
    EXPECT_EQ(BarColumns(px, m, w, h), 100);
    EXPECT_NE(px[static_cast<size_t>(h / 2) * w + 1], m.GetBackColor());
    EXPECT_EQ(px[static_cast<size_t>(h / 2) * w + 150], m.GetBackColor());
    // Unlike the tall meter, a wide one at half level still takes the whole picture as its source.
    EXPECT_EQ(m.PictureSource(w, h), (MeterRect{0, 0, 60, 300}));
    m.SetType(kMeter30dB);
    m.SetLevel(64, w, h); // −6.02 dB below the reference of 128
    EXPECT_EQ(m.Bar(w, h).right, 1 + 200 - 40);
}

TEST(LevelMeter, TicksAndLabelsFollowTheScale)
{
    CLevelMeterModel m;
    m.SetType(kMeter30dB);
    std::vector<std::string> labels;
    for (const MeterTick& t : m.Ticks(kW, kH)) labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"-30 ", "-27 ", "-24 ", "-21 ", "-18 ", "-15 ", "-12 ", "-9 ", "-6 ", "-3 "}));
    m.SetType(kMeter90dB);
    // Ten ticks divide the scale evenly, so tick 1 sits a tenth above the floor: −90 + 9 = −81.
    EXPECT_EQ(m.Ticks(kW, kH)[1].label, "-81 ");
    m.SetType(kMeterAbsolute);
    EXPECT_EQ(m.Ticks(kW, kH)[9].label, "90%");
    EXPECT_EQ(m.GetFloor(), -90); // the absolute scale keeps the floor
    // Ticks count from the bottom of a vertical meter.
    EXPECT_EQ(m.Ticks(kW, kH)[0].y, 300);
    EXPECT_EQ(m.Ticks(kW, kH)[5].y, 150);

    m.SetTickColor(0x00FF00);
    const auto shown = RenderMeter(m, kW, kH);
    // Row 150 is where tick 5 lies, and column 1 is the first one inside the frame.
    EXPECT_EQ(shown[static_cast<size_t>(150) * kW + 1], 0x00FF00u);
    m.ShowLabels(0);
    const auto hidden = RenderMeter(m, kW, kH);
    EXPECT_EQ(hidden[static_cast<size_t>(150) * kW + 1], m.GetBackColor());
}

TEST(LevelMeter, ColoursComeFromTheView)
{
    CLevelMeterModel m;
    m.SetBackColor(0x102030);
    const auto px = RenderMeter(m, kW, kH);
    // No level was set, so the background shows here. Its three bytes differ, which would expose
    // swapped colour channels.
    EXPECT_EQ(px[static_cast<size_t>(100) * kW + 10], 0x102030u);
}

TEST(PlayMeterLayout, TallBarPutsTheMetersSideBySide)
{
    const PlayMeterLayout l = LayoutPlayMeter(60, 400);
    EXPECT_TRUE(l.vertical);
    // With 4 pixels around and between the meters, each is (60 − 3 × 4) / 2 = 24 wide.
    EXPECT_EQ(l.left, (MeterRect{4, 4, 28, 396}));
    EXPECT_EQ(l.right, (MeterRect{32, 4, 56, 396}));
}

TEST(PlayMeterLayout, WideBarPutsTheLeftMeterAboveTheRight)
{
    const PlayMeterLayout l = LayoutPlayMeter(400, 60);
    EXPECT_FALSE(l.vertical);
    EXPECT_EQ(l.left, (MeterRect{4, 4, 396, 28}));
    EXPECT_EQ(l.right, (MeterRect{4, 32, 396, 56}));
    EXPECT_FALSE(CLevelMeterModel::IsVertical(l.left.Width(), l.left.Height()));
}

TEST(PlayMeterSettings, MeterTypeReadsZeroToThreeAndOneForAnythingElse)
{
    TempDir home;
    // Points the settings at an empty directory, so that the defaults are what is read first.
    setenv("VELAR_STUDIO_HOME", home.Path().c_str(), 1);
    EXPECT_EQ(ReadMeterType(), 0); // no file: the −30 dB scale
    // A value out of range isn't clamped to the nearer end: 7 and −1 both read as 1.
    for (auto [stored, read] : std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, 3}, {7, 1}, {-1, 1}}) {
        ASSERT_TRUE(kPlayingMeterType.Write(stored));
        EXPECT_EQ(ReadMeterType(), read) << stored;
    }
    EXPECT_EQ(kShowLabels.Read(), 0);
    unsetenv("VELAR_STUDIO_HOME");
}

} // namespace
} // namespace velar::test
