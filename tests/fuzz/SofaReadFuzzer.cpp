// A listener's own set of responses, as a file of any bytes: either refused with a reason that
// names it, or a whole table of finite responses scaled to just below full scale, every entry
// taken from a direction the set holds. The set is read in a child process; the child's
// crashes (libmysofa's) are what the reader contains, so they end the child quietly here.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "spatial/SofaHrirReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

pid_t g_harness = 0;
const uint8_t* g_input = nullptr;
size_t g_inputSize = 0;

// Replaces libFuzzer's own: in the child a sanitizer's report is the contained crash; in the
// harness the input is kept, as libFuzzer would have kept it.
void OnDeath()
{
    if (getpid() != g_harness) _exit(1);
    const char* folder = std::getenv("VELAR_FUZZ_FINDINGS");
    const std::string path = std::string(folder ? folder : ".") + "/crash-sofa-" + std::to_string(getpid());
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(g_input, 1, g_inputSize, f);
        std::fclose(f);
        std::fprintf(stderr, "the input is kept in %s\n", path.c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velar;
    if (g_harness == 0) {
        g_harness = getpid();
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(OnDeath);
    }
    g_input = data;
    g_inputSize = size;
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
