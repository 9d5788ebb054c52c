#pragma once
#include <string>
#include <vector>

namespace velar {

/// The recent folders of the open and save dialogs, as "Used Folder" holds them: most recent
/// first, each folder's path with its trailing "/" followed by ";".

/// Every ";"-terminated part of a value, in order; empty parts are skipped.
std::vector<std::string> ParseUsedFolders(const std::string& value);
/// The value for a list: each folder followed by ";".
std::string UsedFoldersValue(const std::vector<std::string>& folders);
/// The folder of a path: up to and including its last "/"; empty when it has none.
std::string FolderOfPath(const std::string& path);
/// The list after a file was accepted: its folder first, then every other folder of the
/// list in order, without a second copy of that folder.
std::vector<std::string> UsedFoldersAfter(const std::string& acceptedPath, const std::vector<std::string>& folders);

/// "Used Folder" as it is now.
std::vector<std::string> ReadUsedFolders();
/// Puts the accepted file's folder first; a write that fails is reported like any settings write.
bool RememberUsedFolder(const std::string& acceptedPath, const std::vector<std::string>& folders);

} // namespace velar
