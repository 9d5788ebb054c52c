// Settings files as anything may have left them: every read answers, and a write, a key
// deletion and a section deletion change what they name and nothing else.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "settings/ProfileFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace velar::fuzz {
namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

using Snapshot = std::map<std::pair<std::string, std::string>, std::string>;

// What a reader sees: the first key of each name in the first section of each name.
Snapshot Read(const ProfileFile& file)
{
    Snapshot seen;
    for (const std::string& section : file.SectionNames())
        for (const std::string& key : file.KeyNames(section)) {
            const auto name = std::make_pair(Lower(section), Lower(key));
            if (seen.count(name)) continue;
            seen[name] = file.ReadString(section, key, "\x01missing");
            (void)file.ReadInt(section, key);
            if (!file.HasKey(section, key)) Finding("a listed key is not there: [" + section + "] " + key);
        }
    return seen;
}

// A name the file format can hold: no line break, no brackets or equals sign, no blank ends.
std::string Name(ByteSource& in, const char* fallback)
{
    std::string s;
    for (char c : in.Text(12))
        if (c != '\r' && c != '\n' && c != '\0' && c != '[' && c != ']' && c != '=' && c != ';') s += c;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s.empty() ? fallback : s;
}

void ExpectSameExcept(const Snapshot& before, const Snapshot& after, const std::string& section, const std::string& key,
                      const char* what)
{
    for (const auto& [name, value] : before) {
        if (name.first == Lower(section) && (key.empty() || name.second == Lower(key))) continue;
        const auto it = after.find(name);
        if (it == after.end() || it->second != value)
            Finding(std::string(what) + " [" + section + "] " + key + " changed [" + name.first + "] " + name.second);
    }
}

} // namespace
} // namespace velar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velar;
    fuzz::QuietCore();
    // The first bytes name what is written; the rest is the file as found.
    fuzz::ByteSource in(data, size);
    const std::string section = fuzz::Name(in, "Section");
    const std::string key = fuzz::Name(in, "Key");
    // Values read back trimmed and without quotes around them; these have neither.
    std::string value;
    for (char c : in.Text(16))
        if (c != '\r' && c != '\n' && c != '\0' && c != '"' && c != '\'') value += c;
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(value.begin());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    const ProfileFile file(fuzz::InputFile(in.Here(), in.Left(), ".ini"));
    (void)ProfileInt(std::string(reinterpret_cast<const char*>(in.Here()), std::min<size_t>(in.Left(), 32)));

    const fuzz::Snapshot before = fuzz::Read(file);
    if (!file.WriteString(section, key, value)) fuzz::Finding("a write failed");
    if (file.ReadString(section, key, "\x01missing") != value) fuzz::Finding("a written key does not read back: [" + section + "] " + key);
    const fuzz::Snapshot written = fuzz::Read(file);
    fuzz::ExpectSameExcept(before, written, section, key, "writing");

    if (!file.DeleteKey(section, key)) fuzz::Finding("a key deletion failed");
    const fuzz::Snapshot deleted = fuzz::Read(file);
    fuzz::ExpectSameExcept(written, deleted, section, key, "deleting");

    // The first section of the name goes; a later one of the same name may come to light.
    if (!file.DeleteSection(section)) fuzz::Finding("a section deletion failed");
    fuzz::ExpectSameExcept(deleted, fuzz::Read(file), section, "", "deleting the section");
    return 0;
}
