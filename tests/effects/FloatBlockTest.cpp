// The float work block: loading and storing packed samples, the rounding and saturation of the
// store, and its agreement with the sound's one write-back path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "effects/FloatBlock.h"
#include "tests/effects/EffectTestSupport.h"
#include "wave/FloatStore.h"

namespace velar::test {
namespace {

struct StoreCase {
    float value;
    int rounded16, rounded8, truncated16;
};

// Positive fractions above one half round up, everything else truncates toward zero; what
// passes the width holds at its limit instead of wrapping round to the other sign.
const StoreCase kStoreCases[] = {
    {2.7f, 3, 3, 2},          {2.5f, 2, 2, 2},          {-2.7f, -2, -2, -2},      {0.51f, 1, 1, 0},
    {-0.9f, 0, 0, 0},         {126.6f, 127, 127, 126},  {127.6f, 128, 127, 127},  {-128.9f, -128, -128, -128},
    {32767.4f, 32767, 127, 32767}, {32767.6f, 32767, 127, 32767}, {32768.0f, 32767, 127, 32767},
    {40000.0f, 32767, 127, 32767}, {-32768.9f, -32768, -128, -32768}, {-40000.0f, -32768, -128, -32768},
    {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}, {std::numeric_limits<float>::infinity(), 32767, 127, 32767},
};

TEST(FloatBlock, StoresRoundUpOnlyPositiveFractionsAboveOneHalfAndSaturate)
{
    const int n = static_cast<int>(std::size(kStoreCases));
    CFloatBlock wide, narrow;
    ASSERT_TRUE(wide.Allocate(44100, 16, 2, n));
    ASSERT_TRUE(narrow.Allocate(44100, 8, 2, n));
    for (int i = 0; i < n; ++i) wide.Right()[i] = narrow.Right()[i] = kStoreCases[i].value;
    std::vector<int16_t> s16(static_cast<size_t>(n));
    std::vector<int8_t> s8(static_cast<size_t>(n));
    wide.Store16(s16.data(), 1);
    narrow.Store8(s8.data(), 1);
    // The packed bytes of the block store the same as the packed arrays.
    std::vector<uint8_t> bytes16(static_cast<size_t>(n) * 4), bytes8(static_cast<size_t>(n) * 2);
    wide.StoreBytes(bytes16.data(), true);
    narrow.StoreBytes(bytes8.data(), true);
    for (int i = 0; i < n; ++i) {
        const StoreCase& c = kStoreCases[i];
        SCOPED_TRACE(c.value);
        EXPECT_EQ(s16[static_cast<size_t>(i)], c.rounded16);
        EXPECT_EQ(s8[static_cast<size_t>(i)], c.rounded8);
        EXPECT_EQ(static_cast<int16_t>(bytes16[4 * i + 2] | bytes16[4 * i + 3] << 8), c.rounded16);
        EXPECT_EQ(bytes8[2 * i + 1] - 128, c.rounded8);
        // The truncating store is the sound's own write-back.
        EXPECT_EQ(StoredSampleValue(c.value, -32768, 32767), c.truncated16);
    }
    // The array rounding the runs end with agrees.
    std::vector<float> values16, values8;
    for (const StoreCase& c : kStoreCases) values16.push_back(c.value);
    values8 = values16;
    RoundSampleValues(values16.data(), values16.size(), -32768, 32767);
    RoundSampleValues(values8.data(), values8.size(), -128, 127);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(values16[static_cast<size_t>(i)], kStoreCases[i].rounded16) << kStoreCases[i].value;
        EXPECT_EQ(values8[static_cast<size_t>(i)], kStoreCases[i].rounded8) << kStoreCases[i].value;
    }
    wide.StoreBytes(bytes16.data(), false);
    for (int i = 0; i < n; ++i) EXPECT_EQ(static_cast<int16_t>(bytes16[4 * i + 2] | bytes16[4 * i + 3] << 8), kStoreCases[i].truncated16);
}

TEST(FloatBlock, LoadsTheValuesOfPackedArraysAndOfTheSoundsBytes)
{
    const int16_t wide[] = {-32768, -1, 0, 1, 32767};
    const int8_t narrow[] = {-128, -1, 0, 1, 127};
    CFloatBlock block;
    ASSERT_TRUE(block.Allocate(8000, 16, 2, 5));
    block.Load16(wide, 0);
    block.Load8(narrow, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(block.Left()[i], wide[i]);
        EXPECT_EQ(block.Right()[i], narrow[i]);
    }
    EXPECT_EQ(block.Values(), 10);
    // A stereo 16-bit sound's bytes deinterleave into the two arrays.
    auto sound = MakeSound(2, 16, 8000, 5, [&](int c, int f) { return c == 0 ? wide[f] : -wide[4 - f] / 2; });
    block.LoadFrames(*sound, 0);
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(block.Left()[f], sound->GetSample(0, f));
        EXPECT_EQ(block.Right()[f], sound->GetSample(1, f));
    }
}

TEST(FloatBlock, EightBitSoundsComeBackByteForByteThroughEffectsThatChangeNothing)
{
    // Every stored byte, through the truncating path (Volume 100 %) and the rounding one
    // (Dynamics with the untouched curve).
    auto sound = MakeSound(1, 8, 8000, 256, [](int, int f) { return f - 128; });
    for (const EffectFactory& factory : {FactoryOf(CVolumeParams{}), FactoryOf(CDynamicsParams{})}) {
        auto result = Applied(*sound, factory);
        EXPECT_EQ(0, std::memcmp(result->GetData(), sound->GetData(), 256));
    }
}

} // namespace
} // namespace velar::test
