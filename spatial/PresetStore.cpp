/*
 * Keeps named presets as sections of a profile file, with each value under its key. Problem is the
 * gate: listing, reading, saving and deleting all pass it before they open the profile, so a file
 * that cannot be read as text is never rewritten. A failure comes back as a sentence for the user,
 * except in Read, which gives the fallback.
 */
#include "spatial/PresetStore.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "base/AtomicFile.h"
#include "settings/ProfileFile.h"

namespace velar {
namespace {

// Text the file's reader understands: no NUL bytes, and UTF-8 throughout.
bool IsText(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) return false;
        // The lead byte tells the length of the sequence, and 0 marks a byte that cannot begin
        // one. 0xC3 0xA9 passes: 0xC3 >> 5 is 6, so two bytes, and 0xA9 >> 6 is 2.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (length == 0 || i + length > bytes.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2) return false;
        i += length;
    }
    return true;
}

std::string WriteFailure(const std::string& path) { return "The presets cannot be written to " + path + "."; }

} // namespace

std::string PresetDeleteText(const PresetFileFormat& format, const std::string& name)
{
    return std::string(format.deleteTextBefore) + name + format.deleteTextAfter;
}

CPresetStore CPresetStore::InSettings(const PresetFileFormat& format) { return CPresetStore(SettingsFolder() + "/" + format.fileName); }

std::string CPresetStore::Problem() const
{
    struct stat info {};
    if (stat(m_path.c_str(), &info) != 0) {
        // A missing file is simply a store without presets, which lets the first Save go ahead.
        // Other errors are reported, or the presets would seem to be gone.
        if (errno == ENOENT) return {};
        return "The presets in " + m_path + " cannot be read: " + std::strerror(errno) + ".";
    }
    if (!S_ISREG(info.st_mode)) return "The presets in " + m_path + " cannot be read: it is not a file.";
    std::string bytes;
    // Cleared first, so that a reading failure that sets no errno is not explained with a reason
    // left from an earlier call.
    errno = 0;
    if (!ReadWholeFile(m_path, bytes))
        return "The presets in " + m_path + " cannot be read" + (errno ? std::string(": ") + std::strerror(errno) : "") + ".";
    if (!IsText(bytes)) return m_path + " is not a preset file (it holds bytes that are not text); it is left as it is.";
    return {};
}

bool CPresetStore::Names(std::vector<std::string>& names, std::string& error) const
{
    names.clear();
    // On failure the list stays empty and the error holds the reason; on success the error is
    // empty.
    error = Problem();
    if (!error.empty()) return false;
    names = ProfileFile(m_path).SectionNames();
    return true;
}

std::string CPresetStore::Read(const std::string& name, const std::string& key, const std::string& fallback) const
{
    if (!Problem().empty()) return fallback;
    return ProfileFile(m_path).ReadString(name, key, fallback);
}

bool CPresetStore::Save(const std::string& name, const PresetValues& values, std::string& error) const
{
    error = Problem();
    // Trouble with the file is reported ahead of trouble with the name, and either one stops the
    // save before anything is written.
    if (error.empty()) error = NameProblem(name);
    if (!error.empty()) return false;
    const ProfileFile file(m_path);
    for (const auto& [key, value] : values)
        if (!file.WriteString(name, key, value)) {
            error = WriteFailure(m_path);
            return false;
        }
    return true;
}

bool CPresetStore::Delete(const std::string& name, std::string& error) const
{
    error = Problem();
    if (!error.empty()) return false;
    if (ProfileFile(m_path).DeleteSection(name)) return true;
    error = WriteFailure(m_path);
    return false;
}

// Drops blanks and tabs at both ends but keeps those inside: "  My preset " becomes "My preset",
// and a name of blanks alone becomes empty.
std::string CPresetStore::CleanName(const std::string& typed)
{
    const auto first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
}

std::string CPresetStore::NameProblem(const std::string& name)
{
    // These characters carry the profile file's own syntax, and a line break would split the
    // section's header. An empty name passes; the test for it only guards front().
    if (name.find_first_of("[]=\r\n") != std::string::npos || (!name.empty() && name.front() == ';'))
        return "A preset name cannot hold \"[\", \"]\" or \"=\", nor begin with \";\".";
    return {};
}

bool CPresetStore::SameName(const std::string& a, const std::string& b) { return SameProfileName(a, b); }

} // namespace velar
