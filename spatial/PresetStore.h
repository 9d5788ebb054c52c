#pragma once
#include <string>
#include <utility>
#include <vector>

namespace velar {

/// The file and the wording of one 3D dialog's presets.
struct PresetFileFormat {
    const char* fileName;          ///< in the settings folder
    const char* overwriteCaption;  ///< caption of the question before a preset is replaced
    const char* deleteTextBefore;  ///< the delete question is this, the name, then deleteTextAfter
    const char* deleteTextAfter;
};

/// The keys of one preset with their values, in the order they are written.
using PresetValues = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kPresetNamePrompt = "Enter the name of the preset";
inline constexpr const char* kPresetOverwriteText = "There is a preset with the same name. Overwrite it?";
inline constexpr const char* kPresetDeleteCaption = "WARNING";

/// The question asked before a preset is deleted.
std::string PresetDeleteText(const PresetFileFormat& format, const std::string& name);

/// Named presets in a profile file, one section per preset, in file order. Values are read
/// whole, however long. A file that cannot be read, or that is not text, is never written:
/// every operation then fails with a message naming the file, and the file stays as it is.
class CPresetStore {
public:
    explicit CPresetStore(std::string path) : m_path(std::move(path)) {}
    /// The store of a format in the settings folder.
    static CPresetStore InSettings(const PresetFileFormat& format);

    const std::string& Path() const { return m_path; }

    /// The preset names in file order (none for a missing file); false, with the reason in
    /// error, when the file cannot be used.
    bool Names(std::vector<std::string>& names, std::string& error) const;
    /// A key of a preset, whole; fallback when the preset or the key is missing.
    std::string Read(const std::string& name, const std::string& key, const std::string& fallback = "") const;
    /// Writes the preset's keys in order (a new preset goes to the end of the file, an
    /// existing one keeps its place); false with the reason in error.
    bool Save(const std::string& name, const PresetValues& values, std::string& error) const;
    /// Removes the preset with all its keys; false with the reason in error.
    bool Delete(const std::string& name, std::string& error) const;

    /// A typed name as it is stored: without blanks at either end (the file keeps none).
    static std::string CleanName(const std::string& typed);
    /// Why a name cannot name a section of the file, or empty when it can: "[", "]" and
    /// "=" would change what the line means, and a leading ";" makes it a comment.
    static std::string NameProblem(const std::string& name);
    /// Whether two names name the same preset, as the file compares section names.
    static bool SameName(const std::string& a, const std::string& b);

private:
    /// Empty when the file may be read and written (or does not exist yet).
    std::string Problem() const;

    std::string m_path;
};

} // namespace velar
