/*
 * Reads and edits INI files as lists of lines, so that what an edit does not touch goes back
 * unchanged. A read or write parses the whole file afresh into a Document, finds the section
 * header and then the key below it; an edit changes that list and stores the full text again. No
 * parsed state is kept between calls, so two separate writes cost two parses and two stores. The
 * typed settings at the end resolve their file name in the settings folder and go through the same
 * calls.
 */
#include "settings/ProfileFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "base/AtomicFile.h"
#include "settings/SettingsWriteReport.h"

namespace velar {
namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// Joining text and eol gives back the line as it was read, which is what Store relies on. The
// kind, name and value are derived from text, so a changed line has to be built by Classify again
// to keep them in step.
struct Line {
    std::string text; // without the line ending
    std::string eol;  // the line's own ending: "\n", "\r\n", or on a last line without one its carriage returns, if any
    enum Kind { Other, Section, Key } kind = Other;
    std::string name; // section or key name, trimmed
    std::string value;
};

struct Document {
    std::vector<Line> lines;
    std::string bom;
    std::string eol = "\n"; // for new lines: the ending the file already uses
};

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A header ends at its first ']', so "[Colors] x" names the section Colors. A key splits at its
// first '=', so "a=b=c" gives a the value "b=c". A line that opens with '[' but has no ']' stays
// Other, even if it holds a '='.
Line Classify(std::string text, std::string eol)
{
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    const std::string t = Trim(line.text);
    if (t.size() >= 2 && t.front() == '[') {
        const auto close = t.find(']');
        if (close != std::string::npos) {
            line.kind = Line::Section;
            line.name = Trim(t.substr(1, close - 1));
        }
    } else if (!t.empty() && t.front() != ';') {
        const auto eq = t.find('=');
        if (eq != std::string::npos) {
            line.kind = Line::Key;
            line.name = Trim(t.substr(0, eq));
            line.value = Trim(t.substr(eq + 1));
        }
    }
    return line;
}

// False means the file could not be read, and doc is then left empty as the caller made it. The
// writers go on from that empty document when there is no such file, which is how a first write
// creates one.
bool Parse(const std::string& path, Document& doc)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    // Left in place, the mark would hide a header on the first line, which would no longer start
    // with '['.
    if (bytes.compare(0, 3, kByteOrderMark) == 0) {
        doc.bom = kByteOrderMark;
        bytes.erase(0, 3);
    }
    bool sawEnding = false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        std::string eol = "\n";
        if (end == std::string::npos) {
            end = bytes.size();
            eol.clear();
        }
        std::string text = bytes.substr(start, end - start);
        if (!eol.empty() && !text.empty() && text.back() == '\r') {
            text.pop_back();
            eol = "\r\n";
        }
        // Carriage returns that end the last line are its ending too, so that the line reads the
        // same once a later write puts a line break after it.
        if (eol.empty())
            while (!text.empty() && text.back() == '\r') {
                text.pop_back();
                eol += '\r';
            }
        // Only a line break is an ending for new lines: a lone carriage return breaks no line here.
        if (!sawEnding && eol.find('\n') != std::string::npos) {
            doc.eol = eol;
            sawEnding = true;
        }
        doc.lines.push_back(Classify(std::move(text), std::move(eol)));
        // On a last line without a break this passes the size and ends the loop. A file that ends
        // in a break gets no extra empty line.
        start = end + 1;
    }
    return true;
}

// Index of the section's header line, or −1.
int FindSection(const Document& doc, const std::string& section)
{
    for (size_t i = 0; i < doc.lines.size(); ++i)
        if (doc.lines[i].kind == Line::Section && SameProfileName(doc.lines[i].name, section)) return static_cast<int>(i);
    return -1;
}

// One past the last line that belongs to the section starting at header.
int SectionEnd(const Document& doc, int header)
{
    size_t i = static_cast<size_t>(header) + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != Line::Section) ++i;
    return static_cast<int>(i);
}

int FindKey(const Document& doc, int header, const std::string& key)
{
    const int end = SectionEnd(doc, header);
    for (int i = header + 1; i < end; ++i)
        if (doc.lines[static_cast<size_t>(i)].kind == Line::Key && SameProfileName(doc.lines[static_cast<size_t>(i)].name, key)) return i;
    return -1;
}

// A new line at index at; the line before it gets an ending if it had none.
void InsertLine(Document& doc, size_t at, const std::string& text)
{
    if (at > 0 && doc.lines[at - 1].eol.find('\n') == std::string::npos) doc.lines[at - 1].eol = doc.eol;
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), Classify(text, doc.eol));
}

