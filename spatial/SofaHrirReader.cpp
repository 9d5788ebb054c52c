/*
 * Has a SOFA set read by a separate program and turns that program's answer into a table or a
 * message. Both overloads first refuse what needs no process, then meet in ReadApart, which starts
 * the program, waits within the deadline and unpacks the answer.
 */
#include "spatial/SofaHrirReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <sys/stat.h>
#include <vector>

#include "base/ApartCall.h"
#include "spatial/SofaAnswer.h"

namespace velar {
namespace {

// Far beyond any table's answer (under a megabyte and 16 bytes per measured direction).
constexpr size_t kAnswerLimit = size_t{1} << 30;

SofaReadResult Refuse(SofaProblem problem, std::string message) { return {problem, std::move(message)}; }

// The reader reads path when it is given, else the input.
SofaReadResult ReadApart(const SofaReader& reader, const std::string& path, std::span<const uint8_t> input, int rate,
                         const std::string& name, HrirRingTable& table)
{
    // The order is the program's command line; whether a third argument is there tells it to open
    // a path or to read its standard input.
    std::vector<std::string> arguments{std::to_string(rate), name};
    if (!path.empty()) arguments.push_back(path);
    std::vector<uint8_t> answer;
    std::string why;
    switch (CallApart(reader.program, arguments, input, reader.deadline, kAnswerLimit, answer, why)) {
    case ApartEnd::NotStarted:
        return Refuse(SofaProblem::Unusable, name + " could not be read: the program that reads SOFA sets, " + reader.program +
                                                 ", did not start (" + why + ").");
    case ApartEnd::Failed:
        return Refuse(SofaProblem::Unusable, name + " could not be read: the SOFA library failed on it (" + why + ").");
    case ApartEnd::Answered:
        break;
    }
    SofaReadResult result;
    // Unpacking can stop with a table half filled, so it goes into a local one that is moved out
    // only on success.
    HrirRingTable made;
    if (!UnpackSofaAnswer(answer, result, made))
        return Refuse(SofaProblem::Unusable, name + " could not be read: the answer of its reading was damaged.");
    if (result) table = std::move(made);
    return result;
}

} // namespace

std::string SofaReader::DefaultSofaReaderProgram() { return ProgramBeside(VELAR_SOFA_READER); }

SofaReadResult ReadSofaRingTable(const std::string& path, int rate, HrirRingTable& table, const SofaReader& reader)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return Refuse(SofaProblem::Unreadable, path + " cannot be read: " + std::strerror(errno) + ".");
    // Checked before fopen, because opening a named pipe for reading would wait for a writer.
    if (!S_ISREG(info.st_mode)) return Refuse(SofaProblem::Unreadable, path + " cannot be read: it is not a file.");
    // Opened only to learn whether reading is permitted, so that the message can give the system's
    // reason; the reader program opens the path itself.
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
        std::fclose(f);
    else
        return Refuse(SofaProblem::Unreadable, path + " cannot be read: " + std::strerror(errno) + ".");
    return ReadApart(reader, path, {}, rate, path, table);
}

SofaReadResult ReadSofaRingTable(const void* bytes, size_t size, int rate, const std::string& name, HrirRingTable& table,
                                 const SofaReader& reader)
{
    if (size == 0) return Refuse(SofaProblem::NotSofa, name + " is not a SOFA file.");
    // The empty path makes ReadApart hand over the bytes as input. The other overload never passes
    // one, since stat fails on an empty path.
    return ReadApart(reader, {}, {static_cast<const uint8_t*>(bytes), size}, rate, name, table);
}

} // namespace velar
