#pragma once
#include <cstddef>
#include <string>

#include "spatial/HrirRingTable.h"

namespace velar {

/// Why a SOFA file cannot give a set of responses.
enum class SofaProblem {
    None,
    Unreadable,       ///< the file cannot be opened or read
    NotSofa,          ///< not a SOFA (netCDF-4/HDF5) file at all
    OtherConvention,  ///< a SOFA file of another convention than SimpleFreeFieldHRIR
    NotTwoReceivers,  ///< not exactly two receivers, the left and the right ear
    UnusableRate,     ///< no single sampling rate, or one the responses cannot be brought from or to
    TooFewDirections, ///< fewer measured directions than kMinSofaDirections
    Unusable,         ///< anything else libmysofa or the table refuses (sizes, silent or broken values)
};

/// The least number of measured directions a set needs to place a source all round the head
/// (ahead, behind, both sides, above and below).
inline constexpr int kMinSofaDirections = 6;
/// Sampling rates a set may have and be resampled to, Hz.
inline constexpr int kMinSofaRate = 1000;
inline constexpr int kMaxSofaRate = 768000;

/// What reading a SOFA file gave: the problem (None on success) and a message that names the
/// file and says which problem it is.
struct SofaReadResult {
    SofaProblem problem = SofaProblem::None;
    std::string message;
    explicit operator bool() const { return problem == SofaProblem::None; }
};

/// Reads a SimpleFreeFieldHRIR set with libmysofa and turns it into the ring table (see
/// HrirRingTable): receiver 0 is the left ear unless the receivers' positions say otherwise;
/// the responses are resampled to rate Hz when the file has another one (rate 0 keeps the
/// file's own).
SofaReadResult ReadSofaRingTable(const std::string& path, int rate, HrirRingTable& table);
/// The same for the bytes of a file held in memory (what a fuzzer hands over); name is how
/// the message names them.
SofaReadResult ReadSofaRingTable(const void* bytes, size_t size, int rate, const std::string& name, HrirRingTable& table);

} // namespace velar
