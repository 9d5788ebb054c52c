// The built-in responses: their shape, their physics, and that they are the measurements of
// the SOFA file for the right directions and ears.
#include <gtest/gtest.h>
#include <mysofa.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "spatial/HrirTable.h"
#include "spatial/SourceDirection.h"

namespace velar {
namespace {

double Energy(int entry)
{
    double sum = 0.0;
    for (double v : HrirTable::Entry(entry)) sum += v * v;
    return sum;
}

double Peak(int entry)
{
    double peak = 0.0;
    for (double v : HrirTable::Entry(entry)) peak = std::max(peak, std::fabs(v));
    return peak;
}

// The first tap that reaches half the entry's peak: where the direct sound arrives.
int Onset(int entry)
{
    const auto taps = HrirTable::Entry(entry);
    const double half = Peak(entry) / 2;
    for (int t = 0; t < kHrirTaps; ++t)
        if (std::fabs(taps[static_cast<size_t>(t)]) >= half) return t;
    return kHrirTaps;
}

TEST(HrirTable, ShapeAndScale)
{
    EXPECT_EQ(HrirTable::Values().size(), 92416u);
    EXPECT_EQ(HrirTable::Entry(360).data(), HrirTable::Values().data() + 360 * 256);
    double peak = 0.0;
    for (double v : HrirTable::Values()) {
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_NEAR(peak, 0.9999, 1e-12);
    for (int e = 0; e < kHrirEntries; ++e) EXPECT_GT(Energy(e), 0.01) << "entry " << e << " is silent";
}

TEST(HrirTable, NearEarHearsEarlierAndLouderThanFarEar)
{
    const int nearEar = HrirIndex(0, 270); // source on the left, heard by the left ear
    const int farEar = HrirIndex(0, 90);   // source on the right
    EXPECT_GE(Onset(nearEar), 25);
    EXPECT_LE(Onset(nearEar), 42);
    EXPECT_GE(Onset(farEar), 58);
    EXPECT_LE(Onset(farEar), 75);
    EXPECT_GT(Energy(nearEar), 10 * Energy(farEar));
    // Ahead and behind, the sound reaches the ear in between.
    for (int e : {HrirIndex(0, 0), HrirIndex(0, 180)}) {
        EXPECT_GT(Onset(e), Onset(nearEar));
        EXPECT_LT(Onset(e), Onset(farEar));
    }
}

TEST(HrirTable, FrontAndBackDiffer)
{
    struct Pair {
        float elevation, front, back;
    };
    for (const Pair& p : {Pair{0, 0, 180}, Pair{0, 30, 150}, Pair{20, 330, 210}, Pair{-20, 0, 180}}) {
        const auto a = HrirTable::Entry(HrirIndex(p.elevation, p.front));
        const auto b = HrirTable::Entry(HrirIndex(p.elevation, p.back));
        double diff = 0.0, norm = 0.0;
        for (size_t t = 0; t < a.size(); ++t) {
            diff += (a[t] - b[t]) * (a[t] - b[t]);
            norm += a[t] * a[t];
        }
        EXPECT_GT(diff / norm, 0.2) << "elevation " << p.elevation << ", azimuths " << p.front << " and " << p.back;
    }
}

// SOFA azimuths run counter-clockwise (90 = left); ours clockwise (90 = right).
double SofaAzimuth(double clockwise) { return std::fmod(360.0 - clockwise + 360.0, 360.0); }

double AngleBetween(double a, double b)
{
    const double d = std::fabs(std::fmod(a - b + 720.0, 360.0));
    return std::min(d, 360.0 - d);
}

class MeasuredSet : public testing::Test {
protected:
    void SetUp() override
    {
        int err = 0;
        m_hrtf.reset(mysofa_load(VELAR_HRIR_SOFA, &err));
        ASSERT_TRUE(m_hrtf) << VELAR_HRIR_SOFA << ": libmysofa error " << err;
        ASSERT_EQ(m_hrtf->R, 2u);
        // Table entry 132 (ahead) came from the measurement straight ahead: its scale is the table's.
        const float* ahead = Response(Find(0, 0), 0);
        const auto entry = HrirTable::Entry(132);
        const size_t loudest = static_cast<size_t>(std::max_element(entry.begin(), entry.end(), [](double a, double b) {
                                                        return std::fabs(a) < std::fabs(b);
                                                    }) - entry.begin());
        m_scale = entry[loudest] / ahead[loudest];
    }

    // Measurements on a ring nearest to a SOFA azimuth (one, or two when it lies half-way).
    std::vector<unsigned> Nearest(double elevation, double sofaAzimuth) const
    {
        double best = 1e9;
        std::vector<unsigned> found;
        for (unsigned m = 0; m < m_hrtf->M; ++m) {
            if (std::fabs(m_hrtf->SourcePosition.values[3 * m + 1] - elevation) > 1e-3) continue;
            const double d = AngleBetween(m_hrtf->SourcePosition.values[3 * m], sofaAzimuth);
            if (d < best - 1e-6) {
                best = d;
                found.clear();
            }
            if (d < best + 1e-6) found.push_back(m);
        }
        return found;
    }
    unsigned Find(double elevation, double sofaAzimuth) const { return Nearest(elevation, sofaAzimuth).front(); }
    const float* Response(unsigned measurement, unsigned receiver) const
    {
        return m_hrtf->DataIR.values + (static_cast<size_t>(measurement) * m_hrtf->R + receiver) * m_hrtf->N;
    }
    bool Matches(std::span<const double, kHrirTaps> taps, const float* measured) const
    {
        for (size_t t = 0; t < taps.size(); ++t)
            if (std::fabs(taps[t] - m_scale * measured[t]) > 1e-9) return false;
        return true;
    }

    struct Free {
        void operator()(MYSOFA_HRTF* h) const { mysofa_free(h); }
    };
    std::unique_ptr<MYSOFA_HRTF, Free> m_hrtf;
    double m_scale = 0.0;
};

TEST_F(MeasuredSet, EveryEntryIsTheLeftEarAtTheNearestMeasuredDirection)
{
    for (const HrirRing& ring : kHrirRings) {
        for (int j = 0; j < ring.entries; ++j) {
            const int entry = ring.first + j;
            SCOPED_TRACE(testing::Message() << "entry " << entry);
            const auto candidates = Nearest(ring.elevation, SofaAzimuth(j * ring.step));
            ASSERT_FALSE(candidates.empty());
            EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(),
                                    [&](unsigned m) { return Matches(HrirTable::Entry(entry), Response(m, 0)); }));
            EXPECT_EQ(HrirTable::SourceElevation(entry), ring.elevation);
            EXPECT_LE(AngleBetween(HrirTable::SourceAzimuth(entry), j * ring.step), ring.step / 2.0);
        }
    }
}

// The right ear's response for a direction is the left ear's for the mirrored azimuth: the
// measured right-ear responses, which the table never reads, must agree.
TEST_F(MeasuredSet, MirroredEntryIsTheMeasuredRightEar)
{
    for (const HrirRing& ring : kHrirRings) {
        for (int j = 0; j < ring.entries; ++j) {
            const float azimuth = static_cast<float>(j * ring.step);
            SCOPED_TRACE(testing::Message() << "elevation " << ring.elevation << " azimuth " << azimuth);
            const int rightEntry = HrirIndex(static_cast<float>(ring.elevation), azimuth == 0 ? 0.0f : 360.0f - azimuth);
            const auto candidates = Nearest(ring.elevation, SofaAzimuth(azimuth));
            EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(),
                                    [&](unsigned m) { return Matches(HrirTable::Entry(rightEntry), Response(m, 1)); }));
        }
    }
}

TEST(HrirTable, CreditsTheMeasurements)
{
    const std::string credit = HrirTable::Credit();
    EXPECT_NE(credit.find("Bill Gardner and Keith Martin, MIT Media Lab, 1994"), std::string::npos);
}

} // namespace
} // namespace velar
