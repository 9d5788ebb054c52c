#pragma once
#include <cstdio>
#include <string>

namespace velar {

/// Writes a file so that the target is replaced only by a complete copy: the bytes go to a
/// temporary file in the target's folder, which Commit renames over the target. Until then,
/// and whenever anything fails, the target stays byte for byte as it was; the destructor
/// removes an uncommitted temporary file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string targetPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Creates the temporary file; false when the folder cannot be written.
    bool Open();
    /// The open temporary file, positioned as the caller left it; nullptr before Open.
    std::FILE* File() const { return m_file; }
    /// Flushes to the disk and renames over the target, keeping an existing target's
    /// permissions. False on any failure, after which the target is untouched.
    bool Commit();
    /// Drops the temporary file now.
    void Abandon();
    /// The system's reason of the first failure ("No space left on device"); empty while
    /// nothing failed.
    const std::string& Reason() const { return m_reason; }
    /// Keeps errno's text as the reason, for a failed write through File().
    void NoteFailure();

private:
    void Fail(int error);

    std::string m_target;
    std::string m_temp;
    std::string m_reason;
    std::FILE* m_file = nullptr;
};

/// Creates a file from a mkstemp template (the name is written back into it) that the signals
/// of RemoveTemporaryFilesNow remove from the moment it exists; its descriptor, or -1 with errno.
int CreateTemporaryFile(std::string& templ);
/// Renames such a file over target; once renamed, the signals leave it alone. False with errno.
bool RenameTemporaryFile(const std::string& temp, const std::string& target);
/// Removes such a file now and forgets it.
void RemoveTemporaryFile(const std::string& path);

/// A name the program writes a file under only to read it back: the signals remove the file
/// while this lives, and the end of it removes the file.
class TemporaryName {
public:
    explicit TemporaryName(std::string path);
    ~TemporaryName();
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

/// Removes every temporary file of this process (an AtomicFileWriter's, CreateTemporaryFile's)
/// as the process ends: no new one is made after it. Safe to call from a signal handler on any
/// thread (it only waits for a thread creating or renaming one, and unlinks), so an interrupted
/// save leaves the target as it was and nothing beside it.
void RemoveTemporaryFilesNow();

/// Makes SIGINT, SIGTERM and SIGHUP remove those files before the process ends as the signal
/// would end it (for the editor, asked to quit in the middle of a save).
void RemoveTemporaryFilesOnSignals();

/// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

/// Replaces a file's contents atomically with the given bytes.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace velar
