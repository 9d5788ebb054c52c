// A listener's own set of responses, as a file of any bytes: either refused with a reason that
// names it, or a whole table of finite responses scaled to just below full scale, every entry
// taken from a direction the set holds. The set is read by velar-sofa-reader beside the
// harness, as the program reads it; its crashes (libmysofa's) are what that program contains,
// so here they are refusals like any other.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "spatial/SofaHrirReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velar;
    // The file's own rate, and a rate it must be brought to (the sound's).
    const int rate = size % 2 ? 0 : 44100;
    HrirRingTable table;
    const SofaReadResult result = ReadSofaRingTable(data, size, rate, "set.sofa", table);
    if (!result) {
        if (result.message.find("set.sofa") == std::string::npos) fuzz::Finding("a refusal that does not name the file: " + result.message);
        if (!table.values.empty()) fuzz::Finding("a refused set changed the table");
        return 0;
    }
    if (table.values.size() != size_t{kHrirEntries} * kHrirTaps) fuzz::Finding("a table of the wrong size");
    if (table.entryDirections.size() != size_t{kHrirEntries} * 2) fuzz::Finding("entry directions of the wrong size");
    if (table.measured.size() < size_t{kMinSofaDirections}) fuzz::Finding("a set of too few directions was taken");
    if (rate != 0 && table.sampleRate != rate) fuzz::Finding("the responses were not brought to the rate asked for");
    if (table.sampleRate < kMinSofaRate || table.sampleRate > kMaxSofaRate) fuzz::Finding("a rate out of range");
    double largest = 0;
    for (double v : table.values) {
        if (!std::isfinite(v)) fuzz::Finding("a response that is not a number");
        largest = std::max(largest, std::fabs(v));
    }
    if (largest > 0.9999 + 1e-9 || largest == 0) fuzz::Finding("the table is not scaled to 0.9999");
    for (size_t e = 0; e < size_t{kHrirEntries}; ++e) {
        const double elevation = table.entryDirections[2 * e], azimuth = table.entryDirections[2 * e + 1];
        bool held = false;
        for (const MeasuredDirection& m : table.measured) held = held || (m.elevation == elevation && m.azimuth == azimuth);
        if (!held) fuzz::Finding("an entry took a direction the set does not hold");
    }
    return 0;
}