void MakeFolders(const std::string& path)
{
    // The search starts at 1 to skip a leading slash. For "/a/b/c.ini" it makes "/a" and "/a/b",
    // and the file name itself is left out.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        const std::string dir = path.substr(0, pos);
        if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return;
    }
}

bool Store(const std::string& path, const Document& doc)
{
    std::string out = doc.bom;
    for (const Line& line : doc.lines) out += line.text + line.eol;
    MakeFolders(path);
    // MakeFolders leaves EEXIST behind when a folder is already there, which could otherwise be
    // reported as the reason for a failed write.
    errno = 0;
    if (WriteWholeFile(path, out)) return true;
    ReportSettingsWriteFailure(path, errno ? std::strerror(errno) : "");
    return false;
}

} // namespace

bool SameProfileName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and must be equal as they are;
        // folding them singly could confuse different letters.
        if (x < 0x80 && y < 0x80 ? std::tolower(x) != std::tolower(y) : x != y) return false;
    }
    return true;
}

int ProfileInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // The cap is one above the largest int so that the lowest int still fits: "-3000000000"
        // gives -2147483648, while "3000000000" is cut to 2147483647 below.
        if (v > 0x7FFFFFFFLL + 1) v = 0x7FFFFFFFLL + 1; // saturate; the file may hold anything
    }
    if (negative) v = -v;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    return static_cast<int>(v);
}

bool ProfileFile::Exists() const
{
    struct stat st {};
    return ::stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProfileFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const
{
    Document doc;
    if (!Parse(m_path, doc)) return fallback;
    const int header = FindSection(doc, section);
    if (header < 0) return fallback;
    const int k = FindKey(doc, header, key);
    if (k < 0) return fallback;
    std::string value = doc.lines[static_cast<size_t>(k)].value;
    // Quotes around a whole value are not part of it. The value is whole: long lists (a path of
    // many points) must not lose their end.
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
        value = value.substr(1, value.size() - 2);
    return value;
}

int ProfileFile::ReadInt(const std::string& section, const std::string& key) const { return ProfileInt(ReadString(section, key)); }

bool ProfileFile::HasKey(const std::string& section, const std::string& key) const
{
    Document doc;
    if (!Parse(m_path, doc)) return false;
    const int header = FindSection(doc, section);
    // A key with an empty value counts as present, which ReadString with its empty default cannot
    // tell from a missing one.
    return header >= 0 && FindKey(doc, header, key) >= 0;
}

namespace {

// Sets one key in the parsed file.
void SetKey(Document& doc, const std::string& section, const std::string& key, const std::string& value)
{
    const std::string text = key + "=" + value;
    const int header = FindSection(doc, section);
    if (header < 0) {
        if (!doc.lines.empty() && !doc.lines.back().text.empty()) InsertLine(doc, doc.lines.size(), "");
        // Classify marks the new header as a section, so the next key of the same write finds it
        // and goes below.
        InsertLine(doc, doc.lines.size(), "[" + section + "]");
        InsertLine(doc, doc.lines.size(), text);
        return;
    }
    const int k = FindKey(doc, header, key);
    if (k >= 0) {
        Line& line = doc.lines[static_cast<size_t>(k)];
        // The line is rebuilt from the given key and value, so the caller's spelling of the key
        // replaces the old one, and blanks around the '=' are not kept.
        line = Classify(text, line.eol);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int at = SectionEnd(doc, header);
    while (at > header + 1 && Trim(doc.lines[static_cast<size_t>(at - 1)].text).empty()) --at;
    // With the header at 4, keys at 5 and 6, a blank at 7 and the next header at 8, the end is 8
    // and the loop steps back to 7, so the key goes right below the others. In a section without
    // lines it goes directly under the header.
    InsertLine(doc, static_cast<size_t>(at), text);
}

} // namespace

bool ProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value) const
{
    return WriteStrings(section, {{key, value}});
}

bool ProfileFile::WriteStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) const
{
    Document doc;
    if (!Parse(m_path, doc) && Exists()) {
        // A file we cannot read would be replaced by one holding only these keys.
        ReportSettingsWriteFailure(m_path, errno ? std::strerror(errno) : "");
        return false;
    }
    for (const auto& [key, value] : entries) SetKey(doc, section, key, value);
    return Store(m_path, doc);
}

