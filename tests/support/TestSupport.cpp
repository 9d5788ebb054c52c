/*
 * Sets up and restores what a test borrows from its process, runs outside commands and builds file
 * images byte by byte. The settings variable, message sink and status indicator are process-wide,
 * so each guard keeps the earlier value and puts it back when it ends; nested guards must end in
 * reverse order. Tool checks and Python snippets go through Run, which hands the shell one
 * argument made by Quote. The Bytes methods append and return the same object, so chained calls
 * read in file order.
 */
#include "tests/support/TestSupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace velar::test {

SettingsHome::SettingsHome()
{
    const char* previous = std::getenv("VELAR_STUDIO_HOME");
    // The flag keeps a variable that was set but empty apart from one that was not set; the text
    // is copied because setenv may invalidate the pointer from getenv.
    m_hadPrevious = previous != nullptr;
    if (previous) m_previous = previous;
    setenv("VELAR_STUDIO_HOME", m_dir.Path().c_str(), 1);
}

// The variable is restored first; m_dir, as a member, removes its folder only after this body.
SettingsHome::~SettingsHome()
{
    if (m_hadPrevious)
        setenv("VELAR_STUDIO_HOME", m_previous.c_str(), 1);
    else
        unsetenv("VELAR_STUDIO_HOME");
}


TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/velar-test-XXXXXX";
    // mkdtemp replaces the X's in place, so templ must be writable and holds the real folder name
    // afterwards.
    if (!mkdtemp(templ.data())) std::abort();
    m_path = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // A test may have taken rights away from the folder, and without write permission its entries
    // could not be removed. The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

MessageRecorder::MessageRecorder() : m_previous(&MessageSink()) { SetMessageSink(this); }
MessageRecorder::~MessageRecorder() { SetMessageSink(m_previous); }

StatusProgressRecorder::StatusProgressRecorder() : m_previous(&StatusProgress()) { SetStatusProgress(this); }
StatusProgressRecorder::~StatusProgressRecorder() { SetStatusProgress(m_previous); }

// The parentheses make 2>&1 cover the whole line: with "a; b" the errors of a are captured too,
// not only those of b.
ToolResult Run(const std::string& commandLine)
{
    ToolResult result;
    // coreutils' timeout ends a command that hangs (124, or 137 when it had to kill it).
    const std::string full = "timeout -k 10 " + std::to_string(kRunEndsWithinSeconds) + " sh -c " + Quote("(" + commandLine + ") 2>&1");
    std::FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) result.output.append(buf.data(), n);
    // pclose comes after reading to the end: waiting first could block for good on a command stuck
    // writing to a full pipe.
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit status and gives -1, the same as a failed popen.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (result.exitCode == 124 || result.exitCode == 137)
        result.output += "\n[the command did not end within " + std::to_string(kRunEndsWithinSeconds) + " s and was stopped: " + commandLine + "]\n";
    return result;
}

bool HaveTool(const std::string& program) { return Run("command -v " + program + " >/dev/null").exitCode == 0; }

std::string MissingTools(const std::vector<std::string>& programs)
{
    std::string missing;
    for (const std::string& program : programs)
        if (!HaveTool(program)) missing += (missing.empty() ? "" : ", ") + program;
    return missing;
}

bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

bool Available(bool present, const std::string& what)
{
    // ADD_FAILURE does not leave the function, so false still reaches VELAR_NEEDS, whose
    // GTEST_SKIP must return from the test body itself.
    if (!present && InCi()) ADD_FAILURE() << "missing: " << what << " (CI runs every test; scripts/install-deps.sh installs what they need)";
    return present;
}

std::string SoundServerMissing()
{
    const char* status = std::getenv("VELAR_PULSE_STATUS");
    if (!status) return "VELAR_PULSE_STATUS is not set: run these tests through ctest, which starts the daemon";
    std::ifstream in(status);
    std::string line;
    // An empty status file fails here as well as one that cannot be opened.
    if (!std::getline(in, line)) return std::string("the daemon's status file is missing: ") + status;
    return line == "ok" ? std::string() : line;
}

