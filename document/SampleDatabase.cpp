/*
 * Keeps a catalogue of sound files in profile files: an index lists the field names, and a file
 * per field holds one key per sound, whose value packs four texts between "!" marks. Reading runs
 * from the field's file through Parse, which splits the value and looks on disk for the sound;
 * Join packs the texts again for writing. The object holds only the folder path, so the methods
 * share no other state. The separators have no escape, so names and texts are checked before they
 * become a file name, a key or part of a value.
 */
#include "document/SampleDatabase.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

#include "base/TextFormat.h"
#include "document/SoundFileFacts.h"
#include "settings/ShippedSettings.h"
#include "settings/UsedFolders.h"
#include "spatial/LocalizationPresets.h"

namespace velar {
namespace {

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts matter too: std::tolower is undefined for a negative char.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A folder does not count as a file; a link counts when it leads to one, because stat follows
// links.
bool IsFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A path that ends in "/" gives an empty name, which AddFile refuses.
std::string NameOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kSeparatorRefusal = "cannot hold \"!\" or \",\": they separate the parts of the catalogue's entries.";

} // namespace

// Trailing slashes go so that the "/" added later is the only one and the prefix test in
// FolderPartOf matches. A lone "/" stays.
CSampleDatabase::CSampleDatabase(std::string folder) : m_folder(std::move(folder))
{
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
}

ProfileFile CSampleDatabase::Index() const { return ProfileFile(m_folder + "/" + kIndexFile); }

ProfileFile CSampleDatabase::FieldFile(const std::string& field) const { return ProfileFile(m_folder + "/" + field + ".ini"); }

// Only text that a comma follows counts as a name: "Drums,Bass," gives two fields, "Drums,Bass"
// gives just "Drums".
std::vector<std::string> CSampleDatabase::Fields() const
{
    const std::string value = Index().ReadString(kFieldSection, kFieldsKey);
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t comma; (comma = value.find(',', from)) != std::string::npos; from = comma + 1)
        fields.push_back(value.substr(from, comma - from));
    return fields;
}

// The comma after the last name is needed, or Fields would not return that name. Names go in
// unchecked, so a caller runs CheckFieldName on a new one first.
bool CSampleDatabase::WriteFields(const std::vector<std::string>& fields) const
{
    std::string value;
    for (const std::string& field : fields) value += field + ",";
    return Index().WriteString(kFieldSection, kFieldsKey, value);
}

std::string CSampleDatabase::CheckFieldName(const std::string& name)
{
    if (name.empty()) return "Give the field a name.";
    if (name.find_first_of("!,") != std::string::npos) return std::string("A field name ") + kSeparatorRefusal;
    if (name.find_first_of("\r\n") != std::string::npos) return "A field name is one line: it cannot hold a line break.";
    // ".." is refused anywhere in the name, so "a..b" fails as well.
    if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return "A field name cannot hold \"/\", \"\\\" or \"..\": each field is a file in the settings folder.";
    // The name is compared with ".ini" added and without regard to case: "sampledb" is refused
    // because "sampledb.ini" matches the index file.
    std::vector<std::string> own(std::begin(kShippedSettingsFiles), std::end(kShippedSettingsFiles));
    own.insert(own.end(), {kSystemPresetFormat.fileName, kUserPresetFormat.fileName, kIndexFile});
    for (const std::string& file : own)
        if (SameIgnoringCase(name + ".ini", file))
            return Format("\"%s\" would be the program's own settings file %s: choose another name.", name.c_str(), file.c_str());
    return {};
}

std::string CSampleDatabase::CheckDescription(const std::string& description)
{
    if (description.find_first_of("\r\n") != std::string::npos) return "A description is one line: it cannot hold a line break.";
    return description.find_first_of("!,") == std::string::npos ? std::string() : std::string("A description ") + kSeparatorRefusal;
}

// Accepts values with fewer than four parts and leaves the texts that are not there empty. A value
// without a folder part is looked for directly in the catalogue's folder.
SampleEntry CSampleDatabase::Parse(const std::string& name, const std::string& value) const
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t bang; (bang = value.find('!', from)) != std::string::npos; from = bang + 1) parts.push_back(value.substr(from, bang - from));
    // The text after the last "!" is added even when it is empty, so parts[0] exists for an empty
    // value too.
    parts.push_back(value.substr(from));
    SampleEntry entry;
    entry.name = name;
    entry.description = parts[0];
    if (parts.size() > 1) entry.format = parts[1];
    if (parts.size() > 2) entry.size = parts[2];
    if (parts.size() > 3) entry.folder = parts.back();
    // The path and the missing mark are worked out at each read and are not part of what Join
    // stores.
    entry.path = FullPath(entry.folder, name);
    entry.missing = !IsFile(entry.path);
    return entry;
}