bool ProfileFile::ReplaceSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) const
{
    Document doc;
    if (!Parse(m_path, doc) && Exists()) {
        ReportSettingsWriteFailure(m_path, errno ? std::strerror(errno) : "");
        return false;
    }
    if (const int header = FindSection(doc, section); header >= 0) {
        const int end = SectionEnd(doc, header);
        // Going from the end keeps the lower indexes valid while lines are erased. The header
        // stays, so SetKey refills the section in place: "; note", "a=1", "b=2" with the entries
        // b=3 and c=4 becomes "; note", "b=3", "c=4".
        for (int i = end - 1; i > header; --i)
            if (doc.lines[static_cast<size_t>(i)].kind == Line::Key) doc.lines.erase(doc.lines.begin() + i);
    }
    for (const auto& [key, value] : entries) SetKey(doc, section, key, value);
    return Store(m_path, doc);
}

bool ProfileFile::WriteInt(const std::string& section, const std::string& key, int value) const
{
    return WriteString(section, key, std::to_string(value));
}

bool ProfileFile::DeleteKey(const std::string& section, const std::string& key) const
{
    Document doc;
    if (!Parse(m_path, doc)) return true;
    const int header = FindSection(doc, section);
    if (header < 0) return true;
    const int k = FindKey(doc, header, key);
    if (k < 0) return true;
    doc.lines.erase(doc.lines.begin() + k);
    return Store(m_path, doc);
}

bool ProfileFile::DeleteSection(const std::string& section) const
{
    Document doc;
    if (!Parse(m_path, doc)) return true;
    const int header = FindSection(doc, section);
    if (header < 0) return true;
    // The range runs to the next header, so comments and blank lines below this one go with it.
    doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + SectionEnd(doc, header));
    return Store(m_path, doc);
}

std::vector<std::string> ProfileFile::SectionNames() const
{
    std::vector<std::string> names;
    Document doc;
    if (!Parse(m_path, doc)) return names;
    for (const auto& l : doc.lines)
        if (l.kind == Line::Section) names.push_back(l.name);
    return names;
}

std::vector<std::string> ProfileFile::KeyNames(const std::string& section) const
{
    std::vector<std::string> names;
    Document doc;
    if (!Parse(m_path, doc)) return names;
    const int header = FindSection(doc, section);
    if (header < 0) return names;
    const int end = SectionEnd(doc, header);
    for (int i = header + 1; i < end; ++i)
        if (doc.lines[static_cast<size_t>(i)].kind == Line::Key) names.push_back(doc.lines[static_cast<size_t>(i)].name);
    return names;
}

std::string SettingsFolder()
{
    if (const char* home = std::getenv("VELAR_STUDIO_HOME"); home && *home) return home;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/velar-studio";
    const char* home = std::getenv("HOME");
    // With no HOME either, the folder is relative to the working directory.
    return std::string(home && *home ? home : ".") + "/.config/velar-studio";
}

ProfileFile SettingsFile(const std::string& name) { return ProfileFile(SettingsFolder() + "/" + name); }

int IntSetting::Read() const { return SettingsFile(file).ReadInt(section, key); }

int IntSetting::ReadOr() const
{
    const ProfileFile f = SettingsFile(file);
    // ReadInt gives 0 for a missing key, so presence is checked first. A key that holds no digits
    // still reads as 0, not as fallback.
    return f.HasKey(section, key) ? f.ReadInt(section, key) : fallback;
}

bool IntSetting::Write(int value) const { return SettingsFile(file).WriteInt(section, key, value); }

// Each pass takes the first value not yet done and gathers the later ones with the same file and
// section. For keys in sections X, Y, X of one file it writes the first and third together, then
// the second.
bool WriteIntSettings(const std::vector<std::pair<const IntSetting*, int>>& values)
{
    bool ok = true;
    std::vector<bool> done(values.size(), false);
    for (size_t i = 0; i < values.size(); ++i) {
        if (done[i]) continue;
        const IntSetting& first = *values[i].first;
        std::vector<std::pair<std::string, std::string>> entries;
        for (size_t j = i; j < values.size(); ++j) {
            const IntSetting& s = *values[j].first;
            if (done[j] || std::string(s.file) != first.file || !SameProfileName(s.section, first.section)) continue;
            entries.emplace_back(s.key, std::to_string(values[j].second));
            done[j] = true;
        }
        // The write stands left of the && so that later groups are still written after one has
        // failed.
        ok = SettingsFile(first.file).WriteStrings(first.section, entries) && ok;
    }
    return ok;
}

std::string TextSetting::Read() const { return SettingsFile(file).ReadString(section, key); }

std::string TextSetting::ReadOr() const { return SettingsFile(file).ReadString(section, key, fallback); }

bool TextSetting::Write(const std::string& value) const { return SettingsFile(file).WriteString(section, key, value); }

} // namespace velar
