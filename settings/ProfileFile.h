#pragma once
#include <string>
#include <utility>
#include <vector>

namespace velar {

/// One private-profile (INI) file: "[section]" lines, then "key=value" lines. Every call
/// opens the file anew, so what another window just wrote is what the next read sees.
/// Names are matched exactly as given (blanks and Korean included) but without regard to
/// ASCII case, as the profile functions the settings files were made for do. Writing keeps
/// every other line of the file byte for byte (its line ending and a leading byte-order mark
/// included), and creates the file and the section on the first write. Text is UTF-8.
/// Values and name lists are read whole, however long.
///
/// A write that fails leaves the file as it was, returns false and is reported through
/// ReportSettingsWriteFailure (settings/SettingsWriteReport.h).
class ProfileFile {
public:
    explicit ProfileFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    /// True when the file exists.
    bool Exists() const;

    /// The key's whole text, or fallback when the file, the section or the key is missing.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback = "") const;
    /// The integer reading of the key's text: leading blanks, an optional sign, decimal digits,
    /// stopping at the first other character. Missing, empty or digit-less texts read as 0.
    int ReadInt(const std::string& section, const std::string& key) const;
    /// True when the section holds the key.
    bool HasKey(const std::string& section, const std::string& key) const;

    /// Writes the key's text in place (or appends it to its section, creating the section
    /// and the file as needed). False when the file cannot be written; then it is unchanged.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) const;
    /// Writes several keys of one section at once, in the given order, as WriteString would
    /// one after the other.
    bool WriteStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) const;
    /// Makes a section hold exactly these keys in this order, keeping its place in the file
    /// (appending it when missing); its comment and blank lines stay.
    bool ReplaceSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) const;
    /// Writes the decimal text of value ("%d").
    bool WriteInt(const std::string& section, const std::string& key, int value) const;
    /// Removes one key; true also when there was nothing to remove.
    bool DeleteKey(const std::string& section, const std::string& key) const;
    /// Removes a section with all its keys.
    bool DeleteSection(const std::string& section) const;

    /// Section names in file order.
    std::vector<std::string> SectionNames() const;
    /// Key names of a section in file order.
    std::vector<std::string> KeyNames(const std::string& section) const;

private:
    std::string m_path;
};

/// Whether two section or key names are the same name: exactly, but without regard to ASCII case.
bool SameProfileName(const std::string& a, const std::string& b);

/// The integer reading of a text, as ReadInt does it.
int ProfileInt(const std::string& text);

/// The folder where settings files live: $VELAR_STUDIO_HOME when set, else
/// $XDG_CONFIG_HOME/velar-studio, else ~/.config/velar-studio. Not created here.
std::string SettingsFolder();

/// A settings file by name in the settings folder ("Options.ini").
ProfileFile SettingsFile(const std::string& name);

/// A typed integer key of a settings file, declared once by the module that owns it.
struct IntSetting {
    const char* file;
    const char* section;
    const char* key;
    int fallback; ///< the value the owner uses when the key is missing (its own reading rule applies)

    int Read() const;
    /// The reading when the key is present, else fallback.
    int ReadOr() const;
    bool Write(int value) const;
};

/// Writes several typed integer keys ("%d"), with one write of each file and section they
/// belong to, in the order given. False when any write failed.
bool WriteIntSettings(const std::vector<std::pair<const IntSetting*, int>>& values);

/// A typed text key of a settings file, declared once by the module that owns it.
struct TextSetting {
    const char* file;
    const char* section;
    const char* key;
    const char* fallback; ///< the text the owner uses when the key is missing

    /// The key's text; empty when missing.
    std::string Read() const;
    /// The key's text when present, else fallback.
    std::string ReadOr() const;
    bool Write(const std::string& value) const;
};

} // namespace velar