std::string CSampleDatabase::Join(const SampleEntry& entry)
{
    return entry.description + "!" + entry.format + "!" + entry.size + "!" + entry.folder;
}

// The name is checked before it becomes part of a path. Each entry costs a look at the disk for
// its sound.
std::vector<SampleEntry> CSampleDatabase::Entries(const std::string& field) const
{
    std::vector<SampleEntry> entries;
    if (!CheckFieldName(field).empty()) return entries;
    const ProfileFile file = FieldFile(field);
    for (const std::string& key : file.KeyNames(kFileSection)) entries.push_back(Parse(key, file.ReadString(kFileSection, key)));
    return entries;
}

// The text checks come before the sound's header is read, and the write comes last, so a refused
// file leaves the catalogue untouched.
bool CSampleDatabase::AddFile(const std::string& field, const std::string& path, const std::string& description, std::string& error) const
{
    error = CheckFieldName(field);
    if (error.empty()) error = CheckDescription(description);
    if (!error.empty()) return false;
    // The name becomes the key, which Parse does not split, so it may hold "!" where the
    // description and the folder may not.
    const std::string name = NameOfPath(path);
    // The key of a profile line ends at "=" or a line break and loses blanks at its ends; "["
    // and ";" would start a section or a comment.
    if (name.empty() || name.find_first_of("=\r\n") != std::string::npos || name.front() == '[' || name.front() == ';' ||
        name.front() == ' ' || name.back() == ' ') {
        error = Format("%s cannot be catalogued: a name with \"=\", a line break, blanks at its ends or a leading \"[\" or \";\" "
                       "cannot be kept.",
                       name.c_str());
        return false;
    }
    // The folder is read back as the text after the last "!" of the entry.
    const std::string folder = FolderPartOf(path);
    if (folder.find_first_of("!\r\n") != std::string::npos) {
        error = Format("%s cannot be catalogued: its folder holds \"!\" or a line break, which the catalogue cannot keep.", path.c_str());
        return false;
    }
    SoundFileFacts facts;
    if (!ReadSoundFileFacts(path, facts)) {
        error = "File load failed";
        return false;
    }
    SampleEntry entry;
    entry.description = description;
    entry.format = AttributesText(static_cast<int>(facts.format.format.samplesPerSec), facts.format.format.bitsPerSample,
                                  facts.format.format.channels);
    entry.size = ByteCountText(facts.dataBytes);
    entry.folder = folder;
    // A failed write was reported naming the file.
    return FieldFile(field).WriteString(kFileSection, name, Join(entry));
}

bool CSampleDatabase::SetDescription(const std::string& field, const std::string& name, const std::string& description) const
{
    if (!CheckFieldName(field).empty() || !CheckDescription(description).empty()) return false;
    const ProfileFile file = FieldFile(field);
    // Without this test the write below would create an entry for a name that was never
    // catalogued.
    if (!file.HasKey(kFileSection, name)) return false;
    SampleEntry entry = Parse(name, file.ReadString(kFileSection, name));
    entry.description = description;
    return file.WriteString(kFileSection, name, Join(entry));
}

// Only the catalogue entry goes; the sound file stays on disk.
bool CSampleDatabase::RemoveFile(const std::string& field, const std::string& name) const
{
    return CheckFieldName(field).empty() && FieldFile(field).DeleteKey(kFileSection, name);
}

bool CSampleDatabase::MoveFile(const std::string& from, const std::string& to, const std::string& name) const
{
    if (!CheckFieldName(from).empty() || !CheckFieldName(to).empty()) return false;
    const ProfileFile source = FieldFile(from);
    // Moving within one field must stop here: the write would replace the entry with itself and
    // the delete would then remove it.
    if (from == to || !source.HasKey(kFileSection, name)) return false;
    // Written into the new field first: a failure there keeps the entry where it was.
    return FieldFile(to).WriteString(kFileSection, name, source.ReadString(kFileSection, name)) && source.DeleteKey(kFileSection, name);
}

// With the catalogue in "/set", "/set/kits/a.wav" gives "kits/" and "/set/a.wav" gives an empty
// part. The root ends in "/", so "/set2/a.wav" does not match and keeps its absolute folder.
std::string CSampleDatabase::FolderPartOf(const std::string& path) const
{
    const std::string folder = FolderOfPath(path);
    const std::string root = m_folder + "/";
    if (folder.compare(0, root.size(), root) == 0) return folder.substr(root.size());
    return folder;
}

// The reverse of FolderPartOf. Backslashes are turned first, because both tests after that look
// for "/": "kits\sub" becomes "kits/sub/" under the catalogue's folder, while a part that starts
// with "/" is used as it is.
std::string CSampleDatabase::FullPath(const std::string& folderPart, const std::string& name) const
{
    std::string folder = folderPart;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!folder.empty() && folder.front() == '/') return folder + name;
    return m_folder + "/" + folder + name;
}

} // namespace velar
