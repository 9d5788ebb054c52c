#pragma once
#include <string>
#include <vector>

#include "settings/ProfileFile.h"

namespace velar {

/// One catalogued file as its field's file holds it.
struct SampleEntry {
    std::string name;        ///< the key: the file's name without its folder
    std::string description;
    std::string format;      ///< "44,100 Hz, 16-bit, Stereo"
    std::string size;        ///< "1,234,567 Bytes"
    std::string folder;      ///< as stored: relative to the settings folder, or absolute
    std::string path;        ///< where the file is looked for
    bool missing = false;    ///< no file is there now
};

/// The sample file database without its window: named fields, in the order "FIELDS" of
/// "SampleDB.ini" lists them, each a file "<field>.ini" in the settings folder with one key
/// per catalogued file, whose value is description "!" format "!" size "!" folder.
///
/// Nothing is cached: every call reads or writes the files, and every change is written at
/// once; a write that fails leaves the file as it was and is reported naming it (through
/// the settings' write report). Folder parts are written with "/" and read with "/" or "\".
/// Names that the files could not hold as written are refused before anything is written.
class CSampleDatabase {
public:
    static constexpr const char* kIndexFile = "SampleDB.ini";
    static constexpr const char* kFieldSection = "FIELD SECTION";
    static constexpr const char* kFieldsKey = "FIELDS";
    static constexpr const char* kFileSection = "FILE SAMPLES SECTION";

    /// A catalogue in a folder (the settings folder unless a test gives one).
    explicit CSampleDatabase(std::string folder = SettingsFolder());
    const std::string& Folder() const { return m_folder; }

    // --- fields ---------------------------------------------------------------------------
    /// The field names of "FIELDS": every comma-terminated name, in order.
    std::vector<std::string> Fields() const;
    /// Writes "FIELDS": every name followed by ",".
    bool WriteFields(const std::vector<std::string>& fields) const;
    /// Why a field name cannot be used (empty when it can): empty, holding a separator of the
    /// catalogue ("!", ","), a line break, a path ("/", "\", ".."), or naming one of the program's own
    /// settings files.
    static std::string CheckFieldName(const std::string& name);

    // --- the files of a field --------------------------------------------------------------
    /// The catalogued files of a field in file order; none for a name CheckFieldName refuses.
    std::vector<SampleEntry> Entries(const std::string& field) const;
    /// Why a description cannot be stored (empty when it can): it may not hold "!", "," or a
    /// line break.
    static std::string CheckDescription(const std::string& description);
    /// Catalogues a file under its name (replacing an entry of the same name): reads its
    /// header for the format and size texts. False with the reason in error when the file
    /// cannot be read as a sound ("File load failed"), its name cannot be a key or its folder
    /// holds "!" (which would be read back as a separator); false with
    /// no error when the write failed (which was reported naming the file).
    bool AddFile(const std::string& field, const std::string& path, const std::string& description, std::string& error) const;
    /// Gives an entry a new description, keeping its format, size and folder.
    bool SetDescription(const std::string& field, const std::string& name, const std::string& description) const;
    bool RemoveFile(const std::string& field, const std::string& name) const;
    /// Moves an entry into another field (replacing one of the same name there).
    bool MoveFile(const std::string& from, const std::string& to, const std::string& name) const;

    // --- paths -------------------------------------------------------------------------------
    /// The folder part stored for a file: its folder (up to the last "/") relative to the
    /// settings folder when it lies inside it ("" or "sub/"), else its absolute folder.
    std::string FolderPartOf(const std::string& path) const;
    /// Where a file of a stored folder part is looked for.
    std::string FullPath(const std::string& folderPart, const std::string& name) const;

private:
    ProfileFile Index() const;
    ProfileFile FieldFile(const std::string& field) const;
    SampleEntry Parse(const std::string& name, const std::string& value) const;
    static std::string Join(const SampleEntry& entry);

    std::string m_folder;
};

} // namespace velar