std::string Quote(const std::string& s)
{
    // Inside single quotes the shell takes everything literally except the quote itself, which is
    // closed, escaped and reopened: it's becomes 'it'\''s'. An empty text still gives an argument,
    // ''.
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

namespace {

ToolResult RunPythonWith(const std::string& python, const std::string& code, const std::vector<std::string>& args)
{
    TempDir dir;
    const std::string script = dir / "snippet.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(script) << code;
    std::string cmd = python + " -W ignore " + Quote(script);
    for (const auto& a : args) cmd += " " + Quote(a);
    return Run(cmd);
}

} // namespace

ToolResult RunPython(const std::string& code, const std::vector<std::string>& args) { return RunPythonWith("python3", code, args); }

std::string NumpyPython()
{
    // Searched once per process, since each probe starts a Python; an empty result is kept too.
    static const std::string found = [] {
        for (const char* python : {"python3", "/usr/bin/python3"})
            if (Run(std::string(python) + " -c 'import numpy' >/dev/null 2>&1").exitCode == 0) return std::string(python);
        return std::string();
    }();
    return found;
}

ToolResult RunNumpy(const std::string& code, const std::vector<std::string>& args)
{
    const std::string python = NumpyPython();
    // With no numpy found, plain python3 still runs, so the snippet's import error shows up in the
    // output.
    return RunPythonWith(python.empty() ? "python3" : python, code, args);
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators skip no whitespace; a file that cannot be opened reads as empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes& Bytes::Tag(const char* fourcc)
{
    // Reads exactly four characters, so shorter ids need padding, as in "fmt ".
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(fourcc[i]));
    return *this;
}
Bytes& Bytes::U8(uint8_t v)
{
    data.push_back(v);
    return *this;
}
Bytes& Bytes::LE16(uint16_t v)
{
    data.push_back(static_cast<uint8_t>(v));
    data.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}
Bytes& Bytes::LE32(uint32_t v)
{
    // Lowest byte first: 0x12345678 is appended as 78 56 34 12; BE32 counts down and gives 12 34
    // 56 78.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
}
Bytes& Bytes::BE16(uint16_t v)
{
    data.push_back(static_cast<uint8_t>(v >> 8));
    data.push_back(static_cast<uint8_t>(v));
    return *this;
}
Bytes& Bytes::BE32(uint32_t v)
{
    for (int i = 3; i >= 0; --i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
}
Bytes& Bytes::Raw(const std::vector<uint8_t>& b)
{
    data.insert(data.end(), b.begin(), b.end());
    return *this;
}
Bytes& Bytes::Raw(const std::string& s)
{
    data.insert(data.end(), s.begin(), s.end());
    return *this;
}
Bytes& Bytes::Zeros(size_t n)
{
    data.insert(data.end(), n, 0);
    return *this;
}
Bytes& Bytes::ChunkLE(const char* id, const Bytes& body)
{
    // The size field leaves out the pad byte: a body of 3 bytes stores 3 but appends 8 + 3 + 1 =
    // 12.
    Tag(id).LE32(static_cast<uint32_t>(body.Size())).Raw(body.data);
    if (body.Size() & 1) U8(0);
    return *this;
}
Bytes& Bytes::ChunkBE(const char* id, const Bytes& body)
{
    Tag(id).BE32(static_cast<uint32_t>(body.Size())).Raw(body.data);
    if (body.Size() & 1) U8(0);
    return *this;
}

std::vector<uint8_t> RiffWave(const Bytes& chunks)
{
    Bytes b;
    // The size counts "WAVE" and the chunks but not the first 8 bytes: 36 bytes of chunks store 40
    // in an image of 48.
    b.Tag("RIFF").LE32(static_cast<uint32_t>(4 + chunks.Size())).Tag("WAVE").Raw(chunks.data);
    return b.data;
}

Bytes PcmFormat(int channels, int bits, int rate)
{
    Bytes b;
    // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 Hz a byte rate of 176400.
    const int align = channels * bits / 8;
    b.LE16(1).LE16(static_cast<uint16_t>(channels)).LE32(static_cast<uint32_t>(rate)).LE32(static_cast<uint32_t>(rate * align));
    b.LE16(static_cast<uint16_t>(align)).LE16(static_cast<uint16_t>(bits));
    return b;
}

std::string VelarTool()
{
    // An empty VELAR_TOOL counts as not set, and the path compiled in is used.
    if (const char* p = std::getenv("VELAR_TOOL"); p && *p) return p;
    return VELAR_TOOL_PATH;
}

} // namespace velar::test
