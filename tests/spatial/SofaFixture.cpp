/*
 * Builds small SOFA files for tests by writing a netCDF text description (CDL) and having ncgen
 * turn it into a binary file. The default directions go into a layout, whose measurements are
 * written out in list order. A direction's index therefore decides which tap its impulse stands
 * at, and tests can tell from a response which measurement was taken.
 */
#include "tests/spatial/SofaFixture.h"

#include <fstream>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace velar::test {

std::vector<SofaDirection> FewDirections()
{
    std::vector<SofaDirection> d;
    // The order fixes the measurement numbers: azimuth 270 is number 6, the two directions off the
    // horizon are 8 and 9.
    for (int a = 0; a < 360; a += 45) d.push_back({double(a), 0.0});
    d.push_back({0.0, 90.0});
    d.push_back({0.0, -60.0});
    return d;
}

std::string MakeSofaFile(const std::string& path, const SofaLayout& layout)
{
    const size_t m = layout.directions.size();
    const int r = layout.receivers;
    std::ostringstream cdl;
    cdl << "netcdf sofa {\ndimensions:\n  I = 1 ; C = 3 ; R = " << r << " ; E = 1 ; N = " << layout.taps << " ; M = " << m << " ;\n"
        << "variables:\n"
        << "  double ListenerPosition(I, C) ; ListenerPosition:Type = \"cartesian\" ; ListenerPosition:Units = \"metre\" ;\n"
        << "  double ReceiverPosition(R, C, I) ; ReceiverPosition:Type = \"cartesian\" ; ReceiverPosition:Units = \"metre\" ;\n"
        << "  double SourcePosition(M, C) ; SourcePosition:Type = \"spherical\" ; SourcePosition:Units = \"degree, degree, metre\" ;\n"
        << "  double EmitterPosition(E, C, I) ; EmitterPosition:Type = \"cartesian\" ; EmitterPosition:Units = \"metre\" ;\n"
        << "  double ListenerUp(I, C) ; double ListenerView(I, C) ; ListenerView:Type = \"cartesian\" ; ListenerView:Units = \"metre\" ;\n"
        << "  double Data.IR(M, R, N) ;\n  double Data.SamplingRate(I) ; Data.SamplingRate:Units = \"hertz\" ;\n"
        << "  double Data.Delay(I, R) ;\n"
        << "  :Conventions = \"SOFA\" ; :Version = \"1.0\" ; :SOFAConventions = \"" << layout.convention << "\" ;\n"
        << "  :SOFAConventionsVersion = \"1.0\" ; :APIName = \"test\" ; :APIVersion = \"1\" ; :AuthorContact = \"\" ;\n"
        << "  :Organization = \"\" ; :License = \"\" ; :DataType = \"FIR\" ; :RoomType = \"free field\" ; :Title = \"\" ;\n"
        << "  :DateCreated = \"\" ; :DateModified = \"\" ;\n"
        << "data:\n  ListenerPosition = 0, 0, 0 ;\n  ReceiverPosition = ";
    // With the view along x and up along z, positive y is the listener's left, so receiver 0 is
    // the left ear.
    for (int i = 0; i < r; ++i) cdl << (i ? ", " : "") << "0, " << (i == 0 ? 0.09 : -0.09) << ", 0";
    cdl << " ;\n  SourcePosition = ";
    for (size_t i = 0; i < m; ++i) cdl << (i ? ", " : "") << layout.directions[i].azimuth << ", " << layout.directions[i].elevation << ", 1.2";
    cdl << " ;\n  EmitterPosition = 0, 0, 0 ;\n  ListenerUp = 0, 0, 1 ;\n  ListenerView = 1, 0, 0 ;\n  Data.IR = ";
    bool first = true;
    // Data.IR is declared (M, R, N) and CDL lists the last dimension fastest, so the loops must
    // nest in this order.
    for (size_t i = 0; i < m; ++i)
        for (int e = 0; e < r; ++e)
            for (int t = 0; t < layout.taps; ++t) {
                // With firstTap 10, measurement 6 peaks at tap 16 for receiver 0 and 17 for
                // receiver 1; a sum of taps or more leaves that response all zero.
                cdl << (first ? "" : ", ") << (t == layout.firstTap + static_cast<int>(i) + e ? layout.impulse : 0.0);
                first = false;
            }
    cdl << " ;\n  Data.SamplingRate = " << layout.rate << " ;\n  Data.Delay = ";
    for (int i = 0; i < r; ++i) cdl << (i ? ", " : "") << "0";
    cdl << " ;\n}\n";
    const std::string cdlPath = path + ".cdl";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ncgen reads it.
    std::ofstream(cdlPath) << cdl.str();
    const ToolResult made = Run("ncgen -k nc4 -o " + Quote(path) + " " + Quote(cdlPath) + " 2>&1");
    return made.exitCode == 0 ? "" : made.output;
}

} // namespace velar::test
