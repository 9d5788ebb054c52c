// velar-sofa-reader RATE NAME [PATH]: reads one SOFA set with libmysofa for the program that
// started it (see SofaHrirReader.h), from PATH or else from its standard input, at RATE Hz
// (0: the file's own), and writes the answer on its standard output. A crash or a hang in
// libmysofa ends this program only.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "spatial/SofaAnswer.h"
#include "spatial/SofaConversion.h"

namespace {

bool ReadAll(int fd, std::vector<uint8_t>& bytes)
{
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A reader whose program has gone (killed while this one hangs) must not run on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "velar-sofa-reader reads SOFA sets for Velar Studio and velar, which start it; it is not run by hand.\n");
        return 2;
    }
    // Whatever libmysofa prints goes with the errors, never into the answer.
    const int answer = dup(STDOUT_FILENO);
    if (answer < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 4;

    const int rate = std::atoi(argv[1]);
    const std::string name = argv[2];
    velar::HrirRingTable table;
    velar::SofaReadResult result;
    if (argc == 4) {
        result = velar::ConvertSofaFile(argv[3], rate, table);
    } else {
        std::vector<uint8_t> bytes;
        if (!ReadAll(STDIN_FILENO, bytes)) return 4;
        result = velar::ConvertSofaBytes(bytes.data(), bytes.size(), rate, name, table);
    }
    return WriteAll(answer, velar::PackSofaAnswer(result, table)) ? 0 : 3;
}
