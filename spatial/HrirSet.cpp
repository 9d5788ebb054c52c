/*
 * Serves left-ear responses and their measured directions out of flat arrays, addressed by entry
 * number. The built-in set is copied from generated tables on first use, while other sets take
 * over a table handed to them.
 */
#include "spatial/HrirSet.h"

#include <algorithm>

#include "spatial/HrirTable.h"

namespace velar {

// Generated at build time beside the table (see spatial/CMakeLists.txt).
extern const double kHrirMeasuredDirections[];
// Counts directions, not doubles: the array above holds two values for each, elevation first.
extern const int kHrirMeasuredCount;

const CHrirSet& CHrirSet::BuiltIn()
{
    // Built once, even when several threads call first; the source stays empty, which is what
    // IsBuiltIn tests.
    static const CHrirSet set = [] {
        CHrirSet s;
        const auto values = HrirTable::Values();
        s.m_table.values.assign(values.begin(), values.end());
        s.m_table.entryDirections.resize(2 * static_cast<size_t>(kHrirEntries));
        for (int e = 0; e < kHrirEntries; ++e) {
            s.m_table.entryDirections[2 * static_cast<size_t>(e)] = HrirTable::SourceElevation(e);
            s.m_table.entryDirections[2 * static_cast<size_t>(e) + 1] = HrirTable::SourceAzimuth(e);
        }
        for (int m = 0; m < kHrirMeasuredCount; ++m)
            s.m_table.measured.push_back({kHrirMeasuredDirections[2 * m], kHrirMeasuredDirections[2 * m + 1]});
        return s;
    }();
    return set;
}

CHrirSet::CHrirSet(HrirRingTable table, std::string source) : m_table(std::move(table)), m_source(std::move(source))
{
    // Entry and the direction lookups index without checking lengths, so both arrays get their
    // full size here.
    m_table.values.resize(static_cast<size_t>(kHrirEntries) * kHrirTaps, 0.0);
    m_table.entryDirections.resize(2 * static_cast<size_t>(kHrirEntries), 0.0);
}

std::span<const double, kHrirTaps> CHrirSet::Entry(int entry) const
{
    // Entry 400, for example, clamps to 360 and reads values 92160 to 92415.
    return std::span<const double, kHrirTaps>(m_table.values.data() + static_cast<size_t>(ClampedHrirEntry(entry)) * kHrirTaps, kHrirTaps);
}

double CHrirSet::SourceElevation(int entry) const { return m_table.entryDirections[2 * static_cast<size_t>(ClampedHrirEntry(entry))]; }

double CHrirSet::SourceAzimuth(int entry) const { return m_table.entryDirections[2 * static_cast<size_t>(ClampedHrirEntry(entry)) + 1]; }

} // namespace velar
