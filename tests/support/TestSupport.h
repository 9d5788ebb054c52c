#pragma once
// Shared helpers of the tests: temporary folders, recorders for the core's contacts,
// outside tools (sox, python3) and byte-level file builders.
#include <cstdint>
#include <string>
#include <vector>

#include "base/MessageSink.h"
#include "base/ProgressReporter.h"
#include "base/StatusProgress.h"

namespace velar::test {

/// A fresh folder under $TMPDIR, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

/// Points the settings folder ($VELAR_STUDIO_HOME) at a fresh folder for its lifetime.
class SettingsHome {
public:
    SettingsHome();
    ~SettingsHome();
    std::string Options() const { return m_dir / "Options.ini"; }
    std::string File(const std::string& name) const { return m_dir / name; }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    std::string m_previous;
    bool m_hadPrevious;
};

/// Records every message the core shows, for the lifetime of the recorder.
class MessageRecorder final : public IMessageSink {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;

private:
    IMessageSink* m_previous;
};

/// Records the status-bar indicator's calls, for the lifetime of the recorder.
class StatusProgressRecorder final : public IStatusProgress {
public:
    StatusProgressRecorder();
    ~StatusProgressRecorder() override;
    void Show(const std::string& text, int, int, int, bool) override
    {
        texts.push_back(text);
        ++shown;
    }
    void SetPos(int pos) override { positions.push_back(pos); }
    void Remove() override { ++removed; }
    void ShowNote(const std::string& text) override { notes.push_back(text); }
    std::vector<std::string> texts;
    std::vector<std::string> notes;
    std::vector<int> positions;
    int shown = 0;
    int removed = 0;

private:
    IStatusProgress* m_previous;
};

/// A cancellable progress that reports cancel from the n-th CheckCancel on (never when n < 0).
class CancelAfter final : public IProgressReporter {
public:
    explicit CancelAfter(int n) : m_n(n) {}
    void SetPercent(int percent) override { percents.push_back(percent); }
    bool CheckCancel() override { return m_n >= 0 && ++m_checks > m_n; }
    std::vector<int> percents;

private:
    int m_n;
    int m_checks = 0;
};

struct ToolResult {
    int exitCode = -1;
    std::string output; ///< standard output and standard error together
};

/// How long Run waits for a command: one that hangs is stopped then, and its output says so.
inline constexpr int kRunEndsWithinSeconds = 300;
/// Runs a shell command line (tests only build it from fixed texts and temp paths).
ToolResult Run(const std::string& commandLine);
/// The same under a name that a TEST body's own Run() does not hide.
inline ToolResult RunCommand(const std::string& commandLine) { return Run(commandLine); }
/// True when the program is on PATH.
bool HaveTool(const std::string& program);
/// The programs of the list that are not on PATH, joined by ", "; empty when all are there.
std::string MissingTools(const std::vector<std::string>& programs);
/// Whether this is a CI run ($CI set, and not "false" or "0").
bool InCi();
/// A tool or service a test needs: present passes through. When it is missing, a CI run
/// records a failure of the running test (CI must not pass by skipping); elsewhere the test
/// only skips. what names it for the user.
bool Available(bool present, const std::string& what);
/// Why the private PulseAudio daemon of tests/audio is not there, or empty when it is (its
/// status file, named by $VELAR_PULSE_STATUS, reads "ok").
std::string SoundServerMissing();
/// Quotes a path for the shell.
std::string Quote(const std::string& s);
/// Runs a Python snippet with python3, passing arguments; the output is returned.
ToolResult RunPython(const std::string& code, const std::vector<std::string>& args = {});
/// The Python that imports numpy: python3 on PATH when it does, else the system's
/// /usr/bin/python3 (where python3-numpy installs it, which another python3 earlier on PATH
/// does not see); empty when neither does.
std::string NumpyPython();
/// Runs a snippet with that Python, as RunPython does.
ToolResult RunNumpy(const std::string& code, const std::vector<std::string>& args = {});

std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

/// Little-endian or big-endian byte builder for crafted files.
class Bytes {
public:
    Bytes& Tag(const char* fourcc);
    Bytes& U8(uint8_t v);
    Bytes& LE16(uint16_t v);
    Bytes& LE32(uint32_t v);
    Bytes& BE16(uint16_t v);
    Bytes& BE32(uint32_t v);
    Bytes& Raw(const std::vector<uint8_t>& b);
    Bytes& Raw(const std::string& s);
    Bytes& Zeros(size_t n);
    /// Appends a chunk: id, little-endian size of body, body, pad byte when odd.
    Bytes& ChunkLE(const char* id, const Bytes& body);
    /// The same with a big-endian size (AIFF).
    Bytes& ChunkBE(const char* id, const Bytes& body);
    size_t Size() const { return data.size(); }
    std::vector<uint8_t> data;
};

/// A RIFF WAVE image: "RIFF" size "WAVE" followed by the given chunks.
std::vector<uint8_t> RiffWave(const Bytes& chunks);
/// The body of a PCM "fmt " chunk.
Bytes PcmFormat(int channels, int bits, int rate);

/// The command-line tool of the build tree.
std::string VelarTool();

} // namespace velar::test

/// Skips the test when a tool or service is missing; in CI the test fails instead.
#define VELAR_NEEDS(present, what)                                                        \
    do {                                                                                  \
        if (!::velar::test::Available((present), (what))) GTEST_SKIP() << "not available: " << (what); \
    } while (0)
/// The same for programs on PATH: VELAR_NEEDS_TOOL("sox", "ffmpeg") names every one missing.
#define VELAR_NEEDS_TOOL(...)                                                             \
    do {                                                                                  \
        const std::string velarMissingTools = ::velar::test::MissingTools({__VA_ARGS__}); \
        VELAR_NEEDS(velarMissingTools.empty(), velarMissingTools);                       \
    } while (0)
