// Flanger and Modulator against their formulas in double precision, and their slow
// oscillators over ten minutes of sound.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/effects/EffectTestSupport.h"

namespace velar::test {
namespace {

constexpr double kPi = std::numbers::pi;

// The flanger as a ring of D + 1 values whose write position moves back,
// read before the new value goes in.
std::vector<double> FlangerReference(const std::vector<int>& x, int rate, double delayMs, double hz)
{
    const int d = static_cast<int>(rate * delayMs * 0.001);
    const int n = d + 1;
    const double rho = hz / rate;
    std::vector<double> ring(static_cast<size_t>(n), 0.0), out;
    int w = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double theta = static_cast<double>(i) * kPi * rho;
        const double delay = (1 - std::cos(2 * theta)) * d * 0.5;
        const int k = static_cast<int>(delay);
        const double u = delay - k;
        const double p = ring[static_cast<size_t>((w + k) % n)], q = ring[static_cast<size_t>((w + (k + 1) % n) % n)];
        out.push_back(((q - p) * u + p + x[i]) * 0.5);
        const int old = w;
        w = (w + n - 1) % n;
        ring[static_cast<size_t>(old)] = x[i];
    }
    return out;
}

int Noise(int c, int f) { return static_cast<int>((static_cast<unsigned>(f) * 2654435761u + c * 97u) >> 16) % 40000 - 20000; }

TEST(Flanger, MixesEachValueWithItsSweptDelayedCopy)
{
    struct Case {
        int delay, modulation; // slider positions
        int rate;
    };
    // Both at 0: the average of each value and the one before. 1.0 ms at 44.1 kHz without
    // sweep: the ring of 45 values, each value with the one 45 frames before.
    for (const Case& c : {Case{0, 0, 44100}, Case{10, 0, 44100}, Case{50, 20, 44100}, Case{150, 100, 22050}, Case{33, 7, 8000}}) {
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.modulation << " " << c.rate);
        for (int channels : {1, 2}) {
            auto sound = MakeSound(channels, 16, c.rate, 6000, Noise);
            const CFlangerParams params{c.delay, c.modulation};
            auto result = Applied(*sound, FactoryOf(params));
            for (int ch = 0; ch < channels; ++ch) {
                const auto expected = FlangerReference(ChannelValues(*sound, ch), c.rate, params.DelayMs(), params.ModulationHz());
                for (int f = 0; f < 6000; ++f)
                    ASSERT_NEAR(result->GetSample(ch, f), TruncatedStore(expected[static_cast<size_t>(f)], -32768, 32767), 1) << ch << " " << f;
            }
        }
    }
    auto sound = MakeSound(1, 16, 44100, 100, Noise);
    auto result = Applied(*sound, FactoryOf(CFlangerParams{10, 0}));
    for (int f = 0; f < 100; ++f) {
        const double before = f >= 45 ? sound->GetSample(0, f - 45) : 0;
        EXPECT_EQ(result->GetSample(0, f), TruncatedStore((sound->GetSample(0, f) + before) * 0.5, -32768, 32767)) << f;
    }
}

// Every value times −a sin(2π f t) of each oscillator that is on, from its delay on.
double ModulatorGain(const CModulatorParams& p, int rate, int frame)
{
    double g = 1;
    for (const CModulatorOscillator& o : p.oscillators) {
        const double hz = o.frequency * 0.1, a = o.amplitude * 0.01;
        const int delay = static_cast<int>(std::trunc(o.delay) * rate / 1000.0);
        if (hz != 0 && a != 0 && frame >= delay) g *= -a * std::sin(2 * kPi * hz * frame / rate);
    }
    return g;
}

TEST(Modulator, MultipliesByTheOscillatorsAtTheFrequencyTheirReadoutShows)
{
    struct Case {
        CModulatorOscillator one, two;
        int rate;
    };
    const Case cases[] = {
        {{200, 0, 100}, {0, 0, 100}, 44100},     // 20.0 Hz, as its readout shows
        {{200, 10, 100}, {0, 0, 100}, 44100},    // the first 441 frames unchanged
        {{200, 10, 100}, {0, 0, 100}, 22050},    // 10 ms of this sound: 220 frames
        {{35, 0, -100}, {600, 25, 150}, 32000},  // −100 %: times +sin; two oscillators
        {{0, 0, 100}, {0, 0, 250}, 44100},       // both off: unchanged
        {{500, 0, 0}, {120, 3, 80}, 8000},       // amplitude 0 %: off, it does not silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.one.frequency << "/" << c.one.delay << "/" << c.one.amplitude << " "
                                        << c.two.frequency << "/" << c.two.delay << "/" << c.two.amplitude << " at " << c.rate);
        CModulatorParams params;
        params.oscillators = {c.one, c.two};
        auto sound = MakeSound(2, 16, c.rate, 4000, Noise);
        auto result = Applied(*sound, FactoryOf(params));
        for (int ch = 0; ch < 2; ++ch)
            for (int f = 0; f < 4000; ++f)
                ASSERT_NEAR(result->GetSample(ch, f), RoundedStore(sound->GetSample(ch, f) * ModulatorGain(params, c.rate, f), -32768, 32767), 1)
                    << ch << " " << f;
        const int delay = static_cast<int>(c.one.delay * c.rate / 1000);
        for (int f = 0; f < delay; ++f) ASSERT_EQ(result->GetSample(0, f), sound->GetSample(0, f)) << f;
    }
}

TEST(SlowOscillators, StillRunAtTheirFrequencyAfterTenMinutes)
{
    // 0.1 Hz over ten minutes at 44.1 kHz: a single-precision phase stops moving long before.
    const int rate = 44100, frames = 600 * rate, span = 16384;
    const EffectFormat format{rate, 16, 1, frames};
    CModulatorParams modulator;
    modulator.oscillators[0] = {1, 0, 100};
    std::string why;
    auto mod = FactoryOf(modulator)(format, why);
    auto flanger = FactoryOf(CFlangerParams{100, 1})(format, why);
    ASSERT_TRUE(mod && flanger);
    CFloatBlock block;
    ASSERT_TRUE(block.Allocate(rate, 16, 1, span));
    // The flanger's delay follows (1 − cos) × D ÷ 2: fed a ramp, the output shows it.
    const int d = static_cast<int>(rate * 10.0 * 0.001);
    for (int done = 0; done < frames; done += span) {
        std::fill(block.Left(), block.Left() + span, 10000.0f);
        mod->Process(block);
        for (int i = 0; i < span; i += 997) {
            const double t = double(done + i) / rate;
            ASSERT_NEAR(block.Left()[i], -10000.0 * std::sin(2 * kPi * 0.1 * t), 0.5) << "modulator at " << t << " s";
        }
        for (int i = 0; i < span; ++i) block.Left()[i] = static_cast<float>((done + i) % 4096);
        flanger->Process(block);
        for (int i = 64; i < span; i += 1009) {
            const int f = done + i;
            const double delay = (1 - std::cos(2 * kPi * 0.1 * f / rate)) * d * 0.5;
            if (delay < 1 || (f % 4096) < d + 2) continue; // below one frame the copy is read from the oldest value
            const double delayed = (f % 4096) - delay;
            ASSERT_NEAR(block.Left()[i], ((f % 4096) + delayed) * 0.5, 0.05) << "flanger at " << double(f) / rate << " s";
        }
    }
}

} // namespace
} // namespace velar::test
