/*
 * Turns a set loaded by libmysofa into the ring table of left-ear responses. The two entry points
 * differ only in how they load; Convert then checks the set, finds the nearest measurement for
 * each table entry, resamples the responses in use and scales them to a common peak. The checks
 * come first because the later steps index the arrays by the counts M, R and N without looking
 * again. Convert rewrites the loaded set in place and frees it on return. A refusal can come after
 * the table has been partly filled, so its contents count only on success.
 */
#include "spatial/SofaConversion.h"

#include <mysofa.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/TextFormat.h"

namespace velar {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The largest magnitude in a finished table, just below full scale.
constexpr double kPeak = 0.9999;
constexpr const char* kConvention = "SimpleFreeFieldHRIR";

struct Measurement {
    double elevation; // degrees
    double azimuth;   // degrees, counter-clockwise from ahead (SOFA's way), 0…360
    double x, y, z;   // unit vector, SOFA axes: x ahead, y left, z up
};

SofaReadResult Refuse(SofaProblem problem, std::string message) { return {problem, std::move(message)}; }

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Elevation 0 and azimuth 90 give (0, 1, 0), the listener's left.
void UnitVector(double elevation, double azimuth, double& x, double& y, double& z)
{
    x = std::cos(Radians(elevation)) * std::cos(Radians(azimuth));
    y = std::cos(Radians(elevation)) * std::sin(Radians(azimuth));
    z = std::sin(Radians(elevation));
}

// Degrees between an azimuth and straight ahead, either way round.
double OffFront(double azimuth)
{
    // The inner fmod can be negative, so a turn is added and taken off again: −30 becomes 330,
    // which lies 30 degrees off the front.
    const double a = std::fmod(std::fmod(azimuth, 360.0) + 360.0, 360.0);
    return a > 180.0 ? 360.0 - a : a;
}

// The nearest measurement by angle on the sphere. A tie goes to the measurement nearer the front,
// so that a direction and its mirror image pick mirror-image measurements.
size_t Nearest(const std::vector<Measurement>& set, double elevation, double sofaAzimuth)
{
    double x, y, z;
    UnitVector(elevation, sofaAzimuth, x, y, z);
    size_t best = 0;
    // Below any cosine, so the first measurement is taken whatever its direction.
    double bestDot = -2.0;
    for (size_t m = 0; m < set.size(); ++m) {
        // Between unit vectors the dot product is the cosine of the angle, so the largest one
        // marks the nearest measurement.
        const double dot = x * set[m].x + y * set[m].y + z * set[m].z;
        // Rounding makes equal angles differ in the last digits, hence the 1e-12 margin. When the
        // distance from the front is equal as well, the earlier measurement stays.
        if (dot > bestDot + 1e-12 || (dot > bestDot - 1e-12 && OffFront(set[m].azimuth) < OffFront(set[best].azimuth))) {
            best = m;
            // A tie may win with a slightly smaller dot; keeping the maximum stops a row of ties
            // from lowering the mark step by step.
            bestDot = std::max(dot, bestDot);
        }
    }
    return best;
}

std::string Attribute(MYSOFA_ATTRIBUTE* attributes, const char* name)
{
    // A missing attribute becomes an empty string, which the comparisons in Convert treat as just
    // another value.
    const char* value = mysofa_getAttribute(attributes, const_cast<char*>(name));
    return value ? value : "";
}

bool AllFinite(const MYSOFA_ARRAY& a)
{
    for (unsigned i = 0; i < a.elements; ++i)
        if (!std::isfinite(a.values[i])) return false;
    return true;
}

// Has to pass before AllFinite and the loops of Convert read the arrays, as it also rules out null
// pointers. The products are formed in 64 bits, so large counts cannot wrap round to a matching
// size.
bool SizesFit(const MYSOFA_HRTF& h)
{
    return h.C == 3 && h.N > 0 && h.DataIR.values && h.SourcePosition.values &&
           h.DataIR.elements == static_cast<uint64_t>(h.M) * h.R * h.N && h.SourcePosition.elements == static_cast<uint64_t>(h.M) * 3;
}

// Receiver 0 is the left ear by convention; positions that put receiver 1 further left say otherwise.
unsigned LeftReceiver(const MYSOFA_HRTF& h)
{
    const MYSOFA_ARRAY& r = h.ReceiverPosition;
    const std::string type = Attribute(r.attributes, "Type");
    // Six values are two positions of x, y, z, so indices 1 and 4 are the y coordinates, which
    // grow to the left. With y of −0.09 for receiver 0 and 0.09 for receiver 1 the result is 1.
    // Anything but two cartesian positions leaves receiver 0.
    if (r.elements != 6 || !r.values || (!type.empty() && type != "cartesian")) return 0;
    return r.values[4] > r.values[1] ? 1 : 0;
}

SofaReadResult Convert(MYSOFA_HRTF* hrtf, int err, int rate, const std::string& name, HrirRingTable& table)
{
    // ConvertSofaBytes also comes here with no set and err 0 for empty input, which is reported as
    // not being a SOFA file.
    if (!hrtf) {
        if (err == MYSOFA_NO_MEMORY) return Refuse(SofaProblem::Unusable, name + " cannot be read: not enough memory.");
        return Refuse(SofaProblem::NotSofa, name + " is not a SOFA file.");
    }
    // Frees the set on every return below, refusals included.
    struct Release {
        MYSOFA_HRTF* h;
        ~Release() { mysofa_free(h); }
    } release{hrtf};

    if (Attribute(hrtf->attributes, "Conventions") != "SOFA")
        return Refuse(SofaProblem::NotSofa, name + " is not a SOFA file (it does not say it follows the SOFA conventions).");
    const std::string convention = Attribute(hrtf->attributes, "SOFAConventions");
    if (convention != kConvention)
        return Refuse(SofaProblem::OtherConvention, name + " holds a set of the convention \"" + convention + "\"; only " + kConvention +
                                                        " sets can be used.");
    if (hrtf->R != 2)
        return Refuse(SofaProblem::NotTwoReceivers, Format("%s has %u receiver%s; a set needs two, the left and the right ear.", name.c_str(),
                                                         hrtf->R, hrtf->R == 1 ? "" : "s"));
    const MYSOFA_ARRAY& rates = hrtf->DataSamplingRate;
    if (rates.elements != 1 || !rates.values)
        return Refuse(SofaProblem::UnusableRate, Format("%s has %u sampling rates; a set needs one.", name.c_str(), rates.elements));
    const double fileRate = rates.values[0];
    // Written as a negated range so that a NaN rate, which fails both comparisons, is refused too.
    if (!(fileRate >= kMinSofaRate && fileRate <= kMaxSofaRate))
        return Refuse(SofaProblem::UnusableRate,
                      Format("%s has an unusable sampling rate (%g Hz; %d … %d Hz can be used).", name.c_str(), fileRate, kMinSofaRate, kMaxSofaRate));
    if (hrtf->M < static_cast<unsigned>(kMinSofaDirections))
        return Refuse(SofaProblem::TooFewDirections, Format("%s measures %u direction%s; a set needs at least %d.", name.c_str(), hrtf->M,
                                                          hrtf->M == 1 ? "" : "s", kMinSofaDirections));
    if (!SizesFit(*hrtf)) return Refuse(SofaProblem::Unusable, name + " is not a usable set: its arrays do not fit together.");
    if (!AllFinite(hrtf->DataIR) || !AllFinite(hrtf->SourcePosition))
        return Refuse(SofaProblem::Unusable, name + " is not a usable set: it holds values that are not numbers.");
    if (const int check = mysofa_check(hrtf); check != MYSOFA_OK)
        return Refuse(SofaProblem::Unusable, Format("%s is not a usable %s set (libmysofa error %d).", name.c_str(), kConvention, check));

    const std::string type = Attribute(hrtf->SourcePosition.attributes, "Type");
    if (type != "spherical") mysofa_tospherical(hrtf);

    std::vector<Measurement> set(hrtf->M);
    table.measured.resize(hrtf->M);
    for (unsigned m = 0; m < hrtf->M; ++m) {
        Measurement& s = set[m];
        // Spherical positions are triples of azimuth, elevation and distance, hence 3 * m and 3 *
        // m + 1.
        s.azimuth = std::fmod(std::fmod(hrtf->SourcePosition.values[3 * m], 360.0) + 360.0, 360.0);
        s.elevation = hrtf->SourcePosition.values[3 * m + 1];
        UnitVector(s.elevation, s.azimuth, s.x, s.y, s.z);
        // The table counts azimuth clockwise, SOFA counter-clockwise: 90 (left) becomes 270. The
        // fmod turns the 360 that comes from azimuth 0 back into 0.
        table.measured[m] = {s.elevation, std::fmod(360.0 - s.azimuth, 360.0)};
    }

    // The measurement of every entry, and the left-ear responses of those taken, gathered at
    // the front of the responses: a set of a few hundred directions resamples only what is used.
    std::vector<size_t> nearest(kHrirEntries);
    // j * step is the entry's clockwise azimuth, mirrored into SOFA's sense for the search: with a
    // step of 5, entry 18 lies at 90 to the right and looks for 270.
    for (const HrirRing& ring : kHrirRings)
        for (int j = 0; j < ring.entries; ++j)
            nearest[static_cast<size_t>(ring.first + j)] = Nearest(set, ring.elevation, std::fmod(360.0 - j * ring.step, 360.0));
    // Sorted and without duplicates, so that used[k] is never less than k, which the copying in
    // place needs, and lower_bound can find a measurement's place later.
    std::vector<size_t> used(nearest);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    const unsigned left = LeftReceiver(*hrtf);
    const size_t n = hrtf->N;
    for (size_t k = 0; k < used.size(); ++k) {
        // Responses are stored by measurement, then receiver, then sample: measurement 10,
        // receiver 1 and 256 samples start at (10 * 2 + 1) * 256 = 5376.
        const float* from = hrtf->DataIR.values + (used[k] * hrtf->R + left) * n;
        std::copy(from, from + n, hrtf->DataIR.values + k * n); // k ≤ used[k]: never over what is still to come
    }
    // The counts must describe the gathered block, one receiver per used measurement, because
    // mysofa_resample and the size check after it go by them.
    hrtf->M = static_cast<unsigned>(used.size());
    hrtf->R = 1;
    hrtf->DataIR.elements = static_cast<unsigned>(used.size() * n);

    // Resampling changes N and replaces the sample array, so the code below reads both from the
    // set again; fileRate keeps the file's own rate for the message.
    if (rate > 0 && static_cast<double>(rate) != fileRate) {
        if (rate < kMinSofaRate || rate > kMaxSofaRate || mysofa_resample(hrtf, static_cast<float>(rate)) != MYSOFA_OK || hrtf->N == 0 ||
            hrtf->DataIR.elements != static_cast<uint64_t>(hrtf->M) * hrtf->N)
            return Refuse(SofaProblem::UnusableRate, Format("%s cannot be resampled from %g Hz to %d Hz.", name.c_str(), fileRate, rate));
    }

    // Longer responses are cut at kHrirTaps; shorter ones keep the zeros of the assign behind
    // them.
    const size_t taps = std::min<size_t>(hrtf->N, kHrirTaps);
    table.values.assign(static_cast<size_t>(kHrirEntries) * kHrirTaps, 0.0);
    table.entryDirections.assign(static_cast<size_t>(kHrirEntries) * 2, 0.0);
    for (int entry = 0; entry < kHrirEntries; ++entry) {
        const size_t m = nearest[static_cast<size_t>(entry)];
        // m is always in used, which was made from nearest, so the search hits exactly: with used
        // 2, 5, 9, measurement 5 has its response at k = 1. The directions below still go by m,
        // since table.measured was not compacted.
        const size_t k = static_cast<size_t>(std::lower_bound(used.begin(), used.end(), m) - used.begin());
        const float* ir = hrtf->DataIR.values + k * hrtf->N;
        std::copy(ir, ir + taps, table.values.begin() + static_cast<ptrdiff_t>(entry) * kHrirTaps);
        table.entryDirections[2 * static_cast<size_t>(entry)] = table.measured[m].elevation;
        table.entryDirections[2 * static_cast<size_t>(entry) + 1] = table.measured[m].azimuth;
    }

    double peak = 0.0;
    for (double v : table.values) peak = std::max(peak, std::fabs(v));
    if (!(peak > 0.0)) return Refuse(SofaProblem::Unusable, name + " is not a usable set: its responses are silent.");
    // One factor for the whole table keeps the level differences between directions: a peak of 0.5
    // gives 1.9998 for every response.
    const double scale = kPeak / peak;
    for (double& v : table.values) v *= scale;
    // Read after the resampling, so this is the rate the responses now have, rounded to whole Hz.
    table.sampleRate = static_cast<int>(std::lround(hrtf->DataSamplingRate.values[0]));
    return {};
}

} // namespace

SofaReadResult ConvertSofaFile(const std::string& path, int rate, HrirRingTable& table)
{
    int err = 0;
    MYSOFA_HRTF* hrtf = mysofa_load(path.c_str(), &err);
    return Convert(hrtf, err, rate, path, table);
}

SofaReadResult ConvertSofaBytes(const void* bytes, size_t size, int rate, const std::string& name, HrirRingTable& table)
{
    int err = 0;
    // Empty input never reaches libmysofa.
    MYSOFA_HRTF* hrtf = size > 0 ? mysofa_load_data(static_cast<const char*>(bytes), size, &err) : nullptr;
    return Convert(hrtf, err, rate, name, table);
}

} // namespace velar
