// The measure of a heard tone: a gap of silence a late stream leaves changes neither pitch nor
// length, while a wrong pitch, lost samples or samples played twice still show.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/audio/AudioTestSupport.h"
#include "wave/WaveBuffer.h"

namespace velar::test {
namespace {

using Samples = std::vector<int>;

void Silence(Samples& v, int at, int count) { v.insert(v.begin() + at, static_cast<size_t>(count), 0); }
void Lose(Samples& v, int at, int count) { v.erase(v.begin() + at, v.begin() + at + count); }
void Twice(Samples& v, int at, int count)
{
    const Samples block(v.begin() + at, v.begin() + at + count);
    v.insert(v.begin() + at + count, block.begin(), block.end());
}

TEST(ToneMeasure, GapsAreCountedApartAndFaultsStillShow)
{
    struct Case {
        const char* name;
        double frequency;
        std::function<void(Samples&)> change;
        double longer; ///< seconds beyond the clean tone's
        int gaps;
    };
    const Case cases[] = {
        {"clean", 440.0, [](Samples&) {}, 0, 0},
        {"a late buffer: 13 ms of silence", 440.0, [](Samples& v) { Silence(v, 22050, 573); }, 0, 1},
        {"two of them", 440.0, [](Samples& v) { Silence(v, 10000, 400); Silence(v, 30000, 600); }, 0, 2},
        {"a wrong pitch", 434.7, [](Samples&) {}, 0, 0},
        {"a block lost", 440.0, [](Samples& v) { Lose(v, 22050, 1024); }, -1024 / 44100.0, 0},
        {"a block played twice", 440.0, [](Samples& v) { Twice(v, 22050, 1024); }, 1024 / 44100.0, 0},
    };
    CWaveBuffer plain;
    MakeTone(plain, 1, 16, 44100, 1.0, 440.0, 0.5);
    const ToneStats clean = MeasureTone(plain);
    // Above a tenth of full scale the 10 ms fades leave a little less than 0.996 s of the 1 s tone.
    EXPECT_NEAR(clean.seconds, 0.995, 0.001);
    for (const Case& c : cases) {
        CWaveBuffer tone;
        MakeTone(tone, 1, 16, 44100, 1.0, c.frequency, 0.5);
        Samples v(static_cast<size_t>(tone.GetFrameCount()));
        for (size_t f = 0; f < v.size(); ++f) v[f] = tone.GetSample(0, static_cast<int>(f));
        c.change(v);
        CWaveBuffer heard;
        ASSERT_TRUE(heard.Create(1, 16, 44100, static_cast<int>(v.size())));
        for (size_t f = 0; f < v.size(); ++f) heard.SetSample(0, static_cast<int>(f), v[f]);
        const ToneStats st = MeasureTone(heard);
        EXPECT_NEAR(st.frequency, c.frequency, 0.05) << c.name;
        EXPECT_NEAR(st.seconds, clean.seconds + c.longer, 0.0005) << c.name;
        EXPECT_EQ(st.gaps, c.gaps) << c.name;
        EXPECT_NEAR(Db(st.peak, 32768), -6.02, 0.05) << c.name;
    }
}

} // namespace
} // namespace velar::test
