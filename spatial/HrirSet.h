#pragma once
#include <span>
#include <string>
#include <vector>

#include "spatial/HrirRingTable.h"

namespace velar {

/// A set of left-ear responses on the rings of kHrirRings that a rendering convolves with:
/// the built-in table, or one made from a listener's own SOFA file (see SofaHrirReader.h).
/// The right ear's response for azimuth a is the left ear's for 360 − a, as with the table.
class CHrirSet {
public:
    /// The table the program is built with, measured at 44.1 kHz and used at any rate.
    static const CHrirSet& BuiltIn();

    /// A set from a file (source names it); a table of the wrong size is cut or padded with
    /// silence, so an entry always has its 256 taps.
    CHrirSet(HrirRingTable table, std::string source);

    /// The 256 taps of entry 0…360 (entries outside clamp to the nearest one).
    std::span<const double, kHrirTaps> Entry(int entry) const;
    /// Elevation and clockwise azimuth (degrees) of the measurement behind an entry.
    double SourceElevation(int entry) const;
    double SourceAzimuth(int entry) const;
    /// Every direction the set was measured in, in the file's order.
    const std::vector<MeasuredDirection>& Measured() const { return m_table.measured; }
    /// The rate the responses stand at, Hz; 0 for the built-in table, which is used unchanged.
    int SampleRate() const { return m_table.sampleRate; }
    /// The file the set was read from; empty for the built-in table.
    const std::string& Source() const { return m_source; }
    bool IsBuiltIn() const { return m_source.empty(); }

private:
    CHrirSet() = default;

    HrirRingTable m_table;
    std::string m_source;
};

} // namespace velar
