#pragma once
#include <string>
#include <utility>
#include <vector>

#include "document/SoundFileFacts.h"

namespace velar {

class CSoundDoc;

/// What the General page of the File Properties sheet is filled with: a file's name and
/// path, its format name and attributes text, and the sound's size, length and format record.
struct FileGeneralInfo {
    std::string fileName;       ///< the path after its last "/"
    std::string fullPath;
    std::string formatName;
    std::string attributesText; ///< "%d,%03d Hz;  %d-bit;  Mono;  "
    int64_t dataSize = 0;       ///< bytes
    int frames = 0;
    std::string playTime;       ///< the time text of the duration
    WaveFormatEx format;
};

/// The General page's facts for a file under the cursor of a file dialog.
FileGeneralInfo GeneralInfoOfFile(const std::string& path, const SoundFileFacts& facts);
/// The same for an open document: its sound as it is now, under the name of its file's format.
FileGeneralInfo GeneralInfoOfDocument(const CSoundDoc& doc);

/// The format name of a document's file ("PCM", "muLaw"), or of its sound's format tag when
/// the file cannot tell (a new sound).
std::string DocumentFormatName(const CSoundDoc& doc);

/// The rows of the General page, "Properties" and "Information", in order. The size, the
/// time and the attributes come from the file on disk (empty when it cannot be read).
std::vector<std::pair<std::string, std::string>> GeneralRows(const FileGeneralInfo& info);

/// The file's attribute words, each after "; ": read-only ("; 읽기전용") when no one has
/// permission to write it, hidden ("; 숨김") for names that start with ".", directory ("; 디렉토리"). Linux
/// knows no system, volume or archive attributes. False when the file's status cannot be read.
bool FileAttributeWords(const std::string& path, std::string& words);

} // namespace velar
