/*
 * Converts between a settings value, where each folder ends in ";", and a list of folders with the
 * newest first. To remember a file, its folder is cut from the accepted path, placed ahead of the
 * caller's list, and the joined text is compared with the stored one before writing. The list
 * comes from the caller, so only that comparison reads the setting.
 */
#include "settings/UsedFolders.h"

#include <algorithm>

#include "settings/FileDialogSettings.h"

namespace velar {

std::vector<std::string> ParseUsedFolders(const std::string& value)
{
    std::vector<std::string> folders;
    size_t from = 0;
    // Text after the last ";" is dropped: "/a/;;/b/;/c" gives "/a/" and "/b/".
    for (size_t end; (end = value.find(';', from)) != std::string::npos; from = end + 1)
        if (end > from) folders.push_back(value.substr(from, end - from));
    return folders;
}

std::string UsedFoldersValue(const std::vector<std::string>& folders)
{
    std::string value;
    for (const std::string& folder : folders) value += folder + ";";
    return value;
}

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> UsedFoldersAfter(const std::string& acceptedPath, const std::vector<std::string>& folders)
{
    const std::string newest = FolderOfPath(acceptedPath);
    std::vector<std::string> list;
    if (!newest.empty()) list.push_back(newest);
    // Searching the list built so far also drops repeats among the older folders.
    for (const std::string& folder : folders)
        if (folder != newest && std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
    return list;
}

std::vector<std::string> ReadUsedFolders() { return ParseUsedFolders(kUsedFolder.Read()); }

bool RememberUsedFolder(const std::string& acceptedPath, const std::vector<std::string>& folders)
{
    const std::string value = UsedFoldersValue(UsedFoldersAfter(acceptedPath, folders));
    // An unchanged list is not written again, so a read-only folder is not reported for nothing.
    if (value == kUsedFolder.Read()) return true;
    return kUsedFolder.Write(value);
}

} // namespace velar
