/*
 * Gathers what is known of a sound and its file and turns it into the texts of a properties page.
 * Files and open documents share one path: a document's current sound is first reduced to the same
 * facts a file has. The info struct is a snapshot, while GeneralRows asks the disk again at each
 * call, so the rows for size, time and attributes can be newer than the rest.
 */
#include "document/FileProperties.h"

#include <ctime>
#include <sys/stat.h>

#include "base/TextFormat.h"
#include "document/SoundDoc.h"

namespace velar {
namespace {

// A path without a slash is returned whole; one ending in a slash gives an empty name.
std::string NameOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "Wed Jun 30 21:49:08 1993", the fixed-width form of the C library, in English whatever
// the user's language.
std::string ChangeTimeText(time_t when)
{
    struct tm local {};
    char text[32] = {};
    // The C library's text is 26 bytes with its newline and terminator, so 32 hold it. The newline
    // is stripped below, and a time that cannot be converted gives an empty text.
    if (!localtime_r(&when, &local) || !asctime_r(&local, text)) return {};
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

} // namespace

FileGeneralInfo GeneralInfoOfFile(const std::string& path, const SoundFileFacts& facts)
{
    FileGeneralInfo info;
    info.fullPath = path;
    info.fileName = NameOfPath(path);
    info.formatName = facts.formatName;
    const WaveFormat& f = facts.format.format;
    // Thousands and remainder are printed apart, the remainder padded to three digits: 44100
    // becomes "44,100 Hz" and 8000 becomes "8,000 Hz".
    info.attributesText = Format("%d,%03d Hz;  %d-bit;  %s;  ", static_cast<int>(f.samplesPerSec / 1000), static_cast<int>(f.samplesPerSec % 1000),
                                 f.bitsPerSample, ChannelsText(f.channels).c_str());
    info.dataSize = facts.dataBytes;
    info.frames = facts.frames;
    info.playTime = TimeText(facts.seconds);
    info.format = facts.format;
    return info;
}

std::string DocumentFormatName(const CSoundDoc& doc)
{
    const std::string& path = doc.GetPathName();
    const std::string name = path.empty() ? std::string() : SoundFileFormatName(path);
    // The file's own format name wins. A document without a path skips that lookup and falls back
    // to the sound's format tag, as does a file that yields no name.
    return name.empty() ? doc.Sound().GetFormatTagName() : name;
}

FileGeneralInfo GeneralInfoOfDocument(const CSoundDoc& doc)
{
    return GeneralInfoOfFile(doc.GetPathName(), FactsOfSound(doc.Sound(), DocumentFormatName(doc)));
}

bool FileAttributeWords(const std::string& path, std::string& words)
{
    struct stat st {};
    // On failure words keeps what the caller had in it; it is cleared only once the status has
    // been read.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    words.clear();
    // By its permissions, not by what this user may do: the administrator may write anything.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) words += "; 읽기전용";
    const std::string name = NameOfPath(path);
    if (!name.empty() && name.front() == '.') words += "; 숨김";
    if (S_ISDIR(st.st_mode)) words += "; 디렉토리";
    return true;
}

std::vector<std::pair<std::string, std::string>> GeneralRows(const FileGeneralInfo& info)
{
    // Name and path are shown together or not at all.
    const bool named = !info.fileName.empty() && !info.fullPath.empty();
    std::string size, changed, attributes;
    struct stat st {};
    // Only regular files get a size and a time. A directory leaves both empty but still gets its
    // attribute words from the separate call below.
    if (!info.fullPath.empty() && ::stat(info.fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        size = Format("%lld Bytes", static_cast<long long>(st.st_size));
        changed = ChangeTimeText(st.st_mtime);
    }
    // The result can be ignored: attributes starts empty and stays so when the call fails.
    FileAttributeWords(info.fullPath, attributes);
    const WaveFormat& f = info.format.format;
    // Each row is present whatever the file's state; a missing value leaves its text empty, so row
    // positions stay fixed.
    return {
        {"File Name", named ? info.fileName : ""},
        {"File Path", named ? info.fullPath : ""},
        {"Total File Size", size},
        {"Last Change Date/Time", changed},
        {"File Attributes", attributes},
        {"Format", info.formatName},
        {"Attributes", info.attributesText},
        // Grouped like every other byte count: "%d,%03d" alone would read 1234,567 for 1,234,567.
        {"Total Data Size", GroupedNumber(info.dataSize / 1000) + Format(",%03lld Bytes", static_cast<long long>(info.dataSize % 1000))},
        {"Total Samples", Format("%d 샘플", info.frames)},
        {"Play Time", info.playTime},
        {"Format Tag", Format("%d", f.formatTag)},
        {"Channels", Format("%d", f.channels)},
        {"Samples Per Second", Format("%u", f.samplesPerSec)},
        {"Avg Bytes Per Second", Format("%u", f.avgBytesPerSec)},
        {"Block Alignment", Format("%d", f.blockAlign)},
        {"Bits Per Sample", Format("%d", f.bitsPerSample)},
        {"cbSize", Format("%d", info.format.extraSize)},
    };
}

} // namespace velar
