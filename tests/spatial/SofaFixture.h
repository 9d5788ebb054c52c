#pragma once
// Small SOFA files made at test time: a CDL text turned into a netCDF-4 file by ncgen
// (Debian netcdf-bin), the way SOFA files are written by the tools that make them.
#include <string>
#include <vector>

namespace velar::test {

/// One measurement: SOFA's azimuth (counter-clockwise from ahead) and elevation, degrees.
struct SofaDirection {
    double azimuth;
    double elevation;
};

/// What the file holds. Each receiver r of measurement m gets an impulse of height
/// impulse at tap firstTap + m (the left ear) or firstTap + m + 1 (the right ear), so a
/// table entry tells which measurement it took.
struct SofaLayout {
    std::string convention = "SimpleFreeFieldHRIR";
    int receivers = 2;
    double rate = 48000;
    int taps = 64;
    int firstTap = 10;
    double impulse = 0.5;
    std::vector<SofaDirection> directions;
};

/// Eight directions round the head at 45 degrees, one above and one below.
std::vector<SofaDirection> FewDirections();

/// Writes the file; empty on success, else what went wrong (ncgen's output).
std::string MakeSofaFile(const std::string& path, const SofaLayout& layout);

} // namespace velar::test
