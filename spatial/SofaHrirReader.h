#pragma once
#include <chrono>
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

/// libmysofa reads past its buffers on some broken files and crashes, or loops for good (a
/// fuzzer finds such files in seconds): sets are read by a program of their own,
/// velar-sofa-reader beside the running program, which is killed when it runs past a
/// deadline far beyond what the largest sets take. A crash or a hang then costs a message,
/// never the program or unsaved sounds.
struct SofaReader {
    /// The reader program's path.
    std::string program = DefaultSofaReaderProgram();
    std::chrono::milliseconds deadline = std::chrono::seconds(20);

    static std::string DefaultSofaReaderProgram();
};

/// Reads a SimpleFreeFieldHRIR set with libmysofa (through reader) and turns it into the ring
/// table (see HrirRingTable): receiver 0 is the left ear unless the receivers' positions say
/// otherwise; the responses are resampled to rate Hz when the file has another one (rate 0
/// keeps the file's own). A refused set leaves table as it was.
SofaReadResult ReadSofaRingTable(const std::string& path, int rate, HrirRingTable& table, const SofaReader& reader = {});
/// The same for the bytes of a file held in memory (what a fuzzer hands over); name is how
/// the message names them.
SofaReadResult ReadSofaRingTable(const void* bytes, size_t size, int rate, const std::string& name, HrirRingTable& table,
                                 const SofaReader& reader = {});

} // namespace velar
